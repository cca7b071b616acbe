// A value as a grid column shows it (Null and Empty as "", everything else
// as its text), appended to a line without a string of its own.
//
// Private to vornsub.
#pragma once

#include <string>

#include "vorn/automation/variant.h"

#pragma GCC visibility push(hidden)

namespace vorn::csv {

// Appends exactly what the value's toStr() gives (nothing for Null and
// Empty): text as it is, 16- and 32-bit integers and dates written in place,
// every other kind through toStr().
void appendShown(std::u16string& out, const Variant& v);

}  // namespace vorn::csv

#pragma GCC visibility pop
