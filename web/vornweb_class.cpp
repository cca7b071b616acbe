// The VornWebCls class frame: method table, per-thread slots and the
// library's server entry points.
#include "vorn/web/vornweb.h"

#include "vorn/component/slots.h"
#include "foundation/frame/not_built.h"

namespace vorn {

namespace {

// One slot for each thread, not for each object: VornWebCls instances used on the same thread
// share it, and the same instance called from two threads reaches two different slots. A reference
// taken from it should not be kept for use on another thread, as the slot ends with its own
// thread.
thread_local frame::FuncSlot funcSlot;

// Not thread_local, unlike the slot above: one object serves the whole library, both through
// serverModule() and through the entry points at the end.
ServerModule module;

// Constant once built, and the single source of the class's GUID, ProgId and names for both
// serverClass() and the entry points.
const ServerClass serverClassInfo{registry::Guid(VornGuid{0xB50F5889, 0xB537, 0x4D5C, {0xB0, 0x64, 0xBF, 0xDF, 0x4F, 0x38, 0x1D, 0x7B}}),
                                  kVornWebClsProgId, u"VornWeb", u"VornWebCls", frame::kCurrentVersionAscii};

// Handed by address to the entry points as their factory. Each call makes a new object and returns
// it as a Dispatch reference; state kept in the thread's slot is still shared between the objects
// made.
Ref<Dispatch> createInstance() { return make<VornWebCls>(); }

}  // namespace

VornWebCls::VornWebCls() = default;
// Connections are closed with the object, even if the caller never called RdoClose. Destructors
// are noexcept by default, so an error that escaped closeConnections here would end the process.
VornWebCls::~VornWebCls() { closeConnections(); }

// The slot is resolved on each call, so the result depends on the calling thread. WebChecks relies
// on this signature, as it passes the function's address to FuncChecks.
VornFuncCls& VornWebCls::funcs() { return funcSlot.get(); }
// Reaches the same slot as funcs(), but through peek and under noexcept. It tells only of the
// calling thread, never of the slots of others.
VornFuncCls* VornWebCls::threadFuncs() noexcept { return funcSlot.peek(); }

// This and serverClass() return references to objects of static lifetime, so callers own nothing
// and need no instance.
ServerModule& VornWebCls::serverModule() { return module; }
const ServerClass& VornWebCls::serverClass() { return serverClassInfo; }

// Describes the callable methods: each row ties a member function to its public name, its
// parameter names and types, and its result type. A row's parameters must stand in the order of
// the member's own, and their types must fit: ChkVal's ft is P::String for a std::u16string&,
// while ChkStr's ft is P::Variant for a Variant&. A changed signature needs its row changed with
// it.
const MethodTable& VornWebCls::table() const {
  using P = ParamType;
  using C = VornWebCls;
  // Built once, on the first call, and then shared by every instance; C++ makes other threads wait
  // while that first call builds it. The second argument, frame::notBuiltMethods(), is therefore
  // evaluated only that once as well.
  static const MethodTable t(u"VornWebCls", {
      method<&C::RdoOpen>(u"RdoOpen", {{u"ini", P::Variant}}, P::Boolean),
      method<&C::RdoClose>(u"RdoClose", {}, P::None),
      method<&C::GetRDBcn>(u"GetRDBcn", {}, P::RdoConnection),
      method<&C::GetRDBcn2>(u"GetRDBcn2", {}, P::RdoConnection),
      method<&C::GetWorkFile>(u"GetWorkFile", {{u"fld", P::Variant}, {u"atr", P::Variant}}, P::String),
      method<&C::DltWorkFile>(u"DltWorkFile", {{u"fld", P::Variant}, {u"atr", P::Variant}}, P::None),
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
      method<&C::CalcDate>(u"CalcDate", {{u"dt", P::Variant}, {u"yb", P::Variant}, {u"ybnm", P::Variant}, {u"ybjp", P::Variant}}, P::Variant),
      method<&C::CalcDays>(u"CalcDays", {{u"days", P::Variant}, {u"yb", P::Variant}, {u"ybnm", P::Variant}, {u"ybjp", P::Variant}}, P::Variant),
      method<&C::GetCmdPara>(u"GetCmdPara", {{u"para", P::Variant}, {u"i", P::Variant}}, P::Variant),
      method<&C::RepSQLItem>(u"RepSQLItem", {{u"sql", P::Variant}, {u"swd", P::Variant}, {u"s", P::Variant}}, P::Boolean),
      method<&C::RepSQLStr>(u"RepSQLStr", {{u"sql", P::Variant}, {u"swd", P::Variant}, {u"s", P::Variant}}, P::Boolean),
      method<&C::ChkPass>(u"ChkPass", {{u"RDBcn", P::RdoConnection}, {u"担当v1", P::Variant}, {u"id", P::Variant}, {u"pass", P::Variant}, {u"jgcd", P::Variant}, {u"bucd", P::Variant}, {u"kacd", P::Variant}, {u"level", P::Variant}}, P::Variant),
      method<&C::MidWeb>(u"MidWeb", {{u"s", P::Variant}, {u"st", P::Variant}, {u"ln", P::Variant}, {u"s2", P::Variant}}, P::String),
      method<&C::FormatWeb>(u"FormatWeb", {{u"s", P::Variant}, {u"ft", P::Variant}}, P::String),
      method<&C::CnvBin>(u"CnvBin", {{u"txt", P::Variant}}, P::Variant),
      method<&C::WriteTxt>(u"WriteTxt", {{u"fnm", P::Variant}, {u"txt", P::Variant}}, P::Boolean),
      method<&C::ReadBin>(u"ReadBin", {{u"fnm", P::Variant}}, P::Variant),
      method<&C::WriteBin>(u"WriteBin", {{u"fnm", P::Variant}, {u"bin", P::Variant}}, P::Boolean),
      method<&C::WriteUploadBin>(u"WriteUploadBin", {{u"fnm", P::Variant}, {u"bin", P::Variant}, {u"bln", P::Variant}, {u"para", P::Variant}}, P::Boolean),
      method<&C::GetACntCol>(u"GetACntCol", {{u"col", P::Variant}, {u"dnm", P::Variant}, {u"asp", P::Variant}, {u"dat", P::Variant}, {u"ctf", P::Variant}}, P::String),
      method<&C::CntWebSes>(u"CntWebSes", {{u"dnm", P::Variant}, {u"url", P::Variant}, {u"asp", P::Variant}, {u"dat", P::Variant}, {u"vnctup", P::Variant}, {u"ctf", P::Variant}}, P::String),
      method<&C::CntWebPage>(u"CntWebPage", {{u"ip", P::Variant}, {u"dnm", P::Variant}, {u"url", P::Variant}, {u"log", P::Variant}}, P::Boolean),
      method<&C::WebBrdAdd>(u"WebBrdAdd", {{u"cn", P::Variant}, {u"kb", P::Variant}, {u"fl", P::Variant}, {u"text1", P::Variant}, {u"text2", P::Variant}, {u"text3", P::Variant}, {u"text4", P::Variant}}, P::Boolean),
      method<&C::GetWebFld>(u"GetWebFld", {{u"fs", P::Variant}, {u"ph", P::Variant}, {u"hm1", P::Variant}, {u"hm2", P::Variant}, {u"hm3", P::Variant}, {u"hm4", P::Variant}}, P::String),
      method<&C::GetWebFldIni>(u"GetWebFldIni", {{u"fs", P::Variant}, {u"ph", P::Variant}, {u"hm1", P::Variant}, {u"hm2", P::Variant}, {u"hm3", P::Variant}, {u"hm4", P::Variant}, {u"in1", P::Variant}, {u"in2", P::Variant}, {u"in3", P::Variant}, {u"in4", P::Variant}, {u"ini", P::Variant}, {u"scmgbms", P::Variant}, {u"scmpgms", P::Variant}, {u"scmprvs", P::Variant}, {u"dsn", P::Variant}}, P::String),
  }, frame::notBuiltMethods());
  // The table is static, so the reference stays valid after the object it was asked of is gone.
  return t;
}

}  // namespace vorn

// Stands outside the namespace, hence the full names. createInstance sits in an unnamed namespace
// and can be named only within this source file, so this line has to stay here with it.
VORN_DEFINE_SERVER(vorn::VornWebCls::serverClass(), vorn::VornWebCls::serverModule(), &vorn::createInstance)
