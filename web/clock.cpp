#include "clock.h"

#include <cmath>

#include "vorn/host/runtime.h"

namespace vorn::web {

Stamp now() {
  Date d = host::runtime().now();
  // The fraction of the second goes, so that "ss" never rounds up into the
  // next second (or the next day).
  double day = std::trunc(d.serial);
  double secs = std::floor(std::fabs(d.serial - day) * 86400.0 + 1e-7);
  Date whole{day >= 0 ? day + secs / 86400.0 : day - secs / 86400.0};
  DateParts p = splitDate(whole);
  return {makeDate(p), p};
}

}  // namespace vorn::web
