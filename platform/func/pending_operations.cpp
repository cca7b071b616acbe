// Operations whose subsystems are not built yet: each answers with an
// automation error naming the operation.
#include "vornfunc_impl.h"

namespace vorn {

int32_t VornFuncImpl::CountCSVItems(std::u16string&) { notBuilt(u"CountCSVItems"); }

}  // namespace vorn
