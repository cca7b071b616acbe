// Methods of this folder (field, date and time validators) not built yet: each answers with an
// automation error naming the method. A method moves out of this file when
// it is built.
#include "vorn/sub/vornsub.h"

namespace vorn {

// The parameters are unnamed because nothing reads them, but their types must still match the
// class declaration, or this would not define its member. No return follows notBuilt, since the
// call ends there with the error.
VBool VornSubCls::ChkVal(Variant&, std::u16string&, Variant&, VBool&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkVal");
}

VBool VornSubCls::ChkStr(Variant&, Variant&, Variant&, int16_t&, int16_t&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkStr");
}

// The last four flags are z1 to z4 in the method table, and the number before them is han.
VBool VornSubCls::ChkFormat(Variant&, std::u16string&, Variant&, int16_t&, VBool&, VBool&, VBool&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkFormat");
}

// The flag after nu is the one the method table calls short. ChkYYMM and ChkYY carry it too, while
// ChkMMDD and the remaining date and time checks stop at nu.
VBool VornSubCls::ChkDate(Variant&, Variant&, VBool&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkDate");
}

VBool VornSubCls::ChkYYMM(Variant&, Variant&, VBool&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkYYMM");
}

VBool VornSubCls::ChkMMDD(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkMMDD");
}

VBool VornSubCls::ChkYY(Variant&, Variant&, VBool&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkYY");
}

VBool VornSubCls::ChkMM(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkMM");
}

VBool VornSubCls::ChkDD(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkDD");
}

VBool VornSubCls::ChkTime(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkTime");
}

VBool VornSubCls::ChkHHMN(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkHHMN");
}

VBool VornSubCls::ChkMNSC(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkMNSC");
}

VBool VornSubCls::ChkHH(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkHH");
}

VBool VornSubCls::ChkMN(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkMN");
}

VBool VornSubCls::ChkSC(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkSC");
}

}  // namespace vorn
