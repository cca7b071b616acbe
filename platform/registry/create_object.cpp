// Server libraries: registering them, creating objects from them, and
// unloading the ones nobody uses any more.
//
// Loaded libraries live in one process-wide table keyed by canonical path,
// each loaded once with dlopen(RTLD_NOW | RTLD_LOCAL) and kept until
// freeUnusedLibraries finds its DllCanUnloadNow answering yes. The table's
// mutex is never held while a library's own code runs (its factory, its
// constructors): a component creates its common-function object through
// CreateObject from inside its own methods, and that must not deadlock. A
// creation in progress counts on its table entry, so the library cannot be
// unloaded between finding its entry point and the new object counting
// itself alive.
#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <mutex>

#include "registration_file.h"
#include "vorn/automation/error.h"
#include "vorn/automation/ustring.h"
#include "vorn/registry/registry.h"
#include "vorn/component/server.h"

namespace vorn::registry {

namespace {

using GetClassObjectFn = int32_t (*)(const VornGuid*, const VornGuid*, void**);
using CanUnloadNowFn = int32_t (*)();
using RegisterFn = int32_t (*)();

struct LoadedLibrary {
  void* handle = nullptr;
  GetClassObjectFn getClassObject = nullptr;
  CanUnloadNowFn canUnloadNow = nullptr;  // absent: the library stays loaded
  int pending = 0;                        // creations in progress
};

std::mutex tableMutex;
std::map<std::string, LoadedLibrary>& table() {
  static auto* t = new std::map<std::string, LoadedLibrary>();  // lives to process end
  return *t;
}

std::string dlerrorText() {
  const char* e = dlerror();
  return e ? e : "unknown error";
}

std::string hex(int32_t hr) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
  return buf;
}

template <class Fn>
Fn symbol(void* handle, const char* name) {
  return reinterpret_cast<Fn>(dlsym(handle, name));
}

// Undoes the pending count of one creation when it ends, however it ends.
class PendingCreation {
 public:
  explicit PendingCreation(std::string key) : key_(std::move(key)) {}
  PendingCreation(const PendingCreation&) = delete;
  PendingCreation& operator=(const PendingCreation&) = delete;
  ~PendingCreation() {
    std::lock_guard lock(tableMutex);
    auto it = table().find(key_);
    if (it != table().end()) --it->second.pending;
  }

 private:
  std::string key_;
};

class Creation {
 public:
  Creation(const ClassEntry& e, std::u16string who) : entry_(e), who_(std::move(who)) {}

  Ref<Dispatch> run() {
    const std::filesystem::path& lib = entry_.library;
    if (lib.empty()) fail("no library is registered for the class");
    std::error_code ec;
    if (!std::filesystem::exists(lib, ec)) fail("library " + lib.string() + " is missing");
    std::filesystem::path canon = std::filesystem::canonical(lib, ec);
    const std::string key = ec ? lib.string() : canon.string();

    GetClassObjectFn get = acquire(key);
    PendingCreation pending(key);

    void* out = nullptr;
    int32_t hr = get(&entry_.clsid, &kIidClassFactory, &out);
    if (hr != hr::kOk || !out)
      fail("DllGetClassObject of " + lib.string() + " refused class " + entry_.clsid.text() + " (" + hex(hr) + ")");
    Ref<ClassFactory> factory = Ref<ClassFactory>::adopt(static_cast<ClassFactory*>(out));

    Ref<Dispatch> obj;
    try {
      obj = factory->createInstance();
    } catch (const AutomationError& e) {
      fail("the class factory failed: " + std::to_string(e.number()) + ": " + toUtf8(e.description()));
    } catch (const std::exception& e) {
      fail(std::string("the class factory failed: ") + e.what());
    }
    if (!obj) fail("the class factory made no object");
    return obj;
  }

 private:
  [[noreturn]] void fail(const std::string& reason) const {
    raise(err::kCannotCreateObject, who_ + u": " + fromUtf8(reason));
  }

