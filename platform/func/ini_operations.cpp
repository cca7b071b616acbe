// The INI operations: ReadIni, WriteIni, GetIniFile and ChkSysRun.
#include <sys/stat.h>

#include "ini_document.h"
#include "ini_file.h"
#include "vornfunc_impl.h"
#include "vorn/automation/error.h"
#include "vorn/automation/ustring.h"
#include "vorn/text/dos_path.h"

namespace vorn {

namespace {

bool isRegularFile(std::u16string_view componentPath) {
  if (func::trimBlanks(componentPath, true).empty()) return false;
  try {
    std::filesystem::path host = text::hostPath(componentPath);
    struct stat st {};
    return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  } catch (const AutomationError&) {
    return false;  // a drive the table does not name holds no file
  }
}

}  // namespace

std::u16string VornFuncImpl::ReadIni(std::u16string& file, std::u16string& section, std::u16string& key,
                                     int16_t& flag) {
  if (func::trimBlanks(file, true).empty()) return {};
  thread_local text::HostPathCache paths;
  auto v = func::readIniValue(paths.map(file), section, key, flag != 0);
  return v ? std::move(*v) : std::u16string{};
}

VBool VornFuncImpl::WriteIni(std::u16string& file, std::u16string& section, std::u16string& key,
                             std::u16string& value) {
  if (func::trimBlanks(file, true).empty()) return VBool(false);
  std::filesystem::path host;
  try {
    host = text::hostPath(file);
  } catch (const AutomationError&) {
    return VBool(false);  // an unknown drive: nowhere to store
  }
  return VBool(func::writeIniValue(host, section, key, value) == func::IniWriteResult::Stored);
}

std::u16string VornFuncImpl::GetIniFile(Variant&, std::u16string& ini, std::u16string& alt) {
  // The alternative wins when it names an existing file, or when there is no
  // normal path at all; otherwise the normal path, existing or not (a write
  // then creates it there).
  if (!func::trimBlanks(alt, true).empty() && (func::trimBlanks(ini, true).empty() || isRegularFile(alt))) return alt;
  return ini;
}

VBool VornFuncImpl::ChkSysRun(std::u16string& ini, std::u16string& title) {
  (void)title;  // the caller's caption; the stop decision does not depend on it
  std::u16string section = u"vorn", key = u"sysstop";
  int16_t flag = -1;
  std::u16string v = ReadIni(ini, section, key, flag);
  std::u16string folded = foldName(v);
  bool stop = !v.empty() && folded != u"0" && folded != u"FALSE" && folded != u"NO" && folded != u"OFF";
  return VBool(!stop);
}

}  // namespace vorn
