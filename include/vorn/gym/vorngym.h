// VornGymCls: the business vocabulary of the client programs.
//
// Every method takes its parameters by reference and is callable both as a
// typed C++ method and late-bound by name (ProgID "VornGym.VornGymCls").
// The class keeps no state; per thread it keeps one common-function
// instance, created on first use.
#pragma once

#include <cstdint>
#include <string>

#include "vorn/automation/method_table.h"
#include "vorn/automation/safearray.h"
#include "vorn/component/version.h"
#include "vorn/func/vornfunc.h"
#include "vorn/component/server.h"
#include "vorn/export/vorngym.h"

namespace vorn {

inline constexpr std::u16string_view kVornGymClsProgId = u"VornGym.VornGymCls";

class VORNGYM_EXPORT VornGymCls : public TableDispatch {
 public:
  VornGymCls();
  ~VornGymCls() override;

  // The component's version constants, passed to the common component.
  static constexpr std::u16string_view kComponentTitle = u"VORN 業務関数";
  static constexpr std::u16string_view kComponentFileName = u"vorngym.dll";
  static constexpr std::u16string_view kComponentCopyright = frame::kComponentCopyright;
  static std::u16string componentVersionList() { return frame::componentVersionList(kComponentCopyright); }

  virtual std::u16string SetVerGym(std::u16string& ver, std::u16string& verl, std::u16string& dlltitle, std::u16string& dllcopy, std::u16string& dllverl);  // version
  virtual int16_t SetTrkb(SafeArray& trkb);  // gym
  virtual void SetTrkbCtl(Variant& ctl);  // gym
  virtual void DspTrkb(Variant& ctl, std::u16string& trkb);  // gym

  // This thread's common-function instance (created on first use).
  static VornFuncCls& funcs();
  // The instance in this thread's slot, or null while it is empty.
  static VornFuncCls* threadFuncs() noexcept;

  // The library's live objects and locks.
  static ServerModule& serverModule();
  static const ServerClass& serverClass();

 protected:
  const MethodTable& table() const override;

 private:
  ModuleCount count_{serverModule()};
};

}  // namespace vorn
