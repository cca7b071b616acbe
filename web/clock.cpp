#include "clock.h"

#include <cmath>

#include "vorn/host/runtime.h"

namespace vorn::web {

Stamp now() {
  Date d = host::runtime().now();
  // The fraction of the second goes, so that "ss" never rounds up into the
  // next second (or the next day).
  double day = std::trunc(d.serial);
  // (Counted in milliseconds first: a serial near 46,000 days carries the
  // time of day only to about a microsecond.)
  double secs = std::floor(std::round(std::fabs(d.serial - day) * 86400000.0) / 1000.0);
  Date whole{day >= 0 ? day + secs / 86400.0 : day - secs / 86400.0};
  DateParts p = splitDate(whole);
  return {makeDate(p), p};
}

}  // namespace vorn::web
