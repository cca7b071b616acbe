// The validators of the value form, not built yet: each answers with an
// automation error naming the method.
#include "vorn/web/vornweb.h"

namespace vorn {

// The body reads no argument, so the parameters stay unnamed, but their types must still match the
// class declaration.
VBool VornWebCls::ChkVal(Variant&, std::u16string&, Variant&, VBool&, VBool&) {
  auto hold = keepAlive();
  // No return statement follows, so notBuilt must leave by raising; if it came back, control would
  // run off the end of a function that owes a VBool, which is undefined behaviour.
  notBuilt(u"ChkVal");
}

VBool VornWebCls::ChkStr(Variant&, Variant&, Variant&, int16_t&, int16_t&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkStr");
}

VBool VornWebCls::ChkFormat(Variant&, std::u16string&, Variant&, int16_t&, VBool&, VBool&, VBool&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkFormat");
}

VBool VornWebCls::ChkDate(Variant&, Variant&, VBool&, VBool&) {
  auto hold = keepAlive();
  // The name is written out by hand in each method, so a copied method needs it changed too.
  notBuilt(u"ChkDate");
}

VBool VornWebCls::ChkYYMM(Variant&, Variant&, VBool&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkYYMM");
}

VBool VornWebCls::ChkMMDD(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkMMDD");
}

VBool VornWebCls::ChkYY(Variant&, Variant&, VBool&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkYY");
}

VBool VornWebCls::ChkMM(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkMM");
}

VBool VornWebCls::ChkDD(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkDD");
}

VBool VornWebCls::ChkTime(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkTime");
}

VBool VornWebCls::ChkHHMN(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkHHMN");
}

VBool VornWebCls::ChkMNSC(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkMNSC");
}

VBool VornWebCls::ChkHH(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkHH");
}

VBool VornWebCls::ChkMN(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkMN");
}

VBool VornWebCls::ChkSC(Variant&, Variant&, VBool&) {
  // `hold` is a named local so that it lasts through the raise below; an unnamed temporary would
  // end at its own semicolon.
  auto hold = keepAlive();
  notBuilt(u"ChkSC");
}

}  // namespace vorn
