// Date calculation, not built yet: each method answers with an automation
// error naming it.
#include "vorn/web/vornweb.h"

namespace vorn {

Variant VornWebCls::CalcDate(Variant&, Variant&, Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"CalcDate");
}

Variant VornWebCls::CalcDays(Variant&, Variant&, Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"CalcDays");
}

}  // namespace vorn
