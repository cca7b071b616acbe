// Control kinds by the type names of the form description.
#pragma once

#include <string_view>

#include "control.h"
#include "vorn/export/vornhost.h"

namespace vorn::host {

// Adds a control kind from another library (the Internet transfer, mail and
// file dialog controls): addControl and form descriptions create it by
// `type`, and dumps write its class name, which must equal `type`. A
// library adds its kinds when it is loaded; adding a known type again
// replaces its factory.
VORNHOST_INTERNAL void addControlKind(std::u16string_view type, Ref<Control> (*create)());

// A new control of `type`, or an empty Ref for an unknown type.
VORNHOST_INTERNAL Ref<Control> createControl(std::u16string_view type);
// The type name of a control (the inverse of createControl).
VORNHOST_INTERNAL std::u16string_view controlType(const Control& c);

}  // namespace vorn::host
