// The field checks, not built yet: each answers with an automation error
// naming the operation.
#include "vornfunc_impl.h"

namespace vorn {

VBool VornFuncImpl::ChkValStr(std::u16string&, std::u16string&, VBool&, VBool&) { notBuilt(u"ChkValStr"); }
VBool VornFuncImpl::ChkStrStr(std::u16string&, Variant&, int16_t&, int16_t&, VBool&) { notBuilt(u"ChkStrStr"); }
VBool VornFuncImpl::ChkFormatStr(std::u16string&, std::u16string&, int16_t&, VBool&, VBool&, VBool&, VBool&) {
  notBuilt(u"ChkFormatStr");
}

}  // namespace vorn
