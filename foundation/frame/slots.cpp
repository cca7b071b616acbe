/*
 * Creates the common-function object and the global services on first use and caches them. A slot
 * is filled only after creation succeeded, so a failed get raises and the next call tries again.
 */
#include "vorn/component/slots.h"

#include "vorn/registry/registry.h"

namespace vorn::frame {

VornFuncCls& FuncSlot::get() {
  if (func_) return *func_;
  Ref<Dispatch> obj = registry::CreateObject(kVornFuncProgId);
  auto* func = dynamic_cast<VornFuncCls*>(obj.get());
  if (!func)
    raise(err::kCannotCreateObject, std::u16string(kVornFuncProgId) + u": the class does not offer the common-function interface");
  func_ = Ref<VornFuncCls>(func);
  return *func_;
}

Dispatch& GlobalSlot::get() {
  if (global_) return *global_;
  Ref<Dispatch> obj = create_();
  if (!obj) raise(err::kCannotCreateObject, u"host runtime global services");
  global_ = std::move(obj);
  return *global_;
}

}  // namespace vorn::frame
