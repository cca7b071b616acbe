// The VornGymCls class frame: method table, per-thread slots and the
// library's server entry points.
#include "vorn/gym/vorngym.h"

#include "vorn/component/slots.h"
#include "foundation/frame/not_built.h"

namespace vorn {

namespace {

// One slot per thread, not per object: all instances used on a thread share the VornFuncCls that
// funcs() returns there.
thread_local frame::FuncSlot funcSlot;

ServerModule module;

const ServerClass serverClassInfo{registry::Guid(VornGuid{0x0217B187, 0x4036, 0x44BD, {0xBE, 0xB5, 0x50, 0x75, 0x84, 0xBB, 0x8D, 0x2D}}),
                                  kVornGymClsProgId, u"VornGym", u"VornGymCls", frame::kCurrentVersionAscii};

Ref<Dispatch> createInstance() { return make<VornGymCls>(); }

}  // namespace

VornGymCls::VornGymCls() = default;
VornGymCls::~VornGymCls() = default;

VornFuncCls& VornGymCls::funcs() { return funcSlot.get(); }
VornFuncCls* VornGymCls::threadFuncs() noexcept { return funcSlot.peek(); }

ServerModule& VornGymCls::serverModule() { return module; }
const ServerClass& VornGymCls::serverClass() { return serverClassInfo; }

const MethodTable& VornGymCls::table() const {
  using P = ParamType;
  using C = VornGymCls;
  // Built once, on the first call, and shared by all instances. Member ids are positions plus one,
  // so SetVerGym is 1 and DspTrkb is 4; inserting or reordering entries renumbers them. The
  // ParamType of an array parameter also decides which element type a caller's array must have.
  static const MethodTable t(u"VornGymCls", {
      method<&C::SetVerGym>(u"SetVerGym", {{u"ver", P::String}, {u"verl", P::String}, {u"dlltitle", P::String}, {u"dllcopy", P::String}, {u"dllverl", P::String}}, P::String),
      method<&C::SetTrkb>(u"SetTrkb", {{u"trkb", P::StringArray}}, P::Int16),
      method<&C::SetTrkbCtl>(u"SetTrkbCtl", {{u"ctl", P::Variant}}, P::None),
      method<&C::DspTrkb>(u"DspTrkb", {{u"ctl", P::Variant}, {u"trkb", P::String}}, P::None),
  }, frame::notBuiltMethods());
  return t;
}

}  // namespace vorn

// Sits outside the namespace, so names are qualified; createInstance, though in an unnamed
// namespace, is still reachable as vorn::createInstance within this source file.
VORN_DEFINE_SERVER(vorn::VornGymCls::serverClass(), vorn::VornGymCls::serverModule(), &vorn::createInstance)
