// VornSubCls: the component that drives the client programs' standard entry
// and query forms.
//
// Every method takes its parameters by reference, as the type library lists
// them, and is callable both as a typed C++ method and late-bound by name
// (ProgID "VornSub.VornSubCls"). Methods call one another through this
// class's own (virtual) interface. The comment after each method names the
// folder of sub/ that holds its code. The class keeps no state; per thread it
// keeps one common-function instance and the host runtime's global services
// object, each created on first use.
#pragma once

#include <cstdint>
#include <string>

#include "vorn/automation/method_table.h"
#include "vorn/automation/safearray.h"
#include "vorn/component/version.h"
#include "vorn/func/vornfunc.h"
#include "vorn/component/server.h"
#include "vorn/export/vornsub.h"

namespace vorn {

// A namespace-scope inline constexpr gives every including source the same object, and the view
// stays valid for the whole run because it points into a string literal.
inline constexpr std::u16string_view kVornSubClsProgId = u"VornSub.VornSubCls";

// Parameters are non-const references, so a typed caller needs a variable of the exact type for
// each argument: a literal, a temporary or a value needing conversion does not bind. A method can
// also write through any of them, so pass a copy of whatever must stay unchanged. Because the
// methods are virtual and the class is exported, inserting, removing or reordering them, or
// changing a signature, changes what already built C++ callers rely on; rebuild them together with
// the library.
class VORNSUB_EXPORT VornSubCls : public TableDispatch {
 public:
  // By the time the constructor body runs, count_ has already been set up by its default member
  // initializer, so the body need not register the object.
  VornSubCls();
  ~VornSubCls() override;

  // The component's version constants, passed to the common component.
  static constexpr std::u16string_view kComponentTitle = u"VORN サブ関数";
  static constexpr std::u16string_view kComponentFileName = u"vornsub.dll";
  // The frame:: prefix is needed: inside the class the plain name means this member, not the
  // shared constant it takes its value from.
  static constexpr std::u16string_view kComponentCopyright = frame::kComponentCopyright;
  // Builds a new string on each call. The call must stay qualified, because an unqualified
  // componentVersionList would find this member, which takes no argument. The argument is the
  // class's own kComponentCopyright, so a change to that constant reaches the list as well.
  static std::u16string componentVersionList() { return frame::componentVersionList(kComponentCopyright); }

