// Methods whose subsystems are not built yet: each answers with an
// automation error naming the method. As a subsystem lands, its methods move
// to the folder named beside them in vorn/web/vornweb.h.
#include "vorn/web/vornweb.h"

namespace vorn {

VBool VornWebCls::RdoOpen(Variant&) {
  auto hold = keepAlive();
  notBuilt(u"RdoOpen");
}

void VornWebCls::RdoClose() {
  auto hold = keepAlive();
  notBuilt(u"RdoClose");
}

Ref<Dispatch> VornWebCls::GetRDBcn() {
  auto hold = keepAlive();
  notBuilt(u"GetRDBcn");
}

Ref<Dispatch> VornWebCls::GetRDBcn2() {
  auto hold = keepAlive();
  notBuilt(u"GetRDBcn2");
}

Variant VornWebCls::ChkPass(Ref<Dispatch>&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"ChkPass");
}

VBool VornWebCls::WebBrdAdd(Variant&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"WebBrdAdd");
}

}  // namespace vorn
