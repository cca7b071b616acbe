// CalcDate: the day number of a "yyyy.mm.dd" text with its weekday, a day
// beyond the month's end pulled back to the last day; the same calendar code
// as the web component's CalcDate, so the validators of both agree.
#include "vorn/calendar/calendar.h"
#include "vornfunc_impl.h"

namespace vorn {

Variant VornFuncImpl::CalcDate(Variant& dt, Variant& yb, Variant& ybnm, Variant& ybjp) {
  return calendar::calcDate(dt, yb, ybnm, ybjp);
}

}  // namespace vorn
