// The time the web methods stamp files and names with: the host runtime's
// clock (the system clock in local time unless a caller fixed it), to the
// whole second.
#pragma once

#include "vorn/automation/datetime.h"
#include "vorn/automation/variant.h"

#pragma GCC visibility push(hidden)

namespace vorn::web {

struct Stamp {
  Date date;        // whole seconds
  DateParts parts;
};
Stamp now();

}  // namespace vorn::web

#pragma GCC visibility pop