  // The factory entry point of the library, loading it on first use; the
  // caller's creation is counted as pending on the entry.
  GetClassObjectFn acquire(const std::string& key) {
    {
      std::lock_guard lock(tableMutex);
      auto it = table().find(key);
      if (it != table().end()) {
        ++it->second.pending;
        return it->second.getClassObject;
      }
    }
    // Loading runs the library's constructors, so it happens outside the
    // table lock; dlopen counts its own references, so a second load of the
    // same library by a racing thread is simply closed again below.
    dlerror();
    void* handle = dlopen(entry_.library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) fail("cannot load library " + entry_.library.string() + ": " + dlerrorText());
    LoadedLibrary loaded;
    loaded.handle = handle;
    loaded.getClassObject = symbol<GetClassObjectFn>(handle, "DllGetClassObject");
    loaded.canUnloadNow = symbol<CanUnloadNowFn>(handle, "DllCanUnloadNow");
    if (!loaded.getClassObject) {
      dlclose(handle);
      fail("entry point DllGetClassObject is missing in " + entry_.library.string());
    }

    void* duplicate = nullptr;
    GetClassObjectFn get;
    {
      std::lock_guard lock(tableMutex);
      auto [it, inserted] = table().emplace(key, loaded);
      if (!inserted) duplicate = handle;
      ++it->second.pending;
      get = it->second.getClassObject;
    }
    if (duplicate) dlclose(duplicate);
    return get;
  }

  const ClassEntry& entry_;
  std::u16string who_;
};

// Calls one of the registration entry points of a library.
void callRegistrationEntry(const std::filesystem::path& library, const char* entryName) {
  std::filesystem::path abs = std::filesystem::absolute(library).lexically_normal();
  std::error_code ec;
  if (!std::filesystem::exists(abs, ec)) raise(err::kFileNotFound, fromUtf8(abs.string()));
  dlerror();
  void* handle = dlopen(abs.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle)
    raise(err::kDllLoadError, fromUtf8(abs.string() + ": " + dlerrorText()));
  auto entry = symbol<RegisterFn>(handle, entryName);
  if (!entry) {
    dlclose(handle);
    raise(err::kDllEntryNotFound, fromUtf8(std::string(entryName) + " in " + abs.string()));
  }
  detail::takeWriteFailure();
  int32_t hr = entry();
  std::u16string reason = detail::takeWriteFailure();
  dlclose(handle);
  if (hr != hr::kOk) {
    const char* meaning = hr == hr::kSelfRegClass       ? ", the class could not be registered"
                          : hr == hr::kClassNotAvailable ? ", the class is not available"
                                                         : "";
    std::u16string text =
        fromUtf8(std::string(entryName) + " of " + abs.string() + " failed (" + hex(hr) + meaning + ")");
    if (!reason.empty()) text += u": " + reason;
    // A refused registration reports the entry point's result code, as an
    // automation client sees a failure that maps to no run-time error.
    throw AutomationError(hr, std::move(text));
  }
}

}  // namespace

void registerLibrary(const std::filesystem::path& library) { callRegistrationEntry(library, "DllRegisterServer"); }

void unregisterLibrary(const std::filesystem::path& library) { callRegistrationEntry(library, "DllUnregisterServer"); }

Ref<Dispatch> CreateObject(std::u16string_view progId) {
  std::u16string who = progId.empty() ? std::u16string(u"(empty ProgID)") : std::u16string(progId);
  std::optional<ClassEntry> e;
  try {
    e = findClass(progId);
  } catch (const AutomationError& x) {
    raise(err::kCannotCreateObject, who + u": the registration file cannot be read: " + x.description());
  }
  if (!e) {
    std::string file;
    try { file = registrationFile().string(); } catch (const AutomationError&) { file = "the registration file"; }
    raise(err::kCannotCreateObject, who + u": not registered in " + fromUtf8(file));
  }
  return Creation(*e, who).run();
}

Ref<Dispatch> CreateObject(const Guid& clsid) {
  std::u16string who = fromUtf8(clsid.text());
  std::optional<ClassEntry> e;
  try {
    e = findClass(clsid);
  } catch (const AutomationError& x) {
    raise(err::kCannotCreateObject, who + u": the registration file cannot be read: " + x.description());
  }
  if (!e) {
    std::string file;
    try { file = registrationFile().string(); } catch (const AutomationError&) { file = "the registration file"; }
    raise(err::kCannotCreateObject, who + u": class not registered in " + fromUtf8(file));
  }
  return Creation(*e, e->progId + u" " + who).run();
}

int freeUnusedLibraries() {
  std::vector<void*> unload;
  {
    std::lock_guard lock(tableMutex);
    for (auto it = table().begin(); it != table().end();) {
      const LoadedLibrary& l = it->second;
      if (l.pending == 0 && l.canUnloadNow && l.canUnloadNow() == hr::kOk) {
        unload.push_back(l.handle);
        it = table().erase(it);
      } else {
        ++it;
      }
    }
  }
  // Closed outside the lock: unloading runs the library's destructors. A
  // racing CreateObject that loads the library again only raises dlopen's
  // count, so the library then stays.
  for (void* h : unload) dlclose(h);
  return static_cast<int>(unload.size());
}

}  // namespace vorn::registry
