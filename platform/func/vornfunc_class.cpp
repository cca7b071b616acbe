// The common-function library's class frame and server entry points.
#include "vornfunc_impl.h"

namespace vorn {

namespace {

// Shared by the instances' count_ members and the server entry points, which must refer to the
// same module.
ServerModule module;

const ServerClass serverClassInfo{
    registry::Guid(VornGuid{0xC9B740D3, 0x0301, 0x4B26, {0xBE, 0x94, 0xC6, 0xE6, 0x34, 0x4D, 0x4F, 0x2B}}),
    kVornFuncProgId, u"VornFunc", u"VornFuncCls", "2.00"};

Ref<Dispatch> createInstance() { return make<VornFuncImpl>(); }

}  // namespace

VornFuncImpl::VornFuncImpl() = default;
VornFuncImpl::~VornFuncImpl() = default;

ServerModule& VornFuncImpl::serverModule() { return module; }
const ServerClass& VornFuncImpl::serverClass() { return serverClassInfo; }

}  // namespace vorn

// Ties the class description, the module and the factory together; the factory hands out a new
// VornFuncImpl on each call.
VORN_DEFINE_SERVER(vorn::VornFuncImpl::serverClass(), vorn::VornFuncImpl::serverModule(), &vorn::createInstance)
