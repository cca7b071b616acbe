// The shared pieces of the SQL dialog's commands: messages, names, one
// stored part, and the dialog closed while a command runs.
#include "condition_store.h"

#include <vector>

#include "vorn/automation/tolerant.h"
#include "vorn/func/saved_conditions.h"
#include "vorn/sub/vornsub.h"

namespace vorn::conditions {

namespace {

constexpr int16_t kExclamationOk = 48;  // exclamation icon, OK button

bool isBlank(char16_t c) { return c == u' ' || c == u'\u3000'; }

}  // namespace

void warnBox(std::u16string_view msg, const std::u16string& title) {
  std::vector<Variant> args{Variant(std::u16string(msg)), Variant(kExclamationOk), Variant(title)};
  VornSubCls::globals().call(u"MsgBox", args);
}

void warn(std::u16string_view msg, const std::u16string& title) {
  VornSubCls::globals().call(u"Beep");
  warnBox(msg, title);
}

std::u16string trimName(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return std::u16string(s.substr(b, e - b));
}

bool storePart(std::u16string_view part, int32_t number, std::u16string value,
               std::u16string& prv, std::u16string& pgm) {
  auto key = savedKey(part, number);
  if (!key) return false;
  return static_cast<bool>(VornSubCls::funcs().WriteIni(prv, pgm, *key, value));
}

DialogCommand::DialogCommand(VornSubCls& self, Variant& fm) : self_(self), fm_(fm) {
  {
    Tolerant probe;
    probe.step([&] {
      Variant active = ObjectOf(fm_)["ActiveControl"].get();
      if (active.objectIf()) focused_ = ObjectOf(active);
    });
  }
  VBool off(false);
  self_.CtlSQLDialog(fm_, off);
}

void DialogCommand::finish() {
  VBool on(true);
  self_.CtlSQLDialog(fm_, on);
  if (!focused_) return;
  Tolerant region;  // a control that no longer takes the focus keeps none
  region.step([&] { focused_["SetFocus"].call(); });
}

}  // namespace vorn::conditions
