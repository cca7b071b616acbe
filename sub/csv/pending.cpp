// Methods of this folder (CSV export and import) not built yet: each answers with an
// automation error naming the method. A method moves out of this file when
// it is built.
#include "vorn/sub/vornsub.h"

namespace vorn {

void VornSubCls::CtlCSVDialog(Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"CtlCSVDialog");
}

void VornSubCls::InitCSVDialog(Variant&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"InitCSVDialog");
}

VBool VornSubCls::WriteCSV(Variant&, Variant&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"WriteCSV");
}

void VornSubCls::DspCSVExcel(Variant&, std::u16string&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"DspCSVExcel");
}

void VornSubCls::ErrCSV(Variant&, Variant&, std::u16string&, std::u16string&, int16_t&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"ErrCSV");
}

VBool VornSubCls::ChkCSV(Variant&, Variant&, std::u16string&, std::u16string&, std::u16string&, int32_t&, int16_t&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"ChkCSV");
}

VBool VornSubCls::ChkCSVMode(Variant&, Variant&, int32_t&, int32_t&, int32_t&, int16_t&, SafeArray&, std::u16string&, int16_t&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"ChkCSVMode");
}

VBool VornSubCls::WriteCSVLog(Variant&, Variant&, int32_t&, int32_t&, int16_t&, SafeArray&, std::u16string&, int16_t&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"WriteCSVLog");
}

VBool VornSubCls::CSVEOF(int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"CSVEOF");
}

void VornSubCls::CSVClose(int16_t&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"CSVClose");
}

}  // namespace vorn
