// Enter in the login fields and the data fields of an entry form moves the
// keyboard focus to the next field or to the command that follows the last
// one. Enter is consumed (the key argument becomes 0); other keys are left
// alone. No tolerant region: a missing or unfocusable target fails the call.
#include "vorn/automation/host.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

namespace {

constexpr int16_t kEnter = 13;

int16_t nextIndex(int16_t ix) {
  if (ix == INT16_MAX) raise(err::kOverflow);
  return static_cast<int16_t>(ix + 1);
}

// Focus on a text box with its whole text selected.
void focusAndSelect(const HostObject& f, const char* array, int16_t index) {
  f[array](Variant(index))["SetFocus"].call();
  f[array](Variant(index))["SelStart"] = Variant(int16_t{0});
  f[array](Variant(index))["SelLength"] = Variant(static_cast<int32_t>(f[array](Variant(index))["Text"].str().size()));
}

void focus(const HostObject& f, const char* control) { f[control]["SetFocus"].call(); }

}  // namespace

void VornSubCls::MoveFocusTnps(Variant& fm, int16_t& cd, int16_t& ix) {
  auto hold = keepAlive();
  if (cd != kEnter) return;
  cd = 0;
  HostObject f = ObjectOf(fm);
  if (ix == 1) {
    focus(f, "CmdLogin");
  } else {
    focusAndSelect(f, "TextTnPs", nextIndex(ix));
  }
}

void VornSubCls::MoveFocusData(Variant& fm, int16_t& md, int16_t& cd, int16_t& ix, int16_t& mx, int16_t& km,
                               int16_t& emd) {
  auto hold = keepAlive();
  if (cd != kEnter) return;
  cd = 0;
  HostObject f = ObjectOf(fm);
  const bool last = ix == mx;
  const bool toFirst = ix == km && emd == 2;
  switch (md) {
    case 0:
      if (last) focus(f, emd == 2 ? "CmdMent" : "CmdAdd");
      else if (toFirst) focus(f, "CmdFirst");
      else focusAndSelect(f, "TextData", nextIndex(ix));
      return;
    case 1:
      if (last) focus(f, "GridData");
      else if (toFirst) focus(f, "CmdFirst");
      else focusAndSelect(f, "TextData", nextIndex(ix));
      return;
    case 2:
      if (last) focus(f, "CmdPrint");
      else focusAndSelect(f, "TextData", nextIndex(ix));
      return;
    case 3:
      if (last) focus(f, "CmdRun");
      else focusAndSelect(f, "TextData", nextIndex(ix));
      return;
    default:
      return;  // the key is consumed all the same
  }
}

}  // namespace vorn
