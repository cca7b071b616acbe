// Methods of this folder (zoom, persistence, grids, menu options, external programs) not built yet: each answers with an
// automation error naming the method. A method moves out of this file when
// it is built.
#include "vorn/sub/vornsub.h"

namespace vorn {

void VornSubCls::ZoomForm(Variant&, int32_t&, int32_t&, float&) {
  auto hold = keepAlive();
  notBuilt(u"ZoomForm");
}

void VornSubCls::ResizeEntryForm(Variant&, int32_t&, int32_t&, SafeArray&, SafeArray&, SafeArray&, SafeArray&, SafeArray&) {
  auto hold = keepAlive();
  notBuilt(u"ResizeEntryForm");
}

void VornSubCls::ResizeQueryForm(Variant&, int32_t&, int32_t&, SafeArray&, SafeArray&, SafeArray&, SafeArray&, SafeArray&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ResizeQueryForm");
}

void VornSubCls::SetCtlPos(Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"SetCtlPos");
}

void VornSubCls::SavCtlPos(Variant&, int32_t&, int32_t&, SafeArray&, SafeArray&, SafeArray&, SafeArray&, SafeArray&) {
  auto hold = keepAlive();
  notBuilt(u"SavCtlPos");
}

void VornSubCls::CheckMenu(Variant&) {
  auto hold = keepAlive();
  notBuilt(u"CheckMenu");
}

VBool VornSubCls::CheckFontMenu(Variant&, Variant&, int16_t&, Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, int32_t&, int32_t&) {
  auto hold = keepAlive();
  notBuilt(u"CheckFontMenu");
}

void VornSubCls::CheckCopyMenu(Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"CheckCopyMenu");
}

void VornSubCls::HCopyResize(Variant&, int32_t&, int32_t&) {
  auto hold = keepAlive();
  notBuilt(u"HCopyResize");
}

void VornSubCls::ExecPgm(Variant&, Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"ExecPgm");
}

void VornSubCls::ExecExcel(Variant&, Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"ExecExcel");
}

void VornSubCls::CopyGrid(Variant&, Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, SafeArray&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"CopyGrid");
}

void VornSubCls::SetChkBox(Variant&, Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"SetChkBox");
}

void VornSubCls::SetSQLOne(Variant&, Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"SetSQLOne");
}

void VornSubCls::ShowDlg(Variant&, Variant&, Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, int16_t&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, int16_t&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ShowDlg");
}

void VornSubCls::SavWinSize(Variant&, Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"SavWinSize");
}

VBool VornSubCls::RunExcel(std::u16string&, Variant&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"RunExcel");
}

}  // namespace vorn
