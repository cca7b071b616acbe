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

std::u16string VornWebCls::GetWorkFile(Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"GetWorkFile");
}

void VornWebCls::DltWorkFile(Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"DltWorkFile");
}

VBool VornWebCls::ChkVal(Variant&, std::u16string&, Variant&, VBool&, VBool&) {
  auto hold = keepAlive();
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
  auto hold = keepAlive();
  notBuilt(u"ChkSC");
}

Variant VornWebCls::CalcDate(Variant&, Variant&, Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"CalcDate");
}

Variant VornWebCls::CalcDays(Variant&, Variant&, Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"CalcDays");
}

Variant VornWebCls::GetCmdPara(Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"GetCmdPara");
}

VBool VornWebCls::RepSQLItem(Variant&, Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"RepSQLItem");
}

VBool VornWebCls::RepSQLStr(Variant&, Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"RepSQLStr");
}

Variant VornWebCls::ChkPass(Ref<Dispatch>&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"ChkPass");
}

std::u16string VornWebCls::MidWeb(Variant&, Variant&, Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"MidWeb");
}

std::u16string VornWebCls::FormatWeb(Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"FormatWeb");
}

Variant VornWebCls::CnvBin(Variant&) {
  auto hold = keepAlive();
  notBuilt(u"CnvBin");
}

VBool VornWebCls::WriteTxt(Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"WriteTxt");
}

Variant VornWebCls::ReadBin(Variant&) {
  auto hold = keepAlive();
  notBuilt(u"ReadBin");
}

VBool VornWebCls::WriteBin(Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"WriteBin");
}

VBool VornWebCls::WriteUploadBin(Variant&, Variant&, Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"WriteUploadBin");
}

std::u16string VornWebCls::GetACntCol(Variant&, Variant&, Variant&, Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"GetACntCol");
}

std::u16string VornWebCls::CntWebSes(Variant&, Variant&, Variant&, Variant&, Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"CntWebSes");
}

VBool VornWebCls::CntWebPage(Variant&, Variant&, Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"CntWebPage");
}

VBool VornWebCls::WebBrdAdd(Variant&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"WebBrdAdd");
}

std::u16string VornWebCls::GetWebFld(Variant&, Variant&, Variant&, Variant&, Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"GetWebFld");
}

std::u16string VornWebCls::GetWebFldIni(Variant&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"GetWebFldIni");
}

}  // namespace vorn
