// The VornSubCls class frame: method table, per-thread slots and the
// library's server entry points.
#include "vorn/sub/vornsub.h"

#include "vorn/component/slots.h"
#include "vorn/host/runtime.h"
#include "foundation/frame/not_built.h"

namespace vorn {

namespace {

// Each thread has its own slot, and the slot is destroyed when its thread ends. Two VornSubCls
// objects on one thread reach the same common-function instance, while the same object used from
// two threads reaches two different slots. A reference taken from it should therefore not be kept
// in shared data or handed to another thread.
thread_local frame::FuncSlot funcSlot;

// One object for the whole library, in contrast to the per-thread slots around it, so every thread
// sees the same one. It has internal linkage; code in other files reaches it through
// serverModule().
ServerModule module;

// The class's public identity. Clients find an automation class by its GUID or its ProgID, so
// changing either one cuts off programs already bound to it. The name VornSubCls is given again to
// the method table in table(), so a rename has to touch both places. The object is const, and
// serverClass() hands it out by reference.
const ServerClass serverClassInfo{registry::Guid(VornGuid{0xEE49C25A, 0xEFF3, 0x478A, {0x98, 0xC5, 0x2C, 0x9A, 0x17, 0xCB, 0x2E, 0x14}}),
                                  kVornSubClsProgId, u"VornSub", u"VornSubCls", frame::kCurrentVersionAscii};

// The factory given to the server definition at the end of the file. Each call makes a new object
// and returns it as a counted Dispatch reference, so the caller needs no knowledge of the concrete
// class. New objects still share the slots of the thread they run on.
Ref<Dispatch> createInstance() { return make<VornSubCls>(); }

}  // namespace

// Defaulted here rather than in the class, so that code which only includes the header calls these
// two and does not generate them itself.
VornSubCls::VornSubCls() = default;
VornSubCls::~VornSubCls() = default;

// Answers from the calling thread's slot, so the result depends on the thread and not on the
// object. The validators pass the address of this function instead of its result, which leaves the
// lookup to the code that runs the checks.
VornFuncCls& VornSubCls::funcs() { return funcSlot.get(); }
// Looks into the same slot through peek() instead of get(), and answers with a pointer where
// funcs() gives a reference; test it before use. Being noexcept, it would end the program if an
// exception tried to leave it.
VornFuncCls* VornSubCls::threadFuncs() noexcept { return funcSlot.peek(); }

namespace {
// The second per-thread slot, for the host's global services. It is given the address of
// host::globalServices, not the result of a call, so the choice of source is made here and nowhere
// else in this file. It has to be declared before globals() and threadGlobals(), which use it.
thread_local frame::GlobalSlot globalSlot(&host::globalServices);
}  // namespace

// The object behind the host functions: the FTP wait reads Timer and calls DoEvents through it.
// Callers there take the address of the result and wrap it in a Ref, so this has to name a lasting
// object and never a temporary.
Dispatch& VornSubCls::globals() { return globalSlot.get(); }
// The counterpart of threadFuncs() for the global services: a peek at the calling thread's slot
// that gives a pointer and lets no exception out. Use globals() where a reference is needed.
Dispatch* VornSubCls::threadGlobals() noexcept { return globalSlot.peek(); }

// Returns the shared object itself, not a copy, and not const, so whatever a caller changes
// through it holds for the whole library.
ServerModule& VornSubCls::serverModule() { return module; }
// Read-only access to the identity above. Going through this function keeps the GUID and the names
// in a single place.
const ServerClass& VornSubCls::serverClass() { return serverClassInfo; }

// The description that automation callers go by: each method's public name, its parameters in call
// order and its result. A new signature has to be entered here, in the class and in the body
// together. P::String stands for std::u16string&, P::Boolean for VBool&, P::Int16 and P::Int32 for
// int16_t& and int32_t&, P::Float32 for float&. The three Rdo types all arrive as Ref<Dispatch>&
// and the three array types as SafeArray&, so the finer type is told only in this list. P::None
// marks a void method.
const MethodTable& VornSubCls::table() const {
  using P = ParamType;
  using C = VornSubCls;
  // Built on the first call; C++ runs that initialisation once even if several threads arrive
  // together. ChkDate shows the pattern: ctl and def as Variant, nu and short as Boolean and a
  // Boolean result, matching VBool ChkDate(Variant&, Variant&, VBool&, VBool&). Each member is
  // named as a template argument, so an overloaded method would be ambiguous there. Order matters
  // where neighbours share a type: SetUserSQL lists qo before qg, SetSQL and SetQueryList qg
  // before qo. The constructor takes notBuiltMethods() after the entries, as its last argument.
  static const MethodTable t(u"VornSubCls", {
      method<&C::SetVerSub>(u"SetVerSub", {{u"ver", P::String}, {u"verl", P::String}, {u"dlltitle", P::String}, {u"dllcopy", P::String}, {u"dllverl", P::String}}, P::String),
      method<&C::ChkVal>(u"ChkVal", {{u"ctl", P::Variant}, {u"ft", P::String}, {u"def", P::Variant}, {u"zr", P::Boolean}, {u"ms", P::Boolean}}, P::Boolean),
      method<&C::ChkStr>(u"ChkStr", {{u"ctl", P::Variant}, {u"ft", P::Variant}, {u"def", P::Variant}, {u"han", P::Int16}, {u"stype", P::Int16}, {u"nu", P::Boolean}}, P::Boolean),
      method<&C::ChkFormat>(u"ChkFormat", {{u"ctl", P::Variant}, {u"ft", P::String}, {u"def", P::Variant}, {u"han", P::Int16}, {u"z1", P::Boolean}, {u"z2", P::Boolean}, {u"z3", P::Boolean}, {u"z4", P::Boolean}}, P::Boolean),
      method<&C::ChkDate>(u"ChkDate", {{u"ctl", P::Variant}, {u"def", P::Variant}, {u"nu", P::Boolean}, {u"short", P::Boolean}}, P::Boolean),
      method<&C::ChkYYMM>(u"ChkYYMM", {{u"ctl", P::Variant}, {u"def", P::Variant}, {u"nu", P::Boolean}, {u"short", P::Boolean}}, P::Boolean),
      method<&C::ChkMMDD>(u"ChkMMDD", {{u"ctl", P::Variant}, {u"def", P::Variant}, {u"nu", P::Boolean}}, P::Boolean),
      method<&C::ChkYY>(u"ChkYY", {{u"ctl", P::Variant}, {u"def", P::Variant}, {u"nu", P::Boolean}, {u"short", P::Boolean}}, P::Boolean),
      method<&C::ChkMM>(u"ChkMM", {{u"ctl", P::Variant}, {u"def", P::Variant}, {u"nu", P::Boolean}}, P::Boolean),
      method<&C::ChkDD>(u"ChkDD", {{u"ctl", P::Variant}, {u"def", P::Variant}, {u"nu", P::Boolean}}, P::Boolean),
      method<&C::ChkTime>(u"ChkTime", {{u"ctl", P::Variant}, {u"def", P::Variant}, {u"nu", P::Boolean}}, P::Boolean),
      method<&C::ChkHHMN>(u"ChkHHMN", {{u"ctl", P::Variant}, {u"def", P::Variant}, {u"nu", P::Boolean}}, P::Boolean),
      method<&C::ChkMNSC>(u"ChkMNSC", {{u"ctl", P::Variant}, {u"def", P::Variant}, {u"nu", P::Boolean}}, P::Boolean),
      method<&C::ChkHH>(u"ChkHH", {{u"ctl", P::Variant}, {u"def", P::Variant}, {u"nu", P::Boolean}}, P::Boolean),
      method<&C::ChkMN>(u"ChkMN", {{u"ctl", P::Variant}, {u"def", P::Variant}, {u"nu", P::Boolean}}, P::Boolean),
      method<&C::ChkSC>(u"ChkSC", {{u"ctl", P::Variant}, {u"def", P::Variant}, {u"nu", P::Boolean}}, P::Boolean),
      method<&C::ErrRollBack>(u"ErrRollBack", {{u"RDBcn", P::RdoConnection}, {u"MSGm", P::String}, {u"LOGm", P::String}, {u"SEQm", P::String}, {u"SEQq1", P::RdoQuery}, {u"SEQr1", P::RdoResultset}, {u"pgmnm", P::String}, {u"title", P::String}, {u"jgcd", P::String}, {u"tncd", P::String}, {u"msg", P::String}, {u"emsg", P::String}, {u"sql", P::String}, {u"ctl", P::Variant}}, P::None),
      method<&C::ShowCommonDialog>(u"ShowCommonDialog", {{u"comd", P::Variant}, {u"title", P::String}, {u"mode", P::Int16}, {u"filt", P::String}, {u"fnm", P::String}}, P::Boolean),
      method<&C::ChkURL>(u"ChkURL", {{u"Inet", P::Variant}, {u"url", P::String}, {u"id", P::String}, {u"pw", P::String}, {u"tout", P::Int32}}, P::Boolean),
      method<&C::FTP>(u"FTP", {{u"Inet", P::Variant}, {u"url", P::String}, {u"id", P::String}, {u"pw", P::String}, {u"para", P::String}, {u"rep", P::Boolean}, {u"tout", P::Int32}, {u"FTPStatus", P::Int32}, {u"FTPTimeout", P::Int32}}, P::Boolean),
      method<&C::SndMail>(u"SndMail", {{u"mses", P::Variant}, {u"mmsg", P::Variant}, {u"id", P::String}, {u"pw", P::String}, {u"mailto", P::String}, {u"mailcc", P::String}, {u"mailbcc", P::String}, {u"mailsb", P::String}, {u"mailmsg", P::String}, {u"attcsb", P::String}, {u"attcbin", P::String}}, P::Boolean),
      method<&C::InitLogoDialog>(u"InitLogoDialog", {{u"fm", P::Variant}, {u"para", P::String}}, P::None),
      method<&C::CtlSQLDialog>(u"CtlSQLDialog", {{u"fm", P::Variant}, {u"ena", P::Boolean}}, P::None),
      method<&C::SetUserSQL>(u"SetUserSQL", {{u"fm", P::Variant}, {u"fmown", P::Variant}, {u"max", P::Int16}, {u"qmax", P::Int16}, {u"qf", P::StringArray}, {u"qw", P::StringArray}, {u"qo", P::StringArray}, {u"qg", P::StringArray}, {u"dix", P::Int16}, {u"prv", P::String}, {u"pgm", P::String}, {u"title", P::String}}, P::None),
      method<&C::MoveUserSQL>(u"MoveUserSQL", {{u"fm", P::Variant}, {u"max", P::Int16}, {u"qmax", P::Int16}, {u"qf", P::StringArray}, {u"qw", P::StringArray}, {u"qo", P::StringArray}, {u"qg", P::StringArray}, {u"dix", P::Int16}, {u"six", P::Int16}, {u"prv", P::String}, {u"pgm", P::String}, {u"title", P::String}}, P::None),
      method<&C::InitSQLDialog>(u"InitSQLDialog", {{u"fm", P::Variant}, {u"fmown", P::Variant}, {u"qmax", P::Int16}}, P::None),
      method<&C::AddPrvSQL>(u"AddPrvSQL", {{u"fm", P::Variant}, {u"fmown", P::Variant}, {u"max", P::Int16}, {u"qmax", P::Int16}, {u"qsys", P::Int16}, {u"qf", P::StringArray}, {u"qw", P::StringArray}, {u"qo", P::StringArray}, {u"qg", P::StringArray}, {u"prv", P::String}, {u"pgm", P::String}, {u"title", P::String}}, P::None),
      method<&C::RenamePrvSQL>(u"RenamePrvSQL", {{u"fm", P::Variant}, {u"fmown", P::Variant}, {u"qmax", P::Int16}, {u"prv", P::String}, {u"pgm", P::String}, {u"title", P::String}}, P::None),
      method<&C::DltPrvSQL>(u"DltPrvSQL", {{u"fm", P::Variant}, {u"fmown", P::Variant}, {u"max", P::Int16}, {u"qmax", P::Int16}, {u"qf", P::StringArray}, {u"qw", P::StringArray}, {u"qo", P::StringArray}, {u"qg", P::StringArray}, {u"prv", P::String}, {u"pgm", P::String}, {u"title", P::String}}, P::None),
      method<&C::ResizeSchWin>(u"ResizeSchWin", {{u"fm", P::Variant}}, P::None),
      method<&C::InitSchWin>(u"InitSchWin", {{u"fm", P::Variant}, {u"ini", P::String}, {u"fd", P::String}, {u"tb", P::String}, {u"od", P::String}, {u"f2", P::String}}, P::None),
      method<&C::SelSchWin>(u"SelSchWin", {{u"fm", P::Variant}, {u"ctl", P::Variant}, {u"st", P::Int16}, {u"le", P::Int16}}, P::None),
      method<&C::CtlCSVDialog>(u"CtlCSVDialog", {{u"fm", P::Variant}, {u"ena", P::Boolean}}, P::None),
      method<&C::InitCSVDialog>(u"InitCSVDialog", {{u"fm", P::Variant}, {u"com", P::String}, {u"prv", P::String}, {u"pgm", P::String}}, P::None),
      method<&C::WriteCSV>(u"WriteCSV", {{u"fm", P::Variant}, {u"fmown", P::Variant}, {u"prv", P::String}, {u"pgm", P::String}, {u"title", P::String}}, P::Boolean),
      method<&C::DspCSVExcel>(u"DspCSVExcel", {{u"fm", P::Variant}, {u"own", P::String}, {u"csv", P::Boolean}}, P::None),
      method<&C::ErrCSV>(u"ErrCSV", {{u"fm", P::Variant}, {u"fmown", P::Variant}, {u"msg", P::String}, {u"title", P::String}, {u"fno", P::Int16}, {u"fno2", P::Int16}}, P::None),
      method<&C::ChkCSV>(u"ChkCSV", {{u"fm", P::Variant}, {u"fmown", P::Variant}, {u"prv", P::String}, {u"pgm", P::String}, {u"title", P::String}, {u"itemct", P::Int32}, {u"fno", P::Int16}, {u"fno2", P::Int16}}, P::Boolean),
      method<&C::ChkCSVMode>(u"ChkCSVMode", {{u"fm", P::Variant}, {u"fmown", P::Variant}, {u"tm", P::Int32}, {u"ct", P::Int32}, {u"itemct", P::Int32}, {u"mode", P::Int16}, {u"dt", P::StringArray}, {u"title", P::String}, {u"fno", P::Int16}, {u"fno2", P::Int16}}, P::Boolean),
      method<&C::WriteCSVLog>(u"WriteCSVLog", {{u"fm", P::Variant}, {u"fmown", P::Variant}, {u"ct", P::Int32}, {u"itemct", P::Int32}, {u"mode", P::Int16}, {u"dt", P::StringArray}, {u"title", P::String}, {u"fno", P::Int16}, {u"fno2", P::Int16}}, P::Boolean),
      method<&C::CSVEOF>(u"CSVEOF", {{u"fno", P::Int16}}, P::Boolean),
      method<&C::CSVClose>(u"CSVClose", {{u"fno", P::Int16}, {u"fno2", P::Int16}}, P::None),
      method<&C::SetQueryList>(u"SetQueryList", {{u"mode", P::Int16}, {u"ctl", P::Variant}, {u"qf", P::StringArray}, {u"qw", P::StringArray}, {u"qg", P::StringArray}, {u"qo", P::StringArray}, {u"qct", P::Int16}, {u"ininame", P::String}, {u"sec", P::String}, {u"qmax", P::Int16}}, P::Boolean),
      method<&C::SetEdit>(u"SetEdit", {{u"ctl", P::Variant}}, P::None),
      method<&C::ReQueryData>(u"ReQueryData", {{u"rs", P::RdoResultset}, {u"ctl", P::Variant}}, P::Boolean),
      method<&C::MultEnable>(u"MultEnable", {{u"fm", P::Variant}, {u"ena", P::Boolean}}, P::None),
      method<&C::CtlEntryForm>(u"CtlEntryForm", {{u"fm", P::Variant}, {u"ena", P::Boolean}, {u"login", P::Boolean}, {u"max", P::Int16}, {u"smax", P::Int16}, {u"qmode", P::Int16}}, P::None),
      method<&C::CtlQueryForm>(u"CtlQueryForm", {{u"fm", P::Variant}, {u"ena", P::Boolean}, {u"login", P::Boolean}, {u"smax", P::Int16}}, P::None),
      method<&C::NolMsg>(u"NolMsg", {{u"ctl", P::Variant}, {u"msg", P::String}}, P::None),
      method<&C::ErrMsg>(u"ErrMsg", {{u"ctl", P::Variant}, {u"msg", P::String}}, P::None),
      method<&C::ZoomForm>(u"ZoomForm", {{u"fm", P::Variant}, {u"w", P::Int32}, {u"h", P::Int32}, {u"r", P::Float32}}, P::None),
      method<&C::ResizeEntryForm>(u"ResizeEntryForm", {{u"fm", P::Variant}, {u"w", P::Int32}, {u"h", P::Int32}, {u"le", P::Int32Array}, {u"tp", P::Int32Array}, {u"wi", P::Int32Array}, {u"he", P::Int32Array}, {u"fo", P::Int16Array}}, P::None),
      method<&C::ResizeQueryForm>(u"ResizeQueryForm", {{u"fm", P::Variant}, {u"w", P::Int32}, {u"h", P::Int32}, {u"le", P::Int32Array}, {u"tp", P::Int32Array}, {u"wi", P::Int32Array}, {u"he", P::Int32Array}, {u"fo", P::Int16Array}, {u"fat", P::Boolean}}, P::None),
      method<&C::FormatFxGrid>(u"FormatFxGrid", {{u"fm", P::Variant}, {u"pgm", P::String}}, P::None),
      method<&C::FormatGrid>(u"FormatGrid", {{u"fm", P::Variant}, {u"pgm", P::String}, {u"prv", P::String}, {u"pnm", P::String}}, P::None),
      method<&C::SetCtlPos>(u"SetCtlPos", {{u"fm", P::Variant}, {u"fm2", P::Variant}}, P::None),
      method<&C::SavCtlPos>(u"SavCtlPos", {{u"fm", P::Variant}, {u"w", P::Int32}, {u"h", P::Int32}, {u"le", P::Int32Array}, {u"tp", P::Int32Array}, {u"wi", P::Int32Array}, {u"he", P::Int32Array}, {u"fo", P::Int16Array}}, P::None),
      method<&C::CheckMenu>(u"CheckMenu", {{u"ctl", P::Variant}}, P::None),
      method<&C::CheckFontMenu>(u"CheckFontMenu", {{u"fm", P::Variant}, {u"ctl", P::Variant}, {u"size", P::Int16}, {u"hwd", P::Variant}, {u"ini", P::String}, {u"dbg", P::String}, {u"dpg", P::String}, {u"prv", P::String}, {u"pgm", P::String}, {u"wi", P::Int32}, {u"he", P::Int32}}, P::Boolean),
      method<&C::CheckCopyMenu>(u"CheckCopyMenu", {{u"fm", P::Variant}, {u"ctl", P::Variant}}, P::None),
      method<&C::EditGridData>(u"EditGridData", {{u"gd", P::Variant}, {u"ed", P::Variant}, {u"cd", P::Int16}}, P::None),
      method<&C::EditDataCtl>(u"EditDataCtl", {{u"gd", P::Variant}, {u"ed", P::Variant}, {u"cd", P::Int16}, {u"sh", P::Int16}}, P::None),
      method<&C::CalcGridIndex>(u"CalcGridIndex", {{u"gd", P::Variant}, {u"c", P::Int16}, {u"r", P::Int16}}, P::Int16),
      method<&C::MoveFocusTnps>(u"MoveFocusTnps", {{u"fm", P::Variant}, {u"cd", P::Int16}, {u"ix", P::Int16}}, P::None),
      method<&C::MoveFocusData>(u"MoveFocusData", {{u"fm", P::Variant}, {u"md", P::Int16}, {u"cd", P::Int16}, {u"ix", P::Int16}, {u"mx", P::Int16}, {u"km", P::Int16}, {u"emd", P::Int16}}, P::None),
      method<&C::MoveFocusSQL>(u"MoveFocusSQL", {{u"fm", P::Variant}, {u"cd", P::Int16}, {u"ix", P::Int16}, {u"ixmax", P::Int16}}, P::None),
      method<&C::SetGridData>(u"SetGridData", {{u"fm", P::Variant}}, P::None),
      method<&C::InsDelGrid>(u"InsDelGrid", {{u"fm", P::Variant}, {u"cd", P::Int16}}, P::None),
      method<&C::RunEntrySQL>(u"RunEntrySQL", {{u"fm", P::Variant}, {u"fd", P::String}, {u"mv", P::String}, {u"mb", P::String}, {u"cn", P::RdoConnection}, {u"rs", P::RdoResultset}, {u"smax", P::Int16}, {u"qb", P::Int16}, {u"qm", P::Int16}}, P::Variant),
      method<&C::RunQuerySQL>(u"RunQuerySQL", {{u"fm", P::Variant}, {u"fd", P::String}, {u"mv", P::String}, {u"smax", P::Int16}, {u"hwd", P::Variant}, {u"ini", P::String}, {u"dbg", P::String}, {u"dpg", P::String}, {u"prv", P::String}, {u"pgm", P::String}}, P::None),
      method<&C::SetSQL>(u"SetSQL", {{u"fm", P::Variant}, {u"no", P::Int16}, {u"qmax", P::Int16}, {u"qf", P::StringArray}, {u"qw", P::StringArray}, {u"qg", P::StringArray}, {u"qo", P::StringArray}}, P::None),
      method<&C::HCopyResize>(u"HCopyResize", {{u"fm", P::Variant}, {u"wi", P::Int32}, {u"he", P::Int32}}, P::None),
      method<&C::ExecPgm>(u"ExecPgm", {{u"fm", P::Variant}, {u"hwd", P::Variant}, {u"ini", P::String}, {u"dbg", P::String}, {u"dpg", P::String}, {u"pgm", P::String}, {u"exec", P::String}}, P::None),
      method<&C::ExecExcel>(u"ExecExcel", {{u"fm", P::Variant}, {u"hwd", P::Variant}, {u"ini", P::String}, {u"dbg", P::String}, {u"dpg", P::String}, {u"pgm", P::String}}, P::None),
      method<&C::CopyGrid>(u"CopyGrid", {{u"fm", P::Variant}, {u"hwd", P::Variant}, {u"ini", P::String}, {u"dbg", P::String}, {u"dpg", P::String}, {u"pgm", P::String}, {u"keyi", P::StringArray}, {u"keymax", P::Int16}}, P::None),
      method<&C::SetChkBox>(u"SetChkBox", {{u"fm", P::Variant}, {u"hwd", P::Variant}, {u"ini", P::String}, {u"dbg", P::String}, {u"prv", P::String}, {u"title", P::String}, {u"pgm", P::String}}, P::None),
      method<&C::SetSQLOne>(u"SetSQLOne", {{u"fm", P::Variant}, {u"hwd", P::Variant}, {u"ini", P::String}, {u"dbg", P::String}, {u"prv", P::String}, {u"title", P::String}, {u"pgm", P::String}}, P::None),
      method<&C::ShowDlg>(u"ShowDlg", {{u"fm", P::Variant}, {u"hwd", P::Variant}, {u"fmdlg", P::Variant}, {u"ini", P::String}, {u"dbg", P::String}, {u"prv", P::String}, {u"title", P::String}, {u"pgm", P::String}, {u"smax", P::Int16}, {u"ownt", P::String}, {u"ownp", P::String}, {u"ownc", P::String}, {u"ownr", P::String}, {u"ownm", P::Int16}, {u"ownv", P::Boolean}}, P::None),
      method<&C::SavWinSize>(u"SavWinSize", {{u"fm", P::Variant}, {u"hwd", P::Variant}, {u"ini", P::String}, {u"dbg", P::String}, {u"prv", P::String}, {u"title", P::String}, {u"pgm", P::String}, {u"fat", P::Boolean}}, P::None),
      method<&C::ShowAboutDlg>(u"ShowAboutDlg", {{u"fm", P::Variant}, {u"verlist", P::String}, {u"dlltitle", P::String}, {u"dllcopyright", P::String}, {u"dllverlist", P::String}, {u"cklv", P::String}, {u"title", P::String}, {u"pgm", P::String}, {u"copyr", P::String}}, P::None),
      method<&C::ChkTimer>(u"ChkTimer", {{u"fm", P::Variant}, {u"chk", P::Int32}, {u"eck", P::Int32}, {u"sys", P::Int32}, {u"hwd", P::Variant}, {u"ini", P::String}, {u"dbg", P::String}, {u"title", P::String}, {u"ct", P::Int16}, {u"ect", P::Int32}, {u"sysc", P::Boolean}}, P::None),
      method<&C::RunExcel>(u"RunExcel", {{u"fnm", P::String}, {u"hwd", P::Variant}, {u"ini", P::String}, {u"dbg", P::String}}, P::Boolean),
  }, frame::notBuiltMethods());
  // A reference is enough because t is static: it outlives both this call and the object it was
  // made on, and all instances share it.
  return t;
}

}  // namespace vorn

// Ties the three pieces together: the class's identity, the library's module object and the
// factory. It stands outside the namespace, hence the full names. createInstance is in an unnamed
// namespace and can be named only within this file, so this line has to stay here, below its
// definition.
VORN_DEFINE_SERVER(vorn::VornSubCls::serverClass(), vorn::VornSubCls::serverModule(), &vorn::createInstance)
