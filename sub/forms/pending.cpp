// Methods of this folder (entry and query form control, messages, dialogs, query and entry execution) not built yet: each answers with an
// automation error naming the method. A method moves out of this file when
// it is built.
#include "vorn/sub/vornsub.h"

namespace vorn {

void VornSubCls::ErrRollBack(Ref<Dispatch>&, std::u16string&, std::u16string&, std::u16string&, Ref<Dispatch>&, Ref<Dispatch>&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"ErrRollBack");
}

VBool VornSubCls::ReQueryData(Ref<Dispatch>&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"ReQueryData");
}

Variant VornSubCls::RunEntrySQL(Variant&, std::u16string&, std::u16string&, std::u16string&, Ref<Dispatch>&, Ref<Dispatch>&, int16_t&, int16_t&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"RunEntrySQL");
}

void VornSubCls::RunQuerySQL(Variant&, std::u16string&, std::u16string&, int16_t&, Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"RunQuerySQL");
}

}  // namespace vorn
