// Operations whose subsystems are not built yet: each answers with an
// automation error naming the operation.
#include "vornfunc_impl.h"

namespace vorn {

std::u16string VornFuncImpl::ColToStr(Variant&) { notBuilt(u"ColToStr"); }
VBool VornFuncImpl::ChkValStr(std::u16string&, std::u16string&, VBool&, VBool&) { notBuilt(u"ChkValStr"); }
VBool VornFuncImpl::ChkStrStr(std::u16string&, Variant&, int16_t&, int16_t&, VBool&) { notBuilt(u"ChkStrStr"); }
VBool VornFuncImpl::ChkFormatStr(std::u16string&, std::u16string&, int16_t&, VBool&, VBool&, VBool&, VBool&) {
  notBuilt(u"ChkFormatStr");
}
Variant VornFuncImpl::CalcDate(Variant&, Variant&, Variant&, Variant&) { notBuilt(u"CalcDate"); }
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
