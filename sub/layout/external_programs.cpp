// Starting other programs: a program of the installation with the
// operator's login (ExecPgm), the operator's last CSV output in the CSV
// converter or the spreadsheet program (ExecExcel), any file in the
// spreadsheet program (RunExcel). Programs start in a normal window with the
// focus and are never waited for; a start that fails is swallowed and the
// next candidate, if any, is tried.
//
// Command lines: the spreadsheet commands ("vornexcel", "vornoldex") are
// command lines of their own and are used as written (a program path with
// blanks is quoted in the INI file); every value appended to them (a file
// name, a login field) is one word, quoted when it holds a blank or a
// quote, so it reaches the program as one argument whatever it holds.
#include "ini_paths.h"
#include "command_line.h"
#include "scale.h"
#include "vorn/automation/host.h"
#include "vorn/automation/tolerant.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

namespace {

constexpr std::u16string_view kConverter = u"c:\\vorn\\csvconv.exe ";
constexpr std::u16string_view kFallbackDrive = u"j:";
constexpr int16_t kNormalFocus = 1;

// Letters of the ASCII range and their full-width forms in lower case.
std::u16string lowerCase(std::u16string s) {
  for (char16_t& c : s)
    if ((c >= u'A' && c <= u'Z') || (c >= u'\uFF21' && c <= u'\uFF3A')) c = static_cast<char16_t>(c + 32);
  return s;
}

// Starts a command line; false when it could not be started.
bool start(Tolerant& region, const std::u16string& commandLine) {
  ClearLastError();
  return region.step(
      [&] { layout::services()["Shell"].call({Variant(commandLine), Variant(kNormalFocus)}); });
}

std::u16string spreadsheetKey(std::u16string& common, bool older) {
  return sub::installationKey(common, older ? u"vornoldex" : u"vornexcel");
}

// "vornexcel" with the file, else "vornoldex" with it.
bool startSpreadsheet(Tolerant& region, std::u16string& common, const std::u16string& cmd,
                      const std::u16string& file) {
  if (start(region, cmd + u" " + layout::commandWord(file))) return true;
  std::u16string older = region.valueOr(std::u16string{}, [&] { return spreadsheetKey(common, true); });
  return start(region, older + u" " + layout::commandWord(file));
}

}  // namespace

void VornSubCls::ExecPgm(Variant& fm, Variant& hwd, std::u16string& ini, std::u16string& dbg, std::u16string& dpg,
                         std::u16string& pgm, std::u16string& exec) {
  auto hold = keepAlive();
  HostObject f = ObjectOf(fm);
  VornFuncCls& fn = funcs();
  std::u16string common = sub::commonIniFile(hwd, ini, dbg);
  std::u16string progIni = sub::programIniFile(common, hwd, pgm, dpg);
  std::u16string target;
  if (!exec.empty()) {
    std::u16string section = u"vorn";
    int16_t flag = -1;
    target = fn.GetPathDir(progIni) + fn.ReadIni(progIni, section, exec, flag);
  } else {
    target = sub::withExtension(progIni, u"exe");  // the calling program itself
  }

  Tolerant region;
  HostObject global = layout::services();
  std::u16string folder = region.valueOr(std::u16string{}, [&] { return fn.GetPathDir(target); });
  // The current folder is lower-cased, the target's is not.
  if (region.test([&] { return lowerCase(global["CurDir"].call().toStr()) + u"\\" != folder; })) {
    region.step([&] { global["ChDrive"].call({Variant(target.substr(0, 2))}); });
    region.step([&] { global["ChDir"].call({Variant(folder)}); });
  }
  region.step([&] {
    std::u16string line = layout::commandWord(target) + u" " + layout::commandWord(sub::operatorCode(f)) + u" " +
                          layout::commandWord(f["TextTnPs"](int16_t{1})["Text"].str());
    start(region, line);
  });
}

void VornSubCls::ExecExcel(Variant& fm, Variant& hwd, std::u16string& ini, std::u16string& dbg, std::u16string& dpg,
                           std::u16string& pgm) {
  auto hold = keepAlive();
  HostObject f = ObjectOf(fm);
  std::u16string common = sub::commonIniFile(hwd, ini, dbg);
  // The alternative folder of the private INI file is the one of `dpg` here.
  std::u16string privIni = sub::privateIniFile(common, hwd, sub::operatorCode(f), dpg);
  std::u16string section = pgm, key = u"csvfile";
  int16_t flag = -1;
  std::u16string csv = funcs().ReadIni(privIni, section, key, flag);
  if (csv.empty()) return;
  std::u16string cmd = spreadsheetKey(common, false);

  Tolerant region;
  // The converter opens the column-type side file beside the CSV file.
  if (size_t dot = csv.rfind(u'.'); dot != std::u16string::npos) {
    if (start(region, std::u16string(kConverter) + layout::commandWord(csv.substr(0, dot + 1) + u"csd"))) return;
  }
  if (startSpreadsheet(region, common, cmd, csv)) return;
  // Last, the spreadsheet command on the fallback drive.
  std::u16string again = region.valueOr(std::u16string{}, [&] { return spreadsheetKey(common, false); });
  start(region, std::u16string(kFallbackDrive) + again.substr(std::min<size_t>(2, again.size())) + u" " +
                    layout::commandWord(csv));
}

VBool VornSubCls::RunExcel(std::u16string& fnm, Variant& hwd, std::u16string& ini, std::u16string& dbg) {
  auto hold = keepAlive();
  std::u16string common = sub::commonIniFile(hwd, ini, dbg);
  std::u16string cmd = spreadsheetKey(common, false);
  Tolerant region;
  return VBool(startSpreadsheet(region, common, cmd, fnm));
}

}  // namespace vorn
