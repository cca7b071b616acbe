// Operations whose subsystems are not built yet: each answers with an
// automation error naming the operation.
#include "vornfunc_impl.h"

namespace vorn {

void VornFuncImpl::DltPrvSQL(int16_t&, int16_t&, SafeArray&, SafeArray&, SafeArray&, SafeArray&, int16_t&,
                             std::u16string&, std::u16string&, std::u16string&) {
  notBuilt(u"DltPrvSQL");
}

}  // namespace vorn
