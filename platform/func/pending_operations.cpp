// Operations whose subsystems are not built yet: each answers with an
// automation error naming the operation.
#include "vornfunc_impl.h"

namespace vorn {

std::u16string VornFuncImpl::ColToStr(Variant&) { notBuilt(u"ColToStr"); }
void VornFuncImpl::ErrRollBack(Ref<Dispatch>&, std::u16string&, std::u16string&, std::u16string&, Ref<Dispatch>&,
                               Ref<Dispatch>&, std::u16string&, std::u16string&, std::u16string&, std::u16string&,
                               std::u16string&, std::u16string&, std::u16string&) {
  notBuilt(u"ErrRollBack");
}
void VornFuncImpl::DltPrvSQL(int16_t&, int16_t&, SafeArray&, SafeArray&, SafeArray&, SafeArray&, int16_t&,
                             std::u16string&, std::u16string&, std::u16string&) {
  notBuilt(u"DltPrvSQL");
}
int32_t VornFuncImpl::CountCSVItems(std::u16string&) { notBuilt(u"CountCSVItems"); }
VBool VornFuncImpl::ReQueryData(Ref<Dispatch>&) { notBuilt(u"ReQueryData"); }

}  // namespace vorn
