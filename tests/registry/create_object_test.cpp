// Registering server libraries, creating objects by ProgID and class id,
// the 429 failures, the unload query and unloading idle libraries.
#include <dlfcn.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <thread>

#include "temp_registry.h"
#include "vorn/automation/error.h"
#include "vorn/automation/ustring.h"
#include "vorn/component/server.h"

namespace vorn::registry {
namespace {

using testing::TempRegistry;

// The class id the test server registers for VornTest.Echo. One test finds it in the registration
// file, others hand it to CreateObject or to the server's own entry point.
const Guid kEchoId(VornGuid{0x5A3C9E10, 0x27B4, 0x4F6D, {0x8E, 0x11, 0x90, 0x3A, 0x6B, 0xC2, 0x1D, 0x47}});
const std::filesystem::path kServer = VORN_TEST_SERVER;
const std::filesystem::path kNoFactory = VORN_NO_FACTORY_LIB;

// Runs fn and hands back the AutomationError it threw, so that a test can check number and text
// together. If fn returns normally, the result carries number 0, which fails the number checks of
// the callers instead of letting a missing error pass. Exceptions of other types go on to the test
// framework.
AutomationError failure(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const AutomationError& e) {
    return e;
  }
  return AutomationError(0, u"no error");
}

std::string text(const AutomationError& e) { return toUtf8(e.description()); }

// RTLD_NOLOAD gives a handle just when the library is already in the process, so asking does not
// load it. A successful dlopen still adds a reference, and without the dlclose this probe would
// itself keep the library loaded.
bool loaded(const std::filesystem::path& lib) {
  void* h = dlopen(lib.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

class Registered : public TempRegistry {
 protected:
  void SetUp() override {
    // The base comes first because it selects the temporary file that registerLibrary then writes
    // to.
    TempRegistry::SetUp();
    registerLibrary(kServer);
  }
  void TearDown() override {
    // The references local to the test body are gone by now, so the server can be idle and need
    // not stay loaded into the next test.
    freeUnusedLibraries();
    TempRegistry::TearDown();
  }
  // Writes an entry directly instead of letting the library register itself, so that it can point
  // at a library that is missing, unloadable or without the class.
  void writeEntry(const std::string& progId, const Guid& id, const std::filesystem::path& lib) {
    writeClass(ClassEntry{fromUtf8(progId), id, lib, u"VornTest", "1.00"});
  }
};

TEST_F(TempRegistry, RegisterWritesTheServersClassAndUnregisterRemovesIt) {
  registerLibrary(kServer);
  auto e = findClass(u"VornTest.Echo");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->clsid, kEchoId);
  EXPECT_EQ(e->library, kServer);
  EXPECT_EQ(e->typeLib, u"VornTest");
  EXPECT_EQ(e->version, "1.00");
  unregisterLibrary(kServer);
  EXPECT_FALSE(findClass(u"VornTest.Echo"));
  EXPECT_FALSE(findClass(kEchoId));
}

TEST_F(TempRegistry, ALibraryIsRegisteredByItsSonameFileNotItsDevelopmentLink) {
  // The path handed in is the link, but the entry must hold the file named by the soname, here the
  // one ending in .so.3.
  registerLibrary(VORN_VERSIONED_SERVER_LINK);
  auto e = findClass(u"VornTest.Echo");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->library, std::filesystem::path(VORN_VERSIONED_SERVER_SONAME));
  EXPECT_EQ(e->library.filename(), "libregistry_versioned_server.so.3");
}

TEST_F(TempRegistry, RegisterFailuresNameTheLibraryAndTheReason) {
  // The file exists but cannot be loaded as a library. The inner block below closes the stream, so
  // the text is on disk before the load is tried.
  std::filesystem::path notElf = dir_ / "notalib.so";
  { std::ofstream(notElf) << "plain text\n"; }
  struct Case { std::filesystem::path lib; int32_t number; const char* reason; };
  // Each row gets one step further than the one before: no file, a file that does not load, a
  // library that loads but lacks the entry point.
  for (const Case& c : {Case{dir_ / "gone.so", err::kFileNotFound, "gone.so"},
                        Case{notElf, 48, "notalib.so"},
                        Case{kNoFactory, 453, "DllRegisterServer"}}) {
    auto e = failure([&] { registerLibrary(c.lib); });
    EXPECT_EQ(e.number(), c.number) << c.lib;
    EXPECT_NE(text(e).find(c.reason), std::string::npos) << text(e);
  }
  // A failed registration must leave no entry behind.
  EXPECT_TRUE(classes().empty());
}

TEST_F(TempRegistry, RefusedRegistrationReportsWhyTheFileCouldNotBeWritten) {
  { std::ofstream(dir_ / "plainfile") << "x"; }
  setRegistrationFile(dir_ / "plainfile" / "components.ini");  // its folder cannot be made
  auto e = failure([] { registerLibrary(kServer); });
  // The write fails inside the server's own registration call, so the text must carry both the
  // entry point that refused and the underlying reason.
  EXPECT_EQ(e.number(), hr::kSelfRegClass);
  EXPECT_NE(text(e).find("DllRegisterServer"), std::string::npos) << text(e);
  EXPECT_NE(text(e).find("cannot create the folder"), std::string::npos) << text(e);
}

TEST_F(Registered, CreateObjectByProgIdOrClassIdGivesAWorkingObject) {
  // Both routes must reach the same class, and the odd spelling shows that a ProgID matches
  // without regard to case.
  for (Ref<Dispatch> obj : {CreateObject(u"vorntest.ECHO"), CreateObject(kEchoId)}) {
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->className(), u"EchoCls");
    Variant arg(u"abc");
    // The argument goes in as a span over arg itself, so the method can change it: the call
    // returns 3 and leaves "ABC" in place of "abc".
    Variant r = obj->invoke(obj->idOf(u"Upper"), kGetOrCall, std::span<Variant>(&arg, 1));
    EXPECT_EQ(r.toI4(), 3);
    EXPECT_EQ(arg.toStr(), u"ABC");
  }
}

