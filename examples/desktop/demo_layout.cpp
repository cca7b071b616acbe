// The demo client's form layout: the design layout recorded at Load
// (SavCtlPos), the re-layout from each Resize event (ResizeQueryForm /
// ResizeEntryForm), the size menu (ZoomForm), and the window size kept in
// the operator's private INI file (SavWinSize) and read back at Load.
#include <algorithm>
#include <string>

#include "demo_access.h"
#include "demo_client.h"
#include "vorn/automation/safearray.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/runtime.h"

namespace vorn::demo {

namespace {

Variant formRef(Dispatch& form) { return Variant(Ref<Dispatch>(&form)); }

// A whole positive number of twips from an INI value; 0 when it is none.
double twipsOf(const std::u16string& text) {
  try {
    size_t used = 0;
    const double v = std::stod(toUtf8(text), &used);
    return used == text.size() && v > 0 ? v : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

void DemoClient::recordLayout(Dispatch& form) {
  Layout& l = layoutOf(form);
  l.recorded = false;
  const int32_t n = prop(*prop(form, u"Controls").objectIf(), u"Count").toI4();
  auto ints = [n](VarType t) { return Variant(SafeArray::vector(t, 0, std::max(n - 1, 0))); };
  std::vector<Variant> args{formRef(form),      Variant(int32_t{0}), Variant(int32_t{0}), ints(VarType::I4),
                            ints(VarType::I4), ints(VarType::I4),   ints(VarType::I4),   ints(VarType::I2)};
  if (!callSub(u"SavCtlPos", args)) return;
  l.w = args[1];
  l.h = args[2];
  l.le = args[3];
  l.tp = args[4];
  l.wi = args[5];
  l.he = args[6];
  l.fo = args[7];
  l.recorded = true;
}

void DemoClient::relayout(Dispatch& form) {
  const Layout& l = layoutOf(form);
  if (!l.recorded) return;  // a resize before the form's Load
  std::vector<Variant> args{formRef(form), l.w, l.h, l.le, l.tp, l.wi, l.he, l.fo};
  if (l.query) {
    args.emplace_back(true);  // the grid font follows the window size
    callSub(u"ResizeQueryForm", args);
  } else {
    callSub(u"ResizeEntryForm", args);
  }
}

void DemoClient::zoom(Dispatch& form, int percent) {
  // The factor applies to the design size; before the layout is recorded,
  // to the form's size now (less the frame allowance, as the layout keeps it).
  const Layout& l = layoutOf(form);
  Variant w = l.recorded ? l.w : Variant(prop(form, u"Width").toI4());
  Variant h = l.recorded ? l.h : Variant(prop(form, u"Height").toI4() - 660);
  std::vector<Variant> args{formRef(form), w, h, Variant(static_cast<float>(percent) / 100.0f)};
  callSub(u"ZoomForm", args);
}

void DemoClient::saveSize(Dispatch& form) {
  std::vector<Variant> args{formRef(form),  Variant(int32_t{0}), Variant(fromUtf8((work_ / "vorn.ini").string())),
                            Variant(u""),   Variant(u""),        Variant(kTitle),
                            Variant(layoutOf(form).program),     Variant(true)};
  callSub(u"SavWinSize", args);
}

std::u16string DemoClient::readPrivate(const std::u16string& section, std::u16string_view key) {
  try {
    return invoke(*func_, u"ReadIni",
                  {Variant(privateIni()), Variant(section), Variant(std::u16string(key)), Variant(int16_t{0})})
        .toStr();
  } catch (const AutomationError&) {
    return {};  // an unreadable file: the design size
  }
}

void DemoClient::restoreSize(Dispatch& form) {
  // What SavWinSize kept, within the screen; the Resize it raises lays the
  // controls out for it.
  const std::u16string& section = layoutOf(form).program;
  const double saved_w = twipsOf(readPrivate(section, u"width")), saved_h = twipsOf(readPrivate(section, u"height"));
  if (saved_w > 0 && saved_h > 0) {
    const double sw = host::runtime().screenWidth(), sh = host::runtime().screenHeight();
    const double w = std::min(saved_w, sw), h = std::min(saved_h, sh);
    // Moved left and up as far as the window needs to stay on the screen.
    const double left = std::min(prop(form, u"Left").toR8(), sw - w), top = std::min(prop(form, u"Top").toR8(), sh - h);
    invoke(form, u"Move", {Variant(left), Variant(top), Variant(w), Variant(h)});
  }
  if (readPrivate(section, u"state") == u"2") put(form, u"WindowState", Variant(int16_t{2}));
}

}  // namespace vorn::demo
