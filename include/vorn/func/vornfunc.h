// VornFuncCls: the interface of the common-function component.
//
// Every component keeps one instance per thread (FuncSlot) and calls these
// operations through this interface; late-bound callers reach the same
// operations by name through its method table. All arguments are passed by
// reference; an operation that fails throws AutomationError and so fails the
// calling step. The implementation lives in platform/func (libvornfunc.so,
// ProgID "VornFunc.VornFuncCls"); docs/vornfunc.md describes each operation.
#pragma once

#include <string>

#include "vorn/automation/method_table.h"
#include "vorn/automation/safearray.h"
#include "vorn/export/vornauto.h"

namespace vorn {

inline constexpr std::u16string_view kVornFuncProgId = u"VornFunc.VornFuncCls";

class VORNAUTO_EXPORT VornFuncCls : public TableDispatch {
 public:
  ~VornFuncCls() override;

  // Version text for the about dialog: the caller's five strings, then the
  // component's version list, title, file name and copyright line.
  virtual std::u16string SetVer(std::u16string& ver, std::u16string& verl, std::u16string& dlltitle,
                                std::u16string& dllcopy, std::u16string& dllverl,
                                std::u16string& verlist, std::u16string& title,
                                std::u16string& filename, std::u16string& copyright) = 0;
  // The INI file to use: `ini` normally, `alt` as the alternative path.
  virtual std::u16string GetIniFile(Variant& hwd, std::u16string& ini, std::u16string& alt) = 0;
  virtual std::u16string ReadIni(std::u16string& file, std::u16string& section, std::u16string& key,
                                 int16_t& flag) = 0;
  virtual VBool WriteIni(std::u16string& file, std::u16string& section, std::u16string& key,
                         std::u16string& value) = 0;
  virtual std::u16string GetPathDir(std::u16string& path) = 0;
  virtual std::u16string GetPathFile(std::u16string& path) = 0;
  virtual std::u16string CnvPath(std::u16string& value) = 0;
  virtual std::u16string CnvDsn(std::u16string& value) = 0;
  virtual std::u16string ValToStr(Variant& value) = 0;
  virtual std::u16string ColToStr(Variant& column) = 0;
  virtual VBool ChkValStr(std::u16string& text, std::u16string& ft, VBool& zr, VBool& ms) = 0;
  virtual VBool ChkStrStr(std::u16string& text, Variant& ft, int16_t& han, int16_t& stype, VBool& nu) = 0;
  virtual VBool ChkFormatStr(std::u16string& text, std::u16string& ft, int16_t& han, VBool& z1,
                             VBool& z2, VBool& z3, VBool& z4) = 0;
  virtual Variant CalcDate(Variant& dt, Variant& yb, Variant& ybnm, Variant& ybjp) = 0;
  virtual VBool ChkSysRun(std::u16string& ini, std::u16string& title) = 0;
  virtual void ErrRollBack(Ref<Dispatch>& RDBcn, std::u16string& MSGm, std::u16string& LOGm,
                           std::u16string& SEQm, Ref<Dispatch>& SEQq1, Ref<Dispatch>& SEQr1,
                           std::u16string& pgmnm, std::u16string& title, std::u16string& jgcd,
                           std::u16string& tncd, std::u16string& msg, std::u16string& emsg,
                           std::u16string& sql) = 0;
  virtual std::u16string NormSQLCond(std::u16string& cond) = 0;
  virtual void DltPrvSQL(int16_t& max, int16_t& qmax, SafeArray& qf, SafeArray& qw, SafeArray& qo,
                         SafeArray& qg, int16_t& ix, std::u16string& prv, std::u16string& pgm,
                         std::u16string& title) = 0;
  virtual int32_t CountCSVItems(std::u16string& path) = 0;
  virtual VBool ReQueryData(Ref<Dispatch>& rs) = 0;
  virtual std::u16string CnvSQLWhere(std::u16string& where, std::u16string& tncd) = 0;

 protected:
  const MethodTable& table() const override;
};

}  // namespace vorn
