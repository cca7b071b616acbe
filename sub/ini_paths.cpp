/*
 * Works out the INI files of a form's program, each step feeding the next. The common file comes
 * first, because its section "vorn" names the folders from which the program and private paths are
 * built. Nothing is kept between calls, so each call reads its folder key again.
 */
#include "ini_paths.h"

#include "vorn/sub/vornsub.h"

namespace vorn::sub {

std::u16string commonIniFile(Variant& hwd, std::u16string& ini, std::u16string& dbg) {
  return VornSubCls::funcs().GetIniFile(hwd, ini, dbg);
}

std::u16string installationKey(std::u16string& commonIni, std::u16string_view key) {
  std::u16string section = u"vorn", k(key);
  int16_t flag = -1;
  return VornSubCls::funcs().ReadIni(commonIni, section, k, flag);
}

std::u16string programIniFile(std::u16string& commonIni, Variant& hwd, const std::u16string& pgm,
                              std::u16string& dpg) {
  VornFuncCls& fn = VornSubCls::funcs();
  std::u16string folder = installationKey(commonIni, u"vornprog");
  std::u16string path = fn.GetPathDir(folder) + withExtension(pgm, u"ini");
  return fn.GetIniFile(hwd, path, dpg);
}

std::u16string privateIniFile(std::u16string& commonIni, Variant& hwd, const std::u16string& code,
                              std::u16string& alt) {
  VornFuncCls& fn = VornSubCls::funcs();
  std::u16string folder = installationKey(commonIni, u"vornpini");
  std::u16string path = fn.GetPathDir(folder) + code + u".ini";
  // Here the alternative is a folder that still needs the file name, unlike `dpg` above, which
  // goes to GetIniFile as given.
  std::u16string altPath = fn.GetPathDir(alt) + code + u".ini";
  return fn.GetIniFile(hwd, path, altPath);
}

std::u16string operatorCode(const HostObject& f) { return f["TextTnPs"](int16_t{0})["Text"].str(); }

std::u16string withExtension(const std::u16string& name, std::u16string_view ext) {
  // The cut goes by count and the dot stays: "stock.exe" keeps "stock." and becomes "stock.ini".
  if (name.size() < 3) raise(err::kInvalidProcedureCall, u"pgm");
  return name.substr(0, name.size() - 3) + std::u16string(ext);
}

}  // namespace vorn::sub
