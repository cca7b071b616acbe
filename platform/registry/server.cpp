#include "vorn/registry/server.h"

#include <dlfcn.h>

#include "vorn/registry/registry.h"

namespace vorn::server {

int32_t registerServer(const ServerClass& cls, const void* anchor) noexcept {
  try {
    Dl_info info{};
    if (!dladdr(anchor, &info) || !info.dli_fname) return hr::kSelfRegClass;
    registry::ClassEntry e;
    e.progId = std::u16string(cls.progId);
    e.clsid = cls.clsid;
    e.library = std::filesystem::absolute(info.dli_fname);
    e.typeLib = std::u16string(cls.typeLib);
    e.version = std::string(cls.version);
    registry::writeClass(e);
    return hr::kOk;
  } catch (...) {
    return hr::kSelfRegClass;
  }
}

int32_t unregisterServer(const ServerClass& cls) noexcept {
  try {
    registry::removeClass(cls.clsid);
    return hr::kOk;
  } catch (...) {
    return hr::kSelfRegClass;
  }
}

namespace {

class Factory final : public ClassFactory {
 public:
  Factory(ServerModule& m, Ref<Dispatch> (*create)()) : module_(m), count_(m), create_(create) {}
  Ref<Dispatch> createInstance() override { return create_(); }
  void lockServer(bool lock) override {
    if (lock) module_.locks.fetch_add(1);
    else module_.locks.fetch_sub(1);
  }

 private:
  ServerModule& module_;
  ModuleCount count_;  // a factory held by a client keeps the library loaded
  Ref<Dispatch> (*create_)();
};

}  // namespace

int32_t getClassObject(const ServerClass& cls, ServerModule& module, Ref<Dispatch> (*create)(),
                       const VornGuid* clsid, const VornGuid* iid, void** out) noexcept {
  if (!out) return hr::kPointer;
  *out = nullptr;
  if (!clsid || !(registry::Guid(*clsid) == cls.clsid)) return hr::kClassNotAvailable;
  (void)iid;  // every class answers with its factory; the factory hands out Dispatch
  try {
    Ref<ClassFactory> f(new Factory(module, create));
    *out = f.detach();
    return hr::kOk;
  } catch (...) {
    return hr::kFail;
  }
}

int32_t registerServers(std::span<const ServedClass> classes, const void* anchor) noexcept {
  for (const ServedClass& c : classes)
    if (int32_t rc = registerServer(*c.cls, anchor); rc != hr::kOk) return rc;
  return hr::kOk;
}

int32_t unregisterServers(std::span<const ServedClass> classes) noexcept {
  int32_t result = hr::kOk;
  for (const ServedClass& c : classes)
    if (int32_t rc = unregisterServer(*c.cls); rc != hr::kOk) result = rc;
  return result;
}

int32_t getClassObjectOf(std::span<const ServedClass> classes, ServerModule& module, const VornGuid* clsid,
                         const VornGuid* iid, void** out) noexcept {
  if (out) *out = nullptr;
  for (const ServedClass& c : classes)
    if (clsid && registry::Guid(*clsid) == c.cls->clsid) return getClassObject(*c.cls, module, c.create, clsid, iid, out);
  return out ? hr::kClassNotAvailable : hr::kPointer;
}

int32_t canUnloadNow(const ServerModule& module) noexcept { return module.canUnload() ? hr::kOk : hr::kFalse; }

}  // namespace vorn::server
