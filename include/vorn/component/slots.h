// Per-thread object slots of a component library.
//
// Each component library defines its slots `thread_local` in its own source,
// so every library and every thread has its own: objects of one class on one
// thread share the slot's instance, two threads never share one. A slot is
// filled on first use; a failed creation leaves it empty, so the next call
// tries again. The instance lives until the thread's module data goes.
#pragma once

#include "vorn/automation/dispatch.h"
#include "vorn/func/vornfunc.h"
#include "vorn/export/vornauto.h"

namespace vorn::frame {

// The thread's one common-function instance.
class VORNAUTO_EXPORT FuncSlot {
 public:
  // The instance, created through the class registry on first use; fails
  // with the creation error (429) and stays empty when it cannot be made.
  VornFuncCls& get();
  VornFuncCls* peek() const noexcept { return func_.get(); }
  void reset() noexcept { func_.reset(); }

 private:
  Ref<VornFuncCls> func_;
};

// The thread's host runtime global services object.
class VORNAUTO_EXPORT GlobalSlot {
 public:
  using Factory = Ref<Dispatch> (*)();
  explicit GlobalSlot(Factory create) : create_(create) {}
  Dispatch& get();
  Dispatch* peek() const noexcept { return global_.get(); }
  void reset() noexcept { global_.reset(); }

 private:
  Factory create_;
  Ref<Dispatch> global_;
};

}  // namespace vorn::frame
