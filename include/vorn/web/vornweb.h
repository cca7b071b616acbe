// VornWebCls: the component that serves the applications' web pages.
//
// Every method takes its parameters by reference and is callable both as a
// typed C++ method and late-bound by name (ProgID "VornWeb.VornWebCls"). An
// object owns the two database connections it opened until they are closed
// or the object is released; releasing it closes them. Per thread the
// library keeps one common-function instance, created on first use.
#pragma once

#include <cstdint>
#include <string>

#include "vorn/automation/method_table.h"
#include "vorn/automation/safearray.h"
#include "vorn/component/version.h"
#include "vorn/func/vornfunc.h"
#include "vorn/component/server.h"
#include "vorn/export/vornweb.h"

namespace vorn {

inline constexpr std::u16string_view kVornWebClsProgId = u"VornWeb.VornWebCls";

class VORNWEB_EXPORT VornWebCls : public TableDispatch {
 public:
  VornWebCls();
  ~VornWebCls() override;

  virtual VBool RdoOpen(Variant& ini);  // web/database
  virtual void RdoClose();  // web/database
  virtual Ref<Dispatch> GetRDBcn();  // web/database
  virtual Ref<Dispatch> GetRDBcn2();  // web/database
  virtual std::u16string GetWorkFile(Variant& fld, Variant& atr);  // web/files
  virtual void DltWorkFile(Variant& fld, Variant& atr);  // web/files
  virtual VBool ChkVal(Variant& ctl, std::u16string& ft, Variant& def, VBool& zr, VBool& ms);  // validators
  virtual VBool ChkStr(Variant& ctl, Variant& ft, Variant& def, int16_t& han, int16_t& stype, VBool& nu);  // validators
  virtual VBool ChkFormat(Variant& ctl, std::u16string& ft, Variant& def, int16_t& han, VBool& z1, VBool& z2, VBool& z3, VBool& z4);  // validators
  virtual VBool ChkDate(Variant& ctl, Variant& def, VBool& nu, VBool& short_);  // validators
  virtual VBool ChkYYMM(Variant& ctl, Variant& def, VBool& nu, VBool& short_);  // validators
  virtual VBool ChkMMDD(Variant& ctl, Variant& def, VBool& nu);  // validators
  virtual VBool ChkYY(Variant& ctl, Variant& def, VBool& nu, VBool& short_);  // validators
  virtual VBool ChkMM(Variant& ctl, Variant& def, VBool& nu);  // validators
  virtual VBool ChkDD(Variant& ctl, Variant& def, VBool& nu);  // validators
  virtual VBool ChkTime(Variant& ctl, Variant& def, VBool& nu);  // validators
  virtual VBool ChkHHMN(Variant& ctl, Variant& def, VBool& nu);  // validators
  virtual VBool ChkMNSC(Variant& ctl, Variant& def, VBool& nu);  // validators
  virtual VBool ChkHH(Variant& ctl, Variant& def, VBool& nu);  // validators
  virtual VBool ChkMN(Variant& ctl, Variant& def, VBool& nu);  // validators
  virtual VBool ChkSC(Variant& ctl, Variant& def, VBool& nu);  // validators
  virtual Variant CalcDate(Variant& dt, Variant& yb, Variant& ybnm, Variant& ybjp);  // web
  virtual Variant CalcDays(Variant& days, Variant& yb, Variant& ybnm, Variant& ybjp);  // web
  virtual Variant GetCmdPara(Variant& para, Variant& i);  // web/text
  virtual VBool RepSQLItem(Variant& sql, Variant& swd, Variant& s);  // web/text
  virtual VBool RepSQLStr(Variant& sql, Variant& swd, Variant& s);  // web/text
  virtual Variant ChkPass(Ref<Dispatch>& RDBcn, Variant& tantoV1, Variant& id, Variant& pass, Variant& jgcd, Variant& bucd, Variant& kacd, Variant& level);  // web/database
  virtual std::u16string MidWeb(Variant& s, Variant& st, Variant& ln, Variant& s2);  // web/text
  virtual std::u16string FormatWeb(Variant& s, Variant& ft);  // web/text
  virtual Variant CnvBin(Variant& txt);  // web/files
  virtual VBool WriteTxt(Variant& fnm, Variant& txt);  // web/files
  virtual Variant ReadBin(Variant& fnm);  // web/files
  virtual VBool WriteBin(Variant& fnm, Variant& bin);  // web/files
  virtual VBool WriteUploadBin(Variant& fnm, Variant& bin, Variant& bln, Variant& para);  // web/files
  virtual std::u16string GetACntCol(Variant& col, Variant& dnm, Variant& asp, Variant& dat, Variant& ctf);  // web/counters
  virtual std::u16string CntWebSes(Variant& dnm, Variant& url, Variant& asp, Variant& dat, Variant& vnctup, Variant& ctf);  // web/counters
  virtual VBool CntWebPage(Variant& ip, Variant& dnm, Variant& url, Variant& log);  // web/counters
  virtual VBool WebBrdAdd(Variant& cn, Variant& kb, Variant& fl, Variant& text1, Variant& text2, Variant& text3, Variant& text4);  // web/board
  virtual std::u16string GetWebFld(Variant& fs, Variant& ph, Variant& hm1, Variant& hm2, Variant& hm3, Variant& hm4);  // web/folders
  virtual std::u16string GetWebFldIni(Variant& fs, Variant& ph, Variant& hm1, Variant& hm2, Variant& hm3, Variant& hm4, Variant& in1, Variant& in2, Variant& in3, Variant& in4, Variant& ini, Variant& scmgbms, Variant& scmpgms, Variant& scmprvs, Variant& dsn);  // web/folders

  // This thread's common-function instance (created on first use).
  static VornFuncCls& funcs();
  // The instance in this thread's slot, or null while it is empty.
  static VornFuncCls* threadFuncs() noexcept;

  // Closes and releases the connections this object holds (done when the
  // object is released; RdoClose closes them and keeps the references).
  void closeConnections() noexcept;

  // The library's live objects and locks.
  static ServerModule& serverModule();
  static const ServerClass& serverClass();

 protected:
  const MethodTable& table() const override;

  Ref<Dispatch> rdbcn_;   // read-write connection
  Ref<Dispatch> rdbcn2_;  // read-only connection
  Ref<Dispatch> rdbenv_;  // the environment both were opened through
  bool rdoOpened_ = false;  // an opening has started and RdoClose has not run since

 private:
  ModuleCount count_{serverModule()};
};

}  // namespace vorn
