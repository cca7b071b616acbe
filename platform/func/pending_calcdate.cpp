// CalcDate, not built yet: answers with an automation error naming it.
#include "vornfunc_impl.h"

namespace vorn {

Variant VornFuncImpl::CalcDate(Variant&, Variant&, Variant&, Variant&) { notBuilt(u"CalcDate"); }

}  // namespace vorn