TEST_F(Registered, CreateFailuresAre429NamingTheClassAndTheReason) {
  std::filesystem::path notElf = dir_ / "notalib.so";
  { std::ofstream(notElf) << "plain text\n"; }
  // No entry has this id, so there is no ProgID to report and the message must show the id text
  // instead.
  const Guid other(VornGuid{0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}});
  // The ids 1 to 5 must differ, because writing a class id again under a new ProgID removes the
  // older entry.
  writeEntry("Vorn.Missing", Guid(VornGuid{1, 0, 0, {}}), dir_ / "gone.so");
  writeEntry("Vorn.NotALib", Guid(VornGuid{2, 0, 0, {}}), notElf);
  writeEntry("Vorn.NoFactory", Guid(VornGuid{3, 0, 0, {}}), kNoFactory);
  writeEntry("Vorn.WrongId", Guid(VornGuid{4, 0, 0, {}}), kServer);  // the server does not serve this id
  writeEntry("Vorn.NoLib", Guid(VornGuid{5, 0, 0, {}}), "");

  struct Case { std::u16string progId; std::vector<std::string> parts; };
  for (const Case& c : {Case{u"Vorn.NoSuch", {"Vorn.NoSuch", "not registered", file_.string()}},
                        Case{u"Vorn.Missing", {"Vorn.Missing", "gone.so", "missing"}},
                        Case{u"Vorn.NotALib", {"Vorn.NotALib", "cannot load library", "notalib.so:"}},
                        Case{u"Vorn.NoFactory", {"Vorn.NoFactory", "DllGetClassObject is missing"}},
                        Case{u"Vorn.WrongId", {"Vorn.WrongId", "refused class", "0x80040111"}},
                        Case{u"Vorn.NoLib", {"Vorn.NoLib", "no library"}},
                        Case{u"", {"empty ProgID"}}}) {
    auto e = failure([&] { CreateObject(c.progId); });
    EXPECT_EQ(e.number(), err::kCannotCreateObject) << text(e);
    for (const std::string& part : c.parts) EXPECT_NE(text(e).find(part), std::string::npos) << text(e);
  }
  auto e = failure([&] { CreateObject(other); });
  EXPECT_EQ(e.number(), err::kCannotCreateObject);
  EXPECT_NE(text(e).find(other.text()), std::string::npos) << text(e);
}

using CanUnloadFn = int32_t (*)();
using GetClassObjectFn = int32_t (*)(const VornGuid*, const VornGuid*, void**);

