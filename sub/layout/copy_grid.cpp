// CopyGrid: the query form's current cell or row to the clipboard, by the
// copy mode checked in the menu; in key mode, when the current column is a
// key column, the current record's key values are also typed into the
// window of the program named by "epgmtitle" in the program INI file.
//
// Key values are typed literally (the keystroke notation's special
// characters escaped). A missing window or an unreadable key column is
// swallowed; any other failure ends the call, and what was already done
// (the clipboard, keys already sent) stays.
#include "ini_paths.h"
#include "command_line.h"
#include "scale.h"
#include "vorn/automation/host.h"
#include "vorn/automation/safearray.h"
#include "vorn/automation/tolerant.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

namespace {

constexpr int32_t kPlainText = 1;

void sendKeys(const HostObject& global, std::u16string keys) {
  global["SendKeys"].call({Variant(std::move(keys)), Variant(true)});
}

}  // namespace

void VornSubCls::CopyGrid(Variant& fm, Variant& hwd, std::u16string& ini, std::u16string& dbg, std::u16string& dpg,
                          std::u16string& pgm, SafeArray& keyi, int16_t& keymax) {
  auto hold = keepAlive();
  HostObject f = ObjectOf(fm);
  HostObject global = layout::services();
  if (f["GridData"]["Row"].i32() < 0 || f["GridData"]["Col"].i32() < 0) return;
  auto column = [&](const Variant& which) { return f["GridData"]["Columns"](which); };
  auto clip = [&](const std::u16string& text) {
    global["Clipboard"]["SetText"].call({Variant(text), Variant(kPlainText)});
  };

  if (f["IDM_COPYITEM"]["Checked"].toBool()) {
    clip(column(f["GridData"]["Col"].value()).str());
    return;
  }
  if (f["IDM_COPYLINE"]["Checked"].toBool()) {
    std::u16string line = column(Variant(int16_t{0})).str();
    const int16_t count = f["GridData"]["Columns"]["Count"].i16();
    for (int16_t i = 1; i < count; ++i) line += u" " + column(Variant(i)).str();
    clip(line);
    return;
  }

  // Key mode.
  const Variant current = f["GridData"]["Col"].value();
  clip(column(current).str());
  const std::u16string caption = column(current)["Caption"].str();
  bool isKey = false;
  for (int32_t i = 0; i <= keymax && !isKey; ++i) isKey = keyi.str(i) == caption;
  if (!isKey) return;

  std::u16string common = sub::commonIniFile(hwd, ini, dbg);
  std::u16string progIni = sub::programIniFile(common, hwd, pgm, dpg);
  std::u16string section = u"vorn", key = u"epgmtitle";
  int16_t flag = 0;
  std::u16string title = funcs().ReadIni(progIni, section, key, flag);
  {
    Tolerant region;
    if (!region.step([&] { global["AppActivate"].call({Variant(title)}); })) return;
  }
  global["DoEvents"].call();
  sendKeys(global, u"%(K)");
  sendKeys(global, u"{HOME}+({END})");
  for (int32_t i = 0; i <= keymax; ++i) {
    std::u16string value;
    {
      Tolerant region;
      value = region.valueOr(std::u16string{}, [&] { return column(Variant(keyi.str(i))).str(); });
    }
    sendKeys(global, layout::literalKeys(value));
    if (i < keymax) sendKeys(global, u"{ENTER}");
  }
  sendKeys(global, u"%(F)");
}

}  // namespace vorn
