#include "vorn/component/server.h"

#include <dlfcn.h>
#include <link.h>

#include "vorn/registry/registry.h"

namespace vorn::server {

namespace {

// The file a library is registered by: the one named by its SONAME beside the
// file it was loaded from (libvornsub.so.2 for the development link
// libvornsub.so), so that installing a new development link or removing it
// does not move a registered class. A library without a SONAME, or whose
// SONAME file is not there, is registered by the file it was loaded from.
std::filesystem::path libraryFile(const void* anchor, const char* loadedFrom) {
  std::filesystem::path loaded = std::filesystem::absolute(loadedFrom);
  Dl_info info{};
  link_map* map = nullptr;
  if (!dladdr1(anchor, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map || !map->l_ld) return loaded;
  const char* strtab = nullptr;
  const char* soname = nullptr;
  ElfW(Xword) sonameOffset = 0;
  bool hasSoname = false;
  for (const ElfW(Dyn)* d = map->l_ld; d->d_tag != DT_NULL; ++d) {
    if (d->d_tag == DT_STRTAB) strtab = reinterpret_cast<const char*>(d->d_un.d_ptr);
    if (d->d_tag == DT_SONAME) {
      sonameOffset = d->d_un.d_val;
      hasSoname = true;
    }
  }
  if (!strtab || !hasSoname) return loaded;
  soname = strtab + sonameOffset;
  std::filesystem::path byName = loaded.parent_path() / soname;
  std::error_code ec;
  return std::filesystem::exists(byName, ec) ? byName : loaded;
}

}  // namespace

int32_t registerServer(const ServerClass& cls, const void* anchor) noexcept {
  try {
    Dl_info info{};
    if (!dladdr(anchor, &info) || !info.dli_fname) return hr::kSelfRegClass;
    registry::ClassEntry e;
    e.progId = std::u16string(cls.progId);
    e.clsid = cls.clsid;
    e.library = libraryFile(anchor, info.dli_fname);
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
