// The server side of the class registry: what a component library exports.
//
// Each component library exports, as plain C symbols, the four entry points
// of a self-registering in-process server:
//
//   int32_t DllRegisterServer(void);    // writes its class into the registration file
//   int32_t DllUnregisterServer(void);  // removes it
//   int32_t DllGetClassObject(const VornGuid* clsid, const VornGuid* iid, void** out);
//   int32_t DllCanUnloadNow(void);      // 0 when no object and no lock is alive, else 1
//
// DllGetClassObject hands out a vorn::ClassFactory* with one reference taken.
// VORN_DEFINE_SERVER defines all four for a library's one class.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>

#include "vorn/automation/dispatch.h"
#include "vorn/registry/guid.h"
#include "vorn/export/vornauto.h"

namespace vorn {

// Result codes of the entry points.
namespace hr {
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kFalse = 1;
inline constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);
inline constexpr int32_t kPointer = static_cast<int32_t>(0x80004003u);
inline constexpr int32_t kNoInterface = static_cast<int32_t>(0x80004002u);
inline constexpr int32_t kClassNotAvailable = static_cast<int32_t>(0x80040111u);
inline constexpr int32_t kSelfRegClass = static_cast<int32_t>(0x80040201u);
}  // namespace hr

// Live objects and locks of one server library (DllCanUnloadNow).
struct ServerModule {
  std::atomic<int32_t> objects{0};
  std::atomic<int32_t> locks{0};
  bool canUnload() const noexcept { return objects.load() == 0 && locks.load() == 0; }
};

// A member of every object a server hands out: counts it as alive.
class ModuleCount {
 public:
  explicit ModuleCount(ServerModule& m) noexcept : m_(m) { m_.objects.fetch_add(1); }
  ModuleCount(const ModuleCount&) = delete;
  ModuleCount& operator=(const ModuleCount&) = delete;
  ~ModuleCount() { m_.objects.fetch_sub(1); }

 private:
  ServerModule& m_;
};

class VORNAUTO_EXPORT ClassFactory : public Object {
 public:
  virtual Ref<Dispatch> createInstance() = 0;
  virtual void lockServer(bool lock) = 0;
};

// What a server library registers about its class.
struct ServerClass {
  registry::Guid clsid;
  std::u16string_view progId;    // "VornSub.VornSubCls"
  std::u16string_view typeLib;   // "VornSub"
  std::u16string_view className; // "VornSubCls"
  std::string_view version;      // "2.00"
};

// One class of a library that serves several, and how its objects are made.
struct ServedClass {
  const ServerClass* cls;
  Ref<Dispatch> (*create)();
};

namespace server {
// The entry points of a library serving several classes: registering writes
// every class (stopping at the first failure), unregistering removes every
// one, and the class factory is the one of the class asked for.
VORNAUTO_EXPORT int32_t registerServers(std::span<const ServedClass> classes, const void* anchor) noexcept;
VORNAUTO_EXPORT int32_t unregisterServers(std::span<const ServedClass> classes) noexcept;
VORNAUTO_EXPORT int32_t getClassObjectOf(std::span<const ServedClass> classes, ServerModule& module, const VornGuid* clsid,
                         const VornGuid* iid, void** out) noexcept;
// The bodies of the four entry points; `anchor` is any address inside the
// library (it finds the library's own path for the registration file).
VORNAUTO_EXPORT int32_t registerServer(const ServerClass& cls, const void* anchor) noexcept;
VORNAUTO_EXPORT int32_t unregisterServer(const ServerClass& cls) noexcept;
VORNAUTO_EXPORT int32_t getClassObject(const ServerClass& cls, ServerModule& module, Ref<Dispatch> (*create)(),
                       const VornGuid* clsid, const VornGuid* iid, void** out) noexcept;
VORNAUTO_EXPORT int32_t canUnloadNow(const ServerModule& module) noexcept;
}  // namespace server

}  // namespace vorn

// Defines the four C entry points of a library serving `cls` (a ServerClass),
// counting in `module` (a ServerModule) and creating objects with `create`
// (a function returning Ref<Dispatch>).
//
// The library finds its own path from the address of a file-local object:
// the address of an exported entry point could resolve to another component
// library's (every one exports the same names) when both are linked in.
#define VORN_DEFINE_SERVER(cls, module, create)                                                \
  namespace {                                                                                  \
  const char vornServerAnchor = 0;                                                            \
  }                                                                                            \
  extern "C" __attribute__((visibility("default"))) int32_t DllRegisterServer(void) {         \
    return ::vorn::server::registerServer(cls, &vornServerAnchor);                            \
  }                                                                                            \
  extern "C" __attribute__((visibility("default"))) int32_t DllUnregisterServer(void) {       \
    return ::vorn::server::unregisterServer(cls);                                              \
  }                                                                                            \
  extern "C" __attribute__((visibility("default"))) int32_t DllGetClassObject(                \
      const VornGuid* clsid, const VornGuid* iid, void** out) {                                \
    return ::vorn::server::getClassObject(cls, module, create, clsid, iid, out);              \
  }                                                                                            \
  extern "C" __attribute__((visibility("default"))) int32_t DllCanUnloadNow(void) {           \
    return ::vorn::server::canUnloadNow(module);                                               \
  }

// The same for a library serving several classes: `classes` is an expression
// giving a std::span<const vorn::ServedClass>, every class counting in `module`.
#define VORN_DEFINE_SERVER_CLASSES(classes, module)                                            \
  namespace {                                                                                  \
  const char vornServerAnchor = 0;                                                            \
  }                                                                                            \
  extern "C" __attribute__((visibility("default"))) int32_t DllRegisterServer(void) {         \
    return ::vorn::server::registerServers(classes, &vornServerAnchor);                       \
  }                                                                                            \
  extern "C" __attribute__((visibility("default"))) int32_t DllUnregisterServer(void) {       \
    return ::vorn::server::unregisterServers(classes);                                         \
  }                                                                                            \
  extern "C" __attribute__((visibility("default"))) int32_t DllGetClassObject(                \
      const VornGuid* clsid, const VornGuid* iid, void** out) {                                \
    return ::vorn::server::getClassObjectOf(classes, module, clsid, iid, out);                \
  }                                                                                            \
  extern "C" __attribute__((visibility("default"))) int32_t DllCanUnloadNow(void) {           \
    return ::vorn::server::canUnloadNow(module);                                               \
  }
