// The logo dialog: a start-up message put on it, with its OK button enabled
// and a beep. Tolerant: a dialog without the label or the button still gets
// the rest.
#include "vorn/automation/host.h"
#include "vorn/automation/tolerant.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

namespace {

std::u16string trimBlanks(std::u16string_view s) {
  size_t b = s.find_first_not_of(u' ');
  if (b == std::u16string_view::npos) return {};
  size_t e = s.find_last_not_of(u' ');
  return std::u16string(s.substr(b, e - b + 1));
}

}  // namespace

void VornSubCls::InitLogoDialog(Variant& fm, std::u16string& para) {
  auto hold = keepAlive();
  Tolerant region;
  if (para.empty()) return;
  HostObject f = region.valueOr(HostObject{}, [&] { return ObjectOf(fm); });
  region.step([&] { f["LabelMsg"] = Variant(trimBlanks(para)); });
  region.step([&] { f["CmdOK"]["Enabled"] = Variant(true); });
  region.step([&] { globals().call(u"Beep"); });
}

}  // namespace vorn
