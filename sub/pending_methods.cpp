// Methods whose subsystems are not built yet: each answers with an
// automation error naming the method. As a subsystem lands, its methods move
// to the folder named beside them in vorn/sub/vornsub.h.
#include "vorn/sub/vornsub.h"

namespace vorn {

// Each body here has the same two steps: take hold first, so that it covers the whole call, then
// call notBuilt. The methods with a result have no return statement, so they rely on notBuilt not
// coming back. The string must repeat the method's own name, because the caller is told it in the
// error.
VBool VornSubCls::ChkVal(Variant&, std::u16string&, Variant&, VBool&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkVal");
}

// The method table calls these ctl, ft, def, han, stype and nu. Here ft is a Variant, while ChkVal
// and ChkFormat take it as a string.
VBool VornSubCls::ChkStr(Variant&, Variant&, Variant&, int16_t&, int16_t&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkStr");
}

VBool VornSubCls::ChkFormat(Variant&, std::u16string&, Variant&, int16_t&, VBool&, VBool&, VBool&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkFormat");
}

// The two flags are nu and short in the method table. ChkYYMM and ChkYY take the same pair; the
// other date and time checks take nu alone.
VBool VornSubCls::ChkDate(Variant&, Variant&, VBool&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkDate");
}

VBool VornSubCls::ChkYYMM(Variant&, Variant&, VBool&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkYYMM");
}

VBool VornSubCls::ChkMMDD(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkMMDD");
}

VBool VornSubCls::ChkYY(Variant&, Variant&, VBool&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkYY");
}

VBool VornSubCls::ChkMM(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkMM");
}

VBool VornSubCls::ChkDD(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkDD");
}

VBool VornSubCls::ChkTime(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkTime");
}

VBool VornSubCls::ChkHHMN(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkHHMN");
}

VBool VornSubCls::ChkMNSC(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkMNSC");
}

VBool VornSubCls::ChkHH(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkHH");
}

VBool VornSubCls::ChkMN(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkMN");
}

VBool VornSubCls::ChkSC(Variant&, Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkSC");
}

// The three Ref<Dispatch> parameters look alike here, but the method table tells them apart: the
// first is an rdo connection, the fifth a query, the sixth a resultset. The seven strings after
// them are pgmnm, title, jgcd, tncd, msg, emsg and sql.
void VornSubCls::ErrRollBack(Ref<Dispatch>&, std::u16string&, std::u16string&, std::u16string&, Ref<Dispatch>&, Ref<Dispatch>&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"ErrRollBack");
}

// The last string, fnm, carries a path in and the chosen path out, so it has to stay a non-const
// reference.
VBool VornSubCls::ShowCommonDialog(Variant&, std::u16string&, int16_t&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"ShowCommonDialog");
}

VBool VornSubCls::ChkURL(Variant&, std::u16string&, std::u16string&, std::u16string&, int32_t&) {
  auto hold = keepAlive();
  notBuilt(u"ChkURL");
}

// The last two numbers are FTPStatus and FTPTimeout. They must be references, because the wait
// watches a variable that changes during the call; a copy would never show the new state.
VBool VornSubCls::FTP(Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, VBool&, int32_t&, int32_t&, int32_t&) {
  auto hold = keepAlive();
  notBuilt(u"FTP");
}

// Nine strings of one type follow the two controls, so the compiler cannot catch a swap. Their
// order is id, pw, mailto, mailcc, mailbcc, mailsb, mailmsg, attcsb, attcbin.
VBool VornSubCls::SndMail(Variant&, Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"SndMail");
}

void VornSubCls::InitLogoDialog(Variant&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"InitLogoDialog");
}

void VornSubCls::CtlSQLDialog(Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"CtlSQLDialog");
}

// The four arrays come in the order qf, qw, qo, qg. SetQueryList and SetSQL put qg before qo, so
// arguments cannot be copied over by position.
void VornSubCls::SetUserSQL(Variant&, Variant&, int16_t&, int16_t&, SafeArray&, SafeArray&, SafeArray&, SafeArray&, int16_t&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"SetUserSQL");
}

// Takes one form where SetUserSQL takes two, and two numbers after the arrays, dix and six, where
// SetUserSQL has dix alone.
void VornSubCls::MoveUserSQL(Variant&, int16_t&, int16_t&, SafeArray&, SafeArray&, SafeArray&, SafeArray&, int16_t&, int16_t&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"MoveUserSQL");
}

void VornSubCls::InitSQLDialog(Variant&, Variant&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"InitSQLDialog");
}

// The three numbers are max, qmax and qsys. DltPrvSQL has the same list without qsys.
void VornSubCls::AddPrvSQL(Variant&, Variant&, int16_t&, int16_t&, int16_t&, SafeArray&, SafeArray&, SafeArray&, SafeArray&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"AddPrvSQL");
}