  virtual std::u16string SetVerSub(std::u16string& ver, std::u16string& verl, std::u16string& dlltitle, std::u16string& dllcopy, std::u16string& dllverl);  // version
  // ft is a string here and in ChkFormat but a Variant in ChkStr, so one string variable cannot
  // serve all three typed calls; ChkStr needs an actual Variant object.
  virtual VBool ChkVal(Variant& ctl, std::u16string& ft, Variant& def, VBool& zr, VBool& ms);  // validators
  virtual VBool ChkStr(Variant& ctl, Variant& ft, Variant& def, int16_t& han, int16_t& stype, VBool& nu);  // validators
  virtual VBool ChkFormat(Variant& ctl, std::u16string& ft, Variant& def, int16_t& han, VBool& z1, VBool& z2, VBool& z3, VBool& z4);  // validators
  // The trailing underscore in short_ is there because short is a C++ keyword. Among the
  // validators only ChkDate, ChkYYMM and ChkYY take this flag; the others stop at nu or have flags
  // of their own.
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
  // RDBcn, SEQq1 and SEQr1 are references to the caller's own Ref objects, so the method can
  // replace what they hold, not just use it. The seven strings from pgmnm to sql share one type,
  // and a swapped pair compiles without notice.
  virtual void ErrRollBack(Ref<Dispatch>& RDBcn, std::u16string& MSGm, std::u16string& LOGm, std::u16string& SEQm, Ref<Dispatch>& SEQq1, Ref<Dispatch>& SEQr1, std::u16string& pgmnm, std::u16string& title, std::u16string& jgcd, std::u16string& tncd, std::u16string& msg, std::u16string& emsg, std::u16string& sql, Variant& ctl);  // forms
  virtual VBool ShowCommonDialog(Variant& comd, std::u16string& title, int16_t& mode, std::u16string& filt, std::u16string& fnm);  // net
  virtual VBool ChkURL(Variant& Inet, std::u16string& url, std::u16string& id, std::u16string& pw, int32_t& tout);  // net
  // Starts with the same four parameters as ChkURL, but para and rep come before tout here. The
  // last three are all int32_t, so the compiler does not catch tout, FTPStatus and FTPTimeout
  // passed in the wrong order.
  virtual VBool FTP(Variant& Inet, std::u16string& url, std::u16string& id, std::u16string& pw, std::u16string& para, VBool& rep, int32_t& tout, int32_t& FTPStatus, int32_t& FTPTimeout);  // net
  // Nine string references in a row: only their position tells mailto, mailcc and mailbcc apart,
  // and a mix-up still compiles.
  virtual VBool SndMail(Variant& mses, Variant& mmsg, std::u16string& id, std::u16string& pw, std::u16string& mailto, std::u16string& mailcc, std::u16string& mailbcc, std::u16string& mailsb, std::u16string& mailmsg, std::u16string& attcsb, std::u16string& attcbin);  // net
  virtual void InitLogoDialog(Variant& fm, std::u16string& para);  // forms
  virtual void CtlSQLDialog(Variant& fm, VBool& ena);  // conditions
  // The arrays run qf, qw, qo, qg here and in MoveUserSQL, AddPrvSQL and DltPrvSQL, whereas
  // SetQueryList and SetSQL take qg before qo.
  virtual void SetUserSQL(Variant& fm, Variant& fmown, int16_t& max, int16_t& qmax, SafeArray& qf, SafeArray& qw, SafeArray& qo, SafeArray& qg, int16_t& dix, std::u16string& prv, std::u16string& pgm, std::u16string& title);  // conditions
  // Unlike SetUserSQL it takes a single form, without fmown, and has six right after dix. Both are
  // int16_t, so their order matters.
  virtual void MoveUserSQL(Variant& fm, int16_t& max, int16_t& qmax, SafeArray& qf, SafeArray& qw, SafeArray& qo, SafeArray& qg, int16_t& dix, int16_t& six, std::u16string& prv, std::u16string& pgm, std::u16string& title);  // conditions
  virtual void InitSQLDialog(Variant& fm, Variant& fmown, int16_t& qmax);  // conditions
  virtual void AddPrvSQL(Variant& fm, Variant& fmown, int16_t& max, int16_t& qmax, int16_t& qsys, SafeArray& qf, SafeArray& qw, SafeArray& qo, SafeArray& qg, std::u16string& prv, std::u16string& pgm, std::u16string& title);  // conditions
  virtual void RenamePrvSQL(Variant& fm, Variant& fmown, int16_t& qmax, std::u16string& prv, std::u16string& pgm, std::u16string& title);  // conditions
  virtual void DltPrvSQL(Variant& fm, Variant& fmown, int16_t& max, int16_t& qmax, SafeArray& qf, SafeArray& qw, SafeArray& qo, SafeArray& qg, std::u16string& prv, std::u16string& pgm, std::u16string& title);  // conditions
  virtual void ResizeSchWin(Variant& fm);  // conditions
  virtual void InitSchWin(Variant& fm, std::u16string& ini, std::u16string& fd, std::u16string& tb, std::u16string& od, std::u16string& f2);  // conditions
  virtual void SelSchWin(Variant& fm, Variant& ctl, int16_t& st, int16_t& le);  // conditions
  virtual void CtlCSVDialog(Variant& fm, VBool& ena);  // csv
  virtual void InitCSVDialog(Variant& fm, std::u16string& com, std::u16string& prv, std::u16string& pgm);  // csv
  virtual VBool WriteCSV(Variant& fm, Variant& fmown, std::u16string& prv, std::u16string& pgm, std::u16string& title);  // csv
  virtual void DspCSVExcel(Variant& fm, std::u16string& own, VBool& csv);  // csv
  virtual void ErrCSV(Variant& fm, Variant& fmown, std::u16string& msg, std::u16string& title, int16_t& fno, int16_t& fno2);  // csv
  virtual VBool ChkCSV(Variant& fm, Variant& fmown, std::u16string& prv, std::u16string& pgm, std::u16string& title, int32_t& itemct, int16_t& fno, int16_t& fno2);  // csv
  // Takes the same list as WriteCSVLog with one more int32_t, tm, ahead of ct. When arguments are
  // carried from one call to the other, tm has to be added or dropped, or ct and itemct move out
  // of place.
  virtual VBool ChkCSVMode(Variant& fm, Variant& fmown, int32_t& tm, int32_t& ct, int32_t& itemct, int16_t& mode, SafeArray& dt, std::u16string& title, int16_t& fno, int16_t& fno2);  // csv
  virtual VBool WriteCSVLog(Variant& fm, Variant& fmown, int32_t& ct, int32_t& itemct, int16_t& mode, SafeArray& dt, std::u16string& title, int16_t& fno, int16_t& fno2);  // csv
  virtual VBool CSVEOF(int16_t& fno);  // csv
  // Both numbers come by reference, so the caller's own variables are open to change by this call,
  // as they are in ErrCSV, ChkCSV, ChkCSVMode and WriteCSVLog.
  virtual void CSVClose(int16_t& fno, int16_t& fno2);  // csv
  // Here qg comes before qo. An argument list copied from SetUserSQL (qf, qw, qo, qg) compiles,
  // since all four are SafeArray, but hands the qo array over as qg and the qg array as qo.
  virtual VBool SetQueryList(int16_t& mode, Variant& ctl, SafeArray& qf, SafeArray& qw, SafeArray& qg, SafeArray& qo, int16_t& qct, std::u16string& ininame, std::u16string& sec, int16_t& qmax);  // conditions
  virtual void SetEdit(Variant& ctl);  // forms
  virtual VBool ReQueryData(Ref<Dispatch>& rs, Variant& ctl);  // forms
  virtual void MultEnable(Variant& fm, VBool& ena);  // forms
  virtual void CtlEntryForm(Variant& fm, VBool& ena, VBool& login, int16_t& max, int16_t& smax, int16_t& qmode);  // forms
  virtual void CtlQueryForm(Variant& fm, VBool& ena, VBool& login, int16_t& smax);  // forms
  virtual void NolMsg(Variant& ctl, std::u16string& msg);  // forms
  virtual void ErrMsg(Variant& ctl, std::u16string& msg);  // forms
  // r is a float reference: a double variable does not bind to it and has to be copied through a
  // float.
  virtual void ZoomForm(Variant& fm, int32_t& w, int32_t& h, float& r);  // layout
  // The parameter list is identical to that of SavCtlPos, so the same variables can be passed to
  // both in the same order. The class keeps no state, so the five arrays and the two sizes must
  // live with the caller between calls.
  virtual void ResizeEntryForm(Variant& fm, int32_t& w, int32_t& h, SafeArray& le, SafeArray& tp, SafeArray& wi, SafeArray& he, SafeArray& fo);  // layout
  virtual void ResizeQueryForm(Variant& fm, int32_t& w, int32_t& h, SafeArray& le, SafeArray& tp, SafeArray& wi, SafeArray& he, SafeArray& fo, VBool& fat);  // layout
  virtual void FormatFxGrid(Variant& fm, std::u16string& pgm);  // layout
  virtual void FormatGrid(Variant& fm, std::u16string& pgm, std::u16string& prv, std::u16string& pnm);  // layout
  virtual void SetCtlPos(Variant& fm, Variant& fm2);  // layout
  virtual void SavCtlPos(Variant& fm, int32_t& w, int32_t& h, SafeArray& le, SafeArray& tp, SafeArray& wi, SafeArray& he, SafeArray& fo);  // layout
  virtual void CheckMenu(Variant& ctl);  // layout
  virtual VBool CheckFontMenu(Variant& fm, Variant& ctl, int16_t& size, Variant& hwd, std::u16string& ini, std::u16string& dbg, std::u16string& dpg, std::u16string& prv, std::u16string& pgm, int32_t& wi, int32_t& he);  // layout
  virtual void CheckCopyMenu(Variant& fm, Variant& ctl);  // layout
  virtual void EditGridData(Variant& gd, Variant& ed, int16_t& cd);  // layout
  virtual void EditDataCtl(Variant& gd, Variant& ed, int16_t& cd, int16_t& sh);  // layout
  // The result is an int16_t, so the largest index it can give back is 32767; an index such as
  // 40000 has no form in this type.
  virtual int16_t CalcGridIndex(Variant& gd, int16_t& c, int16_t& r);  // layout
  virtual void MoveFocusTnps(Variant& fm, int16_t& cd, int16_t& ix);  // layout
  virtual void MoveFocusData(Variant& fm, int16_t& md, int16_t& cd, int16_t& ix, int16_t& mx, int16_t& km, int16_t& emd);  // layout
  virtual void MoveFocusSQL(Variant& fm, int16_t& cd, int16_t& ix, int16_t& ixmax);  // conditions
  virtual void SetGridData(Variant& fm);  // layout
  virtual void InsDelGrid(Variant& fm, int16_t& cd);  // forms
  // cn and rs are the caller's own references and can be replaced by the call. RunQuerySQL differs
  // in taking neither of them and in returning nothing, so the two are not interchangeable.
  virtual Variant RunEntrySQL(Variant& fm, std::u16string& fd, std::u16string& mv, std::u16string& mb, Ref<Dispatch>& cn, Ref<Dispatch>& rs, int16_t& smax, int16_t& qb, int16_t& qm);  // forms
  virtual void RunQuerySQL(Variant& fm, std::u16string& fd, std::u16string& mv, int16_t& smax, Variant& hwd, std::u16string& ini, std::u16string& dbg, std::u16string& dpg, std::u16string& prv, std::u16string& pgm);  // forms
  // Uses the order of SetQueryList, qg before qo, not that of SetUserSQL.
  virtual void SetSQL(Variant& fm, int16_t& no, int16_t& qmax, SafeArray& qf, SafeArray& qw, SafeArray& qg, SafeArray& qo);  // conditions
  virtual void HCopyResize(Variant& fm, int32_t& wi, int32_t& he);  // layout
  virtual void ExecPgm(Variant& fm, Variant& hwd, std::u16string& ini, std::u16string& dbg, std::u16string& dpg, std::u16string& pgm, std::u16string& exec);  // layout
  virtual void ExecExcel(Variant& fm, Variant& hwd, std::u16string& ini, std::u16string& dbg, std::u16string& dpg, std::u16string& pgm);  // layout
  virtual void CopyGrid(Variant& fm, Variant& hwd, std::u16string& ini, std::u16string& dbg, std::u16string& dpg, std::u16string& pgm, SafeArray& keyi, int16_t& keymax);  // layout
  // title stands before pgm here, in SetSQLOne, ShowDlg and SavWinSize, while WriteCSV, ChkCSV and
  // the PrvSQL methods have pgm before title. All are strings, so a wrong order compiles.
  virtual void SetChkBox(Variant& fm, Variant& hwd, std::u16string& ini, std::u16string& dbg, std::u16string& prv, std::u16string& title, std::u16string& pgm);  // layout
  virtual void SetSQLOne(Variant& fm, Variant& hwd, std::u16string& ini, std::u16string& dbg, std::u16string& prv, std::u16string& title, std::u16string& pgm);  // layout
  virtual void ShowDlg(Variant& fm, Variant& hwd, Variant& fmdlg, std::u16string& ini, std::u16string& dbg, std::u16string& prv, std::u16string& title, std::u16string& pgm, int16_t& smax, std::u16string& ownt, std::u16string& ownp, std::u16string& ownc, std::u16string& ownr, int16_t& ownm, VBool& ownv);  // layout
  virtual void SavWinSize(Variant& fm, Variant& hwd, std::u16string& ini, std::u16string& dbg, std::u16string& prv, std::u16string& title, std::u16string& pgm, VBool& fat);  // layout
  virtual void ShowAboutDlg(Variant& fm, std::u16string& verlist, std::u16string& dlltitle, std::u16string& dllcopyright, std::u16string& dllverlist, std::u16string& cklv, std::u16string& title, std::u16string& pgm, std::u16string& copyr);  // forms
  // The counters differ in width: ct is int16_t, while chk, eck, sys and ect are int32_t. Each
  // needs a variable of its own exact type.
  virtual void ChkTimer(Variant& fm, int32_t& chk, int32_t& eck, int32_t& sys, Variant& hwd, std::u16string& ini, std::u16string& dbg, std::u16string& title, int16_t& ct, int32_t& ect, VBool& sysc);  // forms
  virtual VBool RunExcel(std::u16string& fnm, Variant& hwd, std::u16string& ini, std::u16string& dbg);  // layout

  // This thread's common-function instance (created on first use).
  static VornFuncCls& funcs();
  // The instance in this thread's slot, or null while it is empty.
  static VornFuncCls* threadFuncs() noexcept;

  // This thread's global services object (created on first use).
  static Dispatch& globals();
  // Only looks into the slot and returns null while it is empty, so code that must not create the
  // object, such as cleanup, should call this rather than globals().
  static Dispatch* threadGlobals() noexcept;

  // The library's live objects and locks.
  static ServerModule& serverModule();
  static const ServerClass& serverClass();

 protected:
  // Supplies the names that late-bound calls are resolved with. A new or renamed method has to be
  // reflected in this table too, since a declaration in the class alone serves typed callers only.
  const MethodTable& table() const override;

 private:
  // Counts this object in the library's module for exactly as long as it exists. It is released
  // after the destructor body has run but before the TableDispatch base is destroyed. A
  // constructor added later gets the same initializer unless it sets count_ itself.
  ModuleCount count_{serverModule()};
};

}  // namespace vorn
