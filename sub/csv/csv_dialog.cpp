// The CSV dialog's common handling: enabling and disabling it, the file name
// it starts with, and opening the files of a run in the spreadsheet program.
#include <string>
#include <vector>

#include "csv_common.h"
#include "sub/layout/command_line.h"
#include "vorn/automation/error.h"
#include "vorn/automation/tolerant.h"
#include "vorn/automation/ustring.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

namespace {

constexpr int16_t kPointerDefault = 0;
constexpr int16_t kPointerHourglass = 11;
constexpr int16_t kNormalWindow = 1;
constexpr std::u16string_view kImportCancelled = u"入力処理キャンセルされました。";

// Starts `command` with the files as its arguments (host paths, each one
// word) in a normal window. A blank command starts nothing: it fails as a
// missing program does, so the caller's fallback is tried.
void startSpreadsheet(const std::u16string& command, const std::vector<std::u16string>& files) {
  if (command.find_first_not_of(u" \t") == std::u16string::npos) raise(err::kFileNotFound, u"vornexcel");
  std::u16string line = command;
  for (const auto& f : files) line += u" " + layout::commandWord(fromUtf8(csv::hostFile(f).string()));
  std::vector<Variant> args{Variant(line), Variant(kNormalWindow)};
  VornSubCls::globals().call(u"Shell", args);
}

}  // namespace

void VornSubCls::CtlCSVDialog(Variant& fm, VBool& ena) {
  auto hold = keepAlive();
  Tolerant region;
  HostObject f = region.valueOr(HostObject{}, [&] { return ObjectOf(fm); });
  const bool on = static_cast<bool>(ena);
  region.step([&] { f["MousePointer"] = Variant(on ? kPointerDefault : kPointerHourglass); });
  region.step([&] { f["TextCSV"]["Enabled"] = Variant(on); });
  region.step([&] { f["CmdOK"]["Enabled"] = Variant(on); });
  if (on) region.step([&] { f["CmdCancel"]["Enabled"] = Variant(true); });
}

void VornSubCls::InitCSVDialog(Variant& fm, std::u16string& com, std::u16string& prv, std::u16string& pgm) {
  auto hold = keepAlive();
  Tolerant region;
  HostObject f = region.valueOr(HostObject{}, [&] { return ObjectOf(fm); });
  std::u16string key = u"csvfile", section = u"vorn", commonKey = u"vorncsvf";
  int16_t flag = -1;
  region.step([&] { f["TextCSV"]["Text"] = Variant(funcs().ReadIni(prv, pgm, key, flag)); });
  if (region.test([&] { return f["TextCSV"]["Text"].str().empty(); }))
    region.step([&] { f["TextCSV"]["Text"] = Variant(funcs().ReadIni(com, section, commonKey, flag)); });
}

void VornSubCls::DspCSVExcel(Variant& fm, std::u16string& own, VBool& csv) {
  auto hold = keepAlive();
  HostObject f = ObjectOf(fm);
  std::u16string section = u"vorn", key = u"vornexcel", oldKey = u"vornoldex";
  int16_t flag = -1;
  std::u16string command = funcs().ReadIni(own, section, key, flag);
  std::vector<std::u16string> files;
  if (csv) {
    Tolerant region;
    region.step([&] { files.push_back(f["TextCSV"]["Text"].str()); });
  } else {
    if (f["LabelMsg"]["Caption"].str() != kImportCancelled) f["LabelMsg"]["Caption"] = Variant(u"");
    f["TextCSV"]["SetFocus"].call();
    Tolerant region;
    region.step([&] {
      std::u16string path = f["TextCSV"]["Text"].str();
      files = {csv::beforeCopyPath(path), path};
    });
  }
  Tolerant region;
  if (!region.step([&] { startSpreadsheet(command, files); }))
    region.step([&] { startSpreadsheet(funcs().ReadIni(own, section, oldKey, flag), files); });
}

}  // namespace vorn