void VornSubCls::RenamePrvSQL(Variant&, Variant&, int16_t&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"RenamePrvSQL");
}

void VornSubCls::DltPrvSQL(Variant&, Variant&, int16_t&, int16_t&, SafeArray&, SafeArray&, SafeArray&, SafeArray&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"DltPrvSQL");
}

void VornSubCls::ResizeSchWin(Variant&) {
  auto hold = keepAlive();
  notBuilt(u"ResizeSchWin");
}

// The strings are ini, fd, tb, od and f2, in that order.
void VornSubCls::InitSchWin(Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"InitSchWin");
}

void VornSubCls::SelSchWin(Variant&, Variant&, int16_t&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"SelSchWin");
}

void VornSubCls::CtlCSVDialog(Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"CtlCSVDialog");
}

void VornSubCls::InitCSVDialog(Variant&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"InitCSVDialog");
}

// The strings are prv, pgm and title, and ChkCSV begins with the same five parameters. ErrCSV
// takes msg and title instead.
VBool VornSubCls::WriteCSV(Variant&, Variant&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"WriteCSV");
}

void VornSubCls::DspCSVExcel(Variant&, std::u16string&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"DspCSVExcel");
}

void VornSubCls::ErrCSV(Variant&, Variant&, std::u16string&, std::u16string&, int16_t&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"ErrCSV");
}

VBool VornSubCls::ChkCSV(Variant&, Variant&, std::u16string&, std::u16string&, std::u16string&, int32_t&, int16_t&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"ChkCSV");
}

// The three 32-bit numbers are tm, ct and itemct. WriteCSVLog has the same list without tm, so its
// ct stands where tm stands here.
VBool VornSubCls::ChkCSVMode(Variant&, Variant&, int32_t&, int32_t&, int32_t&, int16_t&, SafeArray&, std::u16string&, int16_t&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"ChkCSVMode");
}

VBool VornSubCls::WriteCSVLog(Variant&, Variant&, int32_t&, int32_t&, int16_t&, SafeArray&, std::u16string&, int16_t&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"WriteCSVLog");
}

VBool VornSubCls::CSVEOF(int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"CSVEOF");
}

// Takes both fno and fno2, while CSVEOF takes fno alone.
void VornSubCls::CSVClose(int16_t&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"CSVClose");
}

// The arrays come as qf, qw, qg, qo, the reverse of SetUserSQL in the last two. All four are
// SafeArray, so a mix-up still compiles.
VBool VornSubCls::SetQueryList(int16_t&, Variant&, SafeArray&, SafeArray&, SafeArray&, SafeArray&, int16_t&, std::u16string&, std::u16string&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"SetQueryList");
}

void VornSubCls::SetEdit(Variant&) {
  auto hold = keepAlive();
  notBuilt(u"SetEdit");
}

// The first parameter is an rdo resultset in the method table; the C++ type alone does not say so.
VBool VornSubCls::ReQueryData(Ref<Dispatch>&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"ReQueryData");
}

void VornSubCls::MultEnable(Variant&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"MultEnable");
}

// The flags are ena and login, the numbers max, smax and qmode. CtlQueryForm keeps the flags but
// has only smax after them.
void VornSubCls::CtlEntryForm(Variant&, VBool&, VBool&, int16_t&, int16_t&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"CtlEntryForm");
}

void VornSubCls::CtlQueryForm(Variant&, VBool&, VBool&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"CtlQueryForm");
}

void VornSubCls::NolMsg(Variant&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"NolMsg");
}

void VornSubCls::ErrMsg(Variant&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"ErrMsg");
}

void VornSubCls::ZoomForm(Variant&, int32_t&, int32_t&, float&) {
  auto hold = keepAlive();
  notBuilt(u"ZoomForm");
}

// The method table gives the first four arrays, le, tp, wi and he, 32-bit elements and the last
// one, fo, 16-bit elements. SafeArray hides that difference, so a body has to read fo by its own
// width.
void VornSubCls::ResizeEntryForm(Variant&, int32_t&, int32_t&, SafeArray&, SafeArray&, SafeArray&, SafeArray&, SafeArray&) {
  auto hold = keepAlive();
  notBuilt(u"ResizeEntryForm");
}

// The parameters of ResizeEntryForm with one flag, fat, added at the end.
void VornSubCls::ResizeQueryForm(Variant&, int32_t&, int32_t&, SafeArray&, SafeArray&, SafeArray&, SafeArray&, SafeArray&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ResizeQueryForm");
}

void VornSubCls::FormatFxGrid(Variant&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"FormatFxGrid");
}

void VornSubCls::FormatGrid(Variant&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"FormatGrid");
}

void VornSubCls::SetCtlPos(Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"SetCtlPos");
}

