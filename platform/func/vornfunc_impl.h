// VornFuncImpl: our implementation of the common-function component.
#pragma once

#include "vorn/func/vornfunc.h"
#include "vorn/component/server.h"
#include "vorn/export/vornfunc.h"

namespace vorn {

// Strings and arrays arrive by reference and some are results too: SetVer rewrites its lists and
// DltPrvSQL its arrays. Operations not built yet raise through notBuilt() instead of returning a
// value.
class VORNFUNC_INTERNAL VornFuncImpl final : public VornFuncCls {
 public:
  VornFuncImpl();
  ~VornFuncImpl() override;

  std::u16string SetVer(std::u16string& ver, std::u16string& verl, std::u16string& dlltitle,
                        std::u16string& dllcopy, std::u16string& dllverl, std::u16string& verlist,
                        std::u16string& title, std::u16string& filename, std::u16string& copyright) override;
  std::u16string GetIniFile(Variant& hwd, std::u16string& ini, std::u16string& alt) override;
  // A missing file, section or key gives the empty string, the same as a stored empty value. A
  // nonzero flag asks for the wide reading.
  std::u16string ReadIni(std::u16string& file, std::u16string& section, std::u16string& key, int16_t& flag) override;
  VBool WriteIni(std::u16string& file, std::u16string& section, std::u16string& key, std::u16string& value) override;
  std::u16string GetPathDir(std::u16string& path) override;
  std::u16string GetPathFile(std::u16string& path) override;
  std::u16string CnvPath(std::u16string& value) override;
  // Paths are tested before "=", so a path containing "=" is not taken for a connect string. A
  // bare name such as "a;b" becomes "DSN={a;b}".
  std::u16string CnvDsn(std::u16string& value) override;
  std::u16string ValToStr(Variant& value) override;
  std::u16string ColToStr(Variant& column) override;
  VBool ChkValStr(std::u16string& text, std::u16string& ft, VBool& zr, VBool& ms) override;
  VBool ChkStrStr(std::u16string& text, Variant& ft, int16_t& han, int16_t& stype, VBool& nu) override;
  VBool ChkFormatStr(std::u16string& text, std::u16string& ft, int16_t& han, VBool& z1, VBool& z2, VBool& z3,
                     VBool& z4) override;
  Variant CalcDate(Variant& dt, Variant& yb, Variant& ybnm, Variant& ybjp) override;
  // True means the program may run: a missing or empty sysstop, or 0, FALSE, NO or OFF, does not
  // stop it.
  VBool ChkSysRun(std::u16string& ini, std::u16string& title) override;
  void ErrRollBack(Ref<Dispatch>& RDBcn, std::u16string& MSGm, std::u16string& LOGm, std::u16string& SEQm,
                   Ref<Dispatch>& SEQq1, Ref<Dispatch>& SEQr1, std::u16string& pgmnm, std::u16string& title,
                   std::u16string& jgcd, std::u16string& tncd, std::u16string& msg, std::u16string& emsg,
                   std::u16string& sql) override;
  std::u16string NormSQLCond(std::u16string& cond) override;
  // The saved number is ix - qmax - 1, so ix 7 with qmax 4 drops number 2. The file is changed
  // first; if that raises, the arrays are still untouched.
  void DltPrvSQL(int16_t& max, int16_t& qmax, SafeArray& qf, SafeArray& qw, SafeArray& qo, SafeArray& qg,
                 int16_t& ix, std::u16string& prv, std::u16string& pgm, std::u16string& title) override;
  int32_t CountCSVItems(std::u16string& path) override;
  VBool ReQueryData(Ref<Dispatch>& rs) override;
  // With the code O'B, a marker in plain SQL becomes 'O''B', and one inside a literal becomes
  // O''B.
  std::u16string CnvSQLWhere(std::u16string& where, std::u16string& tncd) override;

  static ServerModule& serverModule();
  static const ServerClass& serverClass();

 private:
  // Initialized from the static serverModule(), so it needs nothing else of the instance.
  ModuleCount count_{serverModule()};
};

}  // namespace vorn
