// SavWinSize: the operator's window settings in the private INI file,
// section = the program name. "state", "width" and "height" always; for a
// data-bound grid also "fontsize" ("0" while the grid font follows the
// window size) and one column setting per captioned column, in the format
// FormatGrid reads back to the same width. A write that the common
// functions report as not stored gives a beep and a message and the next
// key is written; any other failure ends the call.
#include <cmath>

#include "ini_paths.h"
#include "column_format.h"
#include "scale.h"
#include "vorn/automation/host.h"
#include "vorn/automation/tolerant.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

namespace {

constexpr std::u16string_view kNotSaved = u"画面サイズの保存が出来ませんでした。";
constexpr int32_t kExclamation = 48;

}  // namespace

void VornSubCls::SavWinSize(Variant& fm, Variant& hwd, std::u16string& ini, std::u16string& dbg,
                            std::u16string& prv, std::u16string& title, std::u16string& pgm, VBool& fat) {
  auto hold = keepAlive();
  HostObject f = ObjectOf(fm);
  f["MousePointer"] = Variant(int16_t{11});
  std::u16string common = sub::commonIniFile(hwd, ini, dbg);
  std::u16string privIni = sub::privateIniFile(common, hwd, sub::operatorCode(f), prv);

  auto write = [&](std::u16string key, std::u16string value) {
    if (funcs().WriteIni(privIni, pgm, key, value)) return;
    layout::services()["Beep"].call();
    layout::services()["MsgBox"].call({Variant(std::u16string(kNotSaved)), Variant(kExclamation), Variant(title)});
  };
  write(u"state", f["WindowState"].str());
  write(u"width", f["Width"].str());
  write(u"height", f["Height"].str());

  int16_t columns = 0;
  {
    Tolerant region;
    if (!region.step([&] { columns = f["GridData"]["Columns"]["Count"].i16(); })) {
      f["MousePointer"] = Variant(int16_t{0});
      return;
    }
  }
  write(u"fontsize", fat ? std::u16string(u"0") : Variant(std::floor(f["GridData"]["Font"]["Size"].dbl() + 0.5)).toStr());
  for (int16_t i = 0; i < columns; ++i) {
    auto column = [&] { return f["GridData"]["Columns"](i); };
    std::u16string setting = layout::columnSetting(column()["Alignment"].i16(), column()["Width"].dbl(),
                                                   f["GridData"]["RowHeight"].get());
    std::u16string caption = column()["Caption"].str();
    if (!caption.empty()) write(caption, setting);
  }
  f["MousePointer"] = Variant(int16_t{0});
}

}  // namespace vorn