// Takes the same list as ResizeEntryForm, with the same element widths in its five arrays.
void VornSubCls::SavCtlPos(Variant&, int32_t&, int32_t&, SafeArray&, SafeArray&, SafeArray&, SafeArray&, SafeArray&) {
  auto hold = keepAlive();
  notBuilt(u"SavCtlPos");
}

void VornSubCls::CheckMenu(Variant&) {
  auto hold = keepAlive();
  notBuilt(u"CheckMenu");
}

VBool VornSubCls::CheckFontMenu(Variant&, Variant&, int16_t&, Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, int32_t&, int32_t&) {
  auto hold = keepAlive();
  notBuilt(u"CheckFontMenu");
}

void VornSubCls::CheckCopyMenu(Variant&, Variant&) {
  auto hold = keepAlive();
  notBuilt(u"CheckCopyMenu");
}

void VornSubCls::EditGridData(Variant&, Variant&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"EditGridData");
}

void VornSubCls::EditDataCtl(Variant&, Variant&, int16_t&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"EditDataCtl");
}

// The one method here that answers with a 16-bit number. Its arguments are c first and r second,
// both int16_t.
int16_t VornSubCls::CalcGridIndex(Variant&, int16_t&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"CalcGridIndex");
}

void VornSubCls::MoveFocusTnps(Variant&, int16_t&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"MoveFocusTnps");
}

// The six numbers are md, cd, ix, mx, km and emd. MoveFocusTnps and MoveFocusSQL have no md, so
// their cd comes straight after the form.
void VornSubCls::MoveFocusData(Variant&, int16_t&, int16_t&, int16_t&, int16_t&, int16_t&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"MoveFocusData");
}

void VornSubCls::MoveFocusSQL(Variant&, int16_t&, int16_t&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"MoveFocusSQL");
}

void VornSubCls::SetGridData(Variant&) {
  auto hold = keepAlive();
  notBuilt(u"SetGridData");
}

void VornSubCls::InsDelGrid(Variant&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"InsDelGrid");
}

// The result is a Variant. Of the two object parameters the first, cn, is an rdo connection and
// the second, rs, a resultset.
Variant VornSubCls::RunEntrySQL(Variant&, std::u16string&, std::u16string&, std::u16string&, Ref<Dispatch>&, Ref<Dispatch>&, int16_t&, int16_t&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"RunEntrySQL");
}

void VornSubCls::RunQuerySQL(Variant&, std::u16string&, std::u16string&, int16_t&, Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"RunQuerySQL");
}

void VornSubCls::SetSQL(Variant&, int16_t&, int16_t&, SafeArray&, SafeArray&, SafeArray&, SafeArray&) {
  auto hold = keepAlive();
  notBuilt(u"SetSQL");
}

void VornSubCls::HCopyResize(Variant&, int32_t&, int32_t&) {
  auto hold = keepAlive();
  notBuilt(u"HCopyResize");
}

// The strings are ini, dbg, dpg, pgm and exec. ExecExcel takes the same list without exec.
void VornSubCls::ExecPgm(Variant&, Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"ExecPgm");
}

void VornSubCls::ExecExcel(Variant&, Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"ExecExcel");
}

void VornSubCls::CopyGrid(Variant&, Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, SafeArray&, int16_t&) {
  auto hold = keepAlive();
  notBuilt(u"CopyGrid");
}

// After dbg come prv, title and pgm, with no dpg as in ExecPgm. SetSQLOne has the same list.
void VornSubCls::SetChkBox(Variant&, Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"SetChkBox");
}

void VornSubCls::SetSQLOne(Variant&, Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"SetSQLOne");
}

// Fifteen parameters in runs of one type: three Variants, five strings, smax, the strings ownt,
// ownp, ownc and ownr, then ownm and ownv. Within a run only the order tells them apart.
void VornSubCls::ShowDlg(Variant&, Variant&, Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, int16_t&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, int16_t&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ShowDlg");
}

void VornSubCls::SavWinSize(Variant&, Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"SavWinSize");
}

void VornSubCls::ShowAboutDlg(Variant&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"ShowAboutDlg");
}

// The number widths are mixed: chk, eck, sys and ect are 32-bit, while ct, just before ect, is
// 16-bit.
void VornSubCls::ChkTimer(Variant&, int32_t&, int32_t&, int32_t&, Variant&, std::u16string&, std::u16string&, std::u16string&, int16_t&, int32_t&, VBool&) {
  auto hold = keepAlive();
  notBuilt(u"ChkTimer");
}

// Here the string fnm comes first and the Variant hwd second; ExecExcel begins with its two
// Variants.
VBool VornSubCls::RunExcel(std::u16string&, Variant&, std::u16string&, std::u16string&) {
  auto hold = keepAlive();
  notBuilt(u"RunExcel");
}

}  // namespace vorn
