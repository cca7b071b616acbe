// CalcDate and CalcDays: date text <-> day number with the weekday, through
// the shared calendar code (the common-function component's CalcDate uses
// the same, so both components correct a date identically).
#include "vorn/calendar/calendar.h"
#include "vorn/web/vornweb.h"

namespace vorn {

Variant VornWebCls::CalcDate(Variant& dt, Variant& yb, Variant& ybnm, Variant& ybjp) {
  auto hold = keepAlive();
  return calendar::calcDate(dt, yb, ybnm, ybjp);
}

Variant VornWebCls::CalcDays(Variant& days, Variant& yb, Variant& ybnm, Variant& ybjp) {
  auto hold = keepAlive();
  return calendar::calcDays(days, yb, ybnm, ybjp);
}

}  // namespace vorn
