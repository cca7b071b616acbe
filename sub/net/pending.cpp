// Methods of this folder (mail) not built yet: each answers with an
// automation error naming the method. A method moves out of this file when
// it is built.
#include "vorn/sub/vornsub.h"

namespace vorn {

VBool VornSubCls::SndMail(Variant&, Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"SndMail");
}

}  // namespace vorn