TEST_F(Registered, CanUnloadNowFollowsLiveObjectsAndFactoryLocks) {
  Ref<Dispatch> obj = CreateObject(u"VornTest.Echo");
  // RTLD_NOLOAD fetches the copy that CreateObject loaded, so the queries below see the state of
  // that copy. The extra reference keeps the function pointers valid until the dlclose at the end.
  void* h = dlopen(kServer.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(h, nullptr);
  auto canUnload = reinterpret_cast<CanUnloadFn>(dlsym(h, "DllCanUnloadNow"));
  auto getFactory = reinterpret_cast<GetClassObjectFn>(dlsym(h, "DllGetClassObject"));
  ASSERT_TRUE(canUnload && getFactory);
  // DllGetClassObject hands out a reference that the caller owns, and the Ref takes one of its
  // own. The release drops the surplus; otherwise the factory would stay alive and the server
  // would never report that it can go.
  auto factory = [&] {
    void* out = nullptr;
    EXPECT_EQ(getFactory(&kEchoId, &kIidDispatch, &out), hr::kOk);
    Ref<ClassFactory> f(static_cast<ClassFactory*>(out));
    f->release();
    return f;
  };

  EXPECT_EQ(canUnload(), hr::kFalse);  // an object is alive
  obj.reset();
  EXPECT_EQ(canUnload(), hr::kOk);
  {
    Ref<ClassFactory> f = factory();
    EXPECT_EQ(canUnload(), hr::kFalse);  // a factory is held
    f->lockServer(true);
  }
  EXPECT_EQ(canUnload(), hr::kFalse);  // the lock outlives the factory
  // The lock belongs to the server and not to one factory, so a fresh factory can undo it. That
  // temporary is gone at the end of the statement and does not affect the next query.
  factory()->lockServer(false);
  EXPECT_EQ(canUnload(), hr::kOk);
  dlclose(h);
}

TEST_F(Registered, FreeUnusedLibrariesUnloadsOnlyIdleLibraries) {
  Ref<Dispatch> obj = CreateObject(u"VornTest.Echo");
  Ref<Dispatch> second = CreateObject(u"VornTest.Echo");  // the library is loaded once
  ASSERT_TRUE(loaded(kServer));
  // The result is the number of libraries unloaded: 0 while either object lives, 1 once both are
  // gone, then 0 because nothing is left to unload.
  EXPECT_EQ(freeUnusedLibraries(), 0);
  EXPECT_TRUE(loaded(kServer));
  obj.reset();
  EXPECT_EQ(freeUnusedLibraries(), 0);
  second.reset();
  EXPECT_EQ(freeUnusedLibraries(), 1);
  EXPECT_FALSE(loaded(kServer));
  EXPECT_EQ(freeUnusedLibraries(), 0);

  obj = CreateObject(u"VornTest.Echo");  // loads again after an unload
  Variant arg(u"x");
  EXPECT_EQ(obj->call(u"Echo", std::span<Variant>(&arg, 1)).toStr(), u"x");
}

TEST_F(Registered, CreateObjectOnSeveralThreadsWhileIdleLibrariesAreFreed) {
  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  // Freeing without a pause lets an unload attempt fall at any moment of a creation, including the
  // time between loading the library and having a live object in it.
  std::thread unloader([&] {
    while (!done) freeUnusedLibraries();
  });
  std::vector<std::thread> workers;
  for (int t = 0; t < 6; ++t)
    workers.emplace_back([&, t] {
      for (int k = 0; k < 40; ++k) {
        try {
          // Calls alternate between ProgID and class id, and neighbouring threads take opposite
          // routes at the same k: thread 0 starts with the id, thread 1 with the ProgID. The
          // object dies at the end of each round, so the library can become idle again and again.
          Ref<Dispatch> obj = (k + t) % 2 ? CreateObject(u"VornTest.Echo") : CreateObject(kEchoId);
          Variant arg(fromUtf8(std::to_string(k)));
          if (obj->call(u"Echo", std::span<Variant>(&arg, 1)).toStr() != fromUtf8(std::to_string(k))) ++failures;
        } catch (...) {
          // An exception that left the thread function would end the whole process, so it is
          // counted instead.
          ++failures;
        }
      }
    });
  // The workers are joined before done is set, which keeps the unloader running for as long as
  // objects are being created.
  for (auto& w : workers) w.join();
  done = true;
  unloader.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace vorn::registry
