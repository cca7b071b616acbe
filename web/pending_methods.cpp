// Methods whose subsystems are not built yet: each answers with an
// automation error naming the method. As a subsystem lands, its methods move
// to the folder named beside them in vorn/web/vornweb.h.
#include "vorn/web/vornweb.h"

namespace vorn {

std::u16string VornWebCls::GetWorkFile(Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"GetWorkFile");
}

void VornWebCls::DltWorkFile(Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"DltWorkFile");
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

std::u16string VornWebCls::GetWebFld(Variant&, Variant&, Variant&, Variant&, Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"GetWebFld");
}

std::u16string VornWebCls::GetWebFldIni(Variant&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"GetWebFldIni");
}

}  // namespace vorn
