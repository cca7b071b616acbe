// Control kinds by the type names of the form description.
#pragma once

#include <string_view>

#include "control.h"

namespace vorn::host {

// A new control of `type`, or an empty Ref for an unknown type.
Ref<Control> createControl(std::u16string_view type);
// The type name of a control (the inverse of createControl).
std::u16string_view controlType(const Control& c);

}  // namespace vorn::host
