// Methods of this folder (FTP, mail, the file dialog) not built yet: each answers with an
// automation error naming the method. A method moves out of this file when
// it is built.
#include "vorn/sub/vornsub.h"

namespace vorn {

VBool VornSubCls::ShowCommonDialog(Variant&, std::u16string&, int16_t&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"ShowCommonDialog");
}

VBool VornSubCls::ChkURL(Variant&, std::u16string&, std::u16string&, std::u16string&, int32_t&) {
  auto hold = keepAlive();
  notBuilt(u"ChkURL");
}

VBool VornSubCls::FTP(Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, VBool&, int32_t&, int32_t&, int32_t&) {
  auto hold = keepAlive();
  notBuilt(u"FTP");
}

VBool VornSubCls::SndMail(Variant&, Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"SndMail");
}

}  // namespace vorn
