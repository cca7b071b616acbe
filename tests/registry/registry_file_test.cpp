// Class entries and settings in the registration file: location, format,
// rewrites that keep what the file holds, the read cache, and concurrent
// writers in several processes.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/registry/registration_file.h"
#include "temp_registry.h"
#include "vorn/automation/error.h"
#include "vorn/automation/ustring.h"

namespace vorn::registry {
namespace {

using testing::TempRegistry;

// Builds an entry whose class id depends on n alone: n = 1 gives
// {00000001-1111-2222-0102-030405060708}. Two entries with the same n are therefore the same
// class, whatever their ProgIDs, and tests call it with an empty ProgID just to get the id.
ClassEntry entry(const std::string& progId, uint32_t n, const std::string& lib = "/opt/vorn/lib/libx.so") {
  ClassEntry e;
  e.progId = fromUtf8(progId);
  e.clsid = Guid(VornGuid{n, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}});
  e.library = lib;
  e.typeLib = u"VornX";
  e.version = "2.00";
  return e;
}

// Returns the number of the AutomationError that fn throws, or 0 when it throws nothing, so a call
// that should be refused but succeeds fails the comparison.
int32_t errorNumber(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const AutomationError& e) {
    return e.number();
  }
  return 0;
}

TEST(RegistrationFileLocation, DefaultComesFromThePasswordDatabaseNotTheEnvironment) {
  const passwd* pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  const auto expected = std::filesystem::path(pw->pw_dir) / ".config/vorn/components.ini";
  // The value is copied into a string before setenv runs, because the pointer from getenv need not
  // stay valid after the variable changes.
  std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", "/nonexistent-home-for-test", 1);
  EXPECT_EQ(defaultRegistrationFile(), expected);
  // An empty path takes back the explicit setting, so registrationFile falls through to the
  // default.
  setRegistrationFile({});
  EXPECT_EQ(registrationFile(), expected);
  ::setenv("HOME", oldHome.c_str(), 1);
}

// VORN_REGISTRY names the file instead of the user's (an explicit setting
// still wins), and the system layer is read after it: its classes and
// settings serve where the first file has none, and writes never go there.
TEST_F(TempRegistry, EnvironmentFileAndTheSystemLayer) {
  const auto system = dir_ / "etc" / "components.ini";
  // Writes go to the file selected here, so the system layer is filled by making it the ordinary
  // file for a moment.
  setRegistrationFile(system);
  writeClass(entry("VornX.SystemCls", 1, "/usr/lib/libsys.so.2"));
  writeClass(entry("VornX.BothCls", 2, "/usr/lib/libsys.so.2"));
  writeSetting("settings", "codepage", "932");
  writeSetting("settings", "shared", "from-system");

  // The explicit setting has to go first, since it would win over VORN_REGISTRY.
  setRegistrationFile({});
  ::setenv("VORN_REGISTRY", (dir_ / "env.ini").c_str(), 1);
  ::setenv("VORN_SYSTEM_REGISTRY", system.c_str(), 1);
  EXPECT_EQ(registrationFile(), dir_ / "env.ini");
  EXPECT_EQ(systemRegistrationFile(), system);
  writeClass(entry("VornX.BothCls", 2, "/home/u/lib/libmine.so.2"));
  writeSetting("settings", "codepage", "65001");

  EXPECT_EQ(findClass(u"VornX.SystemCls")->library, "/usr/lib/libsys.so.2");
  EXPECT_EQ(findClass(u"vornx.bothcls")->library, "/home/u/lib/libmine.so.2");  // the first file wins
  // Three entries exist in the two files, but VornX.BothCls stands in both and counts once.
  EXPECT_EQ(classes().size(), 2u);
  EXPECT_EQ(setting("settings", "codepage"), "65001");
  EXPECT_EQ(setting("settings", "shared"), "from-system");
  // The layers are merged key by key: codepage comes from the first file and shared from the
  // system file, although both files have a [settings] section.
  EXPECT_EQ(settings("settings").size(), 2u);
  removeClass(entry("VornX.SystemCls", 1).clsid);  // the system file is not written
  EXPECT_TRUE(findClass(u"VornX.SystemCls"));

  setRegistrationFile(dir_ / "explicit.ini");
  EXPECT_EQ(registrationFile(), dir_ / "explicit.ini");
  // The explicit file does not exist yet, so nothing in it hides the system entry, and the library
  // is the one from the system layer again.
  EXPECT_EQ(findClass(u"VornX.BothCls")->library, "/usr/lib/libsys.so.2");
  ::unsetenv("VORN_REGISTRY");
  ::unsetenv("VORN_SYSTEM_REGISTRY");
}

TEST_F(TempRegistry, RelativeOverrideIsFixedAtTheTimeItIsSet) {
  auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  // The path is made absolute against the current folder and its ".." is resolved by text, as
  // "sub" does not exist. The old folder is restored before the check, so a path resolved at the
  // time of use would come out different.
  setRegistrationFile("sub/../reg.ini");
  std::filesystem::current_path(cwd);
  EXPECT_EQ(registrationFile(), dir_ / "reg.ini");
}

TEST_F(TempRegistry, MissingFileReadsEmptyAndFirstWriteCreatesItsFolder) {
  setRegistrationFile(dir_ / "a" / "b" / "components.ini");
  // A missing file is no error for a reader: it gives no classes and no settings.
  EXPECT_TRUE(classes().empty());
  EXPECT_FALSE(setting("settings", "codepage"));
  writeClass(entry("VornX.XCls", 1));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "a" / "b" / "components.ini"));
  EXPECT_EQ(classes().size(), 1u);
}

TEST_F(TempRegistry, WriteFindAndRemoveClasses) {
  writeClass(entry("VornX.XCls", 1));
  writeClass(entry("VornY.YCls", 2, "/opt/vorn/lib/liby.so"));
  // The keys come in a fixed order, with one blank line between sections and none after the last.
  // The eight id bytes 1 to 8 show up as 0102 and 030405060708.
  EXPECT_EQ(fileText(),
            "[VornX.XCls]\n"
            "clsid={00000001-1111-2222-0102-030405060708}\n"
            "library=/opt/vorn/lib/libx.so\n"
            "typelib=VornX\n"
            "version=2.00\n"
            "\n"
            "[VornY.YCls]\n"
            "clsid={00000002-1111-2222-0102-030405060708}\n"
            "library=/opt/vorn/lib/liby.so\n"
            "typelib=VornX\n"
            "version=2.00\n");

  auto y = findClass(u"vorny.ycls");  // ProgIDs match without regard to case
  ASSERT_TRUE(y);
  EXPECT_EQ(y->progId, u"VornY.YCls");
  EXPECT_EQ(y->library, "/opt/vorn/lib/liby.so");
  EXPECT_EQ(y->typeLib, u"VornX");
  EXPECT_EQ(y->version, "2.00");
  // The ProgID is left empty because the search goes by class id alone.
  auto byId = findClass(entry("", 2).clsid);
  ASSERT_TRUE(byId);
  EXPECT_EQ(byId->progId, u"VornY.YCls");

  removeClass(entry("", 1).clsid);
  ASSERT_EQ(classes().size(), 1u);
  EXPECT_EQ(classes()[0].progId, u"VornY.YCls");
  EXPECT_FALSE(findClass(u"VornX.XCls"));
  removeClass(entry("", 99).clsid);  // removing what is not there changes nothing
  EXPECT_EQ(classes().size(), 1u);
}

TEST_F(TempRegistry, ReRegisteringKeepsHandWrittenLinesAndOneProgIdPerClassId) {
  writeText("; installed by the operator\n"
            "[VornX.XCls]\n"
            "clsid={00000001-1111-2222-0102-030405060708}\n"
            "library=/old/libx.so\n"
            "owner=ops ; who to ask\n"
            "\n"
            "[VornOld.Name]\n"
            "clsid={00000002-1111-2222-0102-030405060708}\n"
            "library=/old/liby.so\n"
            "\n"
            "[settings]\n"
            "; the system code page\n"
            "codepage=932\n");
  // The section exists, so its library line is replaced where it stands. The missing typelib and
  // version go after owner=, its last entry, and the owner line itself stays.
  writeClass(entry("VornX.XCls", 1, "/new/libx.so"));
  // Class id 2 belongs to [VornOld.Name], so that section is removed together with the blank line
  // after it, and the new one goes to the end of the file, behind [settings]. Keeping both would
  // leave two ProgIDs for one id.
  writeClass(entry("VornNew.Name", 2));  // the same class id under a new ProgID
  EXPECT_EQ(fileText(),
            "; installed by the operator\n"
            "[VornX.XCls]\n"
            "clsid={00000001-1111-2222-0102-030405060708}\n"
            "library=/new/libx.so\n"
            "owner=ops ; who to ask\n"
            "typelib=VornX\n"
            "version=2.00\n"
            "\n"
            "[settings]\n"
            "; the system code page\n"
            "codepage=932\n"
            "\n"
            "[VornNew.Name]\n"
            "clsid={00000002-1111-2222-0102-030405060708}\n"
            "library=/opt/vorn/lib/libx.so\n"
            "typelib=VornX\n"
            "version=2.00\n");
}

TEST_F(TempRegistry, SectionsThatAreNoClassesAreNotListed) {
  // The first three sections fail for different reasons: a reserved name, even with a valid clsid,
  // no clsid at all, and a clsid that does not parse. The last one is a class, although it has
  // neither typelib nor version.
  writeText("[settings]\nclsid={00000001-1111-2222-0102-030405060708}\n"
            "[NoId.Cls]\nlibrary=/x.so\n"
            "[BadId.Cls]\nclsid=not-a-guid\n"
            "[Rel.Cls]\nclsid={00000003-1111-2222-0102-030405060708}\nlibrary=lib/librel.so\n");
  auto all = classes();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].progId, u"Rel.Cls");
  EXPECT_EQ(all[0].library, dir_ / "lib/librel.so");  // relative to the registration file
  EXPECT_FALSE(findClass(u"settings"));
  EXPECT_FALSE(findClass(u"BadId.Cls"));
}

TEST_F(TempRegistry, InvalidClassEntriesAreRefused) {
  // These names would not work as a section header of a class: empty, with a blank, a semicolon or
  // brackets, or equal to a reserved section. "Drives" shows that the reserved names match without
  // regard to case.
  for (const char* bad : {"", "has space", "Semi;colon", "[x]", "settings", "Drives"}) {
    EXPECT_EQ(errorNumber([&] { writeClass(entry(bad, 1)); }), err::kInvalidProcedureCall) << bad;
  }
  // A line break inside a value would turn its rest into a separate line when the file is read
  // again.
  EXPECT_EQ(errorNumber([&] { writeClass(entry("VornX.XCls", 1, "/a\nb.so")); }), err::kInvalidProcedureCall);
  // The checks come before any writing, so a refused entry does not even create the file.
  EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(TempRegistry, SettingsReadAndWriteKeepComments) {
  writeText("; drive table of the site\n"
            "[drives]\n"
            "c = /srv/vorn/c   ; not a comment: values run to the line end\n"
            "; d is mounted later\n"
            "[settings]\n"
            "codepage=932\n"
            "extra=kept\n");
  EXPECT_EQ(setting("settings", "CodePage"), "932");
  EXPECT_EQ(setting("drives", "c"), "/srv/vorn/c   ; not a comment: values run to the line end");
  writeSetting("drives", "d", "/srv/vorn/d");
  // The blanks around the value are dropped on writing, which matches what a reader would get
  // back.
  writeSetting("settings", "codepage", "  65001 ");
  // The new d goes right after c, the last entry of [drives], and so before the comment that
  // follows it. The c line keeps its own spacing because it was not written.
  EXPECT_EQ(fileText(),
            "; drive table of the site\n"
            "[drives]\n"
            "c = /srv/vorn/c   ; not a comment: values run to the line end\n"
            "d=/srv/vorn/d\n"
            "; d is mounted later\n"
            "[settings]\n"
            "codepage=65001\n"
            "extra=kept\n");
  using E = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(settings("drives"), (E{{"c", "/srv/vorn/c   ; not a comment: values run to the line end"},
                                   {"d", "/srv/vorn/d"}}));
}

TEST_F(TempRegistry, WriteSettingRefusesWhatCannotBeReadBack) {
  struct Case { const char* section; const char* key; const char* value; };
  // The first two rows name sections that settings may not use, one of them a class. The others
  // would read back differently: "a=b" would become key a with value "b=v", " k" would lose its
  // blank, ";k" would be a comment, and the line break would split the value.
  for (const Case& c : {Case{"VornX.XCls", "library", "/evil.so"}, Case{"other", "k", "v"},
                        Case{"settings", "", "v"}, Case{"settings", "a=b", "v"}, Case{"settings", " k", "v"},
                        Case{"settings", ";k", "v"}, Case{"settings", "k", "two\nlines"}}) {
    EXPECT_EQ(errorNumber([&] { writeSetting(c.section, c.key, c.value); }), err::kInvalidProcedureCall)
        << c.section << " " << c.key;
  }
  EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(TempRegistry, UnreadableFileFailsWithAFileErrorNamingIt) {
  std::filesystem::create_directories(file_);  // a folder where the file should be
  try {
    classes();
    FAIL() << "no error";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), err::kPathFileAccess);
    EXPECT_NE(toUtf8(e.description()).find(file_.string()), std::string::npos) << e.what();
  }
  // A writer reports the same error as a reader and does not put a file in place of the folder.
  EXPECT_EQ(errorNumber([] { writeSetting("settings", "codepage", "932"); }), err::kPathFileAccess);
}

TEST_F(TempRegistry, WritesKeepTheModeAndLeaveNoTemporaryFiles) {
  // The first write creates the file, so that there is a mode to change by hand and to keep on the
  // next write.
  writeSetting("settings", "codepage", "932");
  ::chmod(file_.c_str(), 0640);
  writeClass(entry("VornX.XCls", 1));
  struct stat st{};
  ASSERT_EQ(::stat(file_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  // The lock file stays beside the registration file after a write. Any further name in the folder
  // would be a leftover of the rewrite.
  EXPECT_EQ(names, (std::vector<std::string>{"components.ini", "components.ini.lock"}));
}

TEST_F(TempRegistry, WritingThroughASymlinkReplacesItsTarget) {
  std::filesystem::create_directories(dir_ / "real");
  // The target does not exist yet, so the link dangles until the first write creates the file
  // behind it.
  std::filesystem::create_symlink(dir_ / "real" / "components.ini", dir_ / "link.ini");
  setRegistrationFile(dir_ / "link.ini");
  writeSetting("settings", "codepage", "932");
  // Replacing the file under the link's own name would turn the link into a plain file and leave
  // the real one unwritten.
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link.ini"));
  EXPECT_EQ(setting("settings", "codepage"), "932");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "real" / "components.ini"));
}

// Sets the file's times back, so that its parse counts as settled.
void age(const std::filesystem::path& p) {
  timespec old[2];
  clock_gettime(CLOCK_REALTIME, &old[0]);
  // A minute back is enough for the file not to count as changed just now. Access and modification
  // time get the same value.
  old[0].tv_sec -= 60;
  old[1] = old[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), old, 0), 0);
}

TEST_F(TempRegistry, UnchangedSettledFileIsParsedOnce) {
  writeClass(entry("VornX.XCls", 1));
  age(file_);
  // This read fills the cache, which works because the file was aged first. The counter is taken
  // after it, so the twenty lookups below must not add a single parse.
  classes();
  uint64_t before = detail::registrationFileParses();
  for (int k = 0; k < 20; ++k) ASSERT_TRUE(findClass(u"VornX.XCls"));
  EXPECT_EQ(detail::registrationFileParses(), before);

  // Another writer replaces the file: the next lookup sees the new text.
  std::filesystem::path other = dir_ / "replacement";
  { std::ofstream(other) << "[VornZ.ZCls]\nclsid={00000009-1111-2222-0102-030405060708}\n"; }
  // The replacement is aged too, so the new text must be noticed without the help of a recent
  // modification time.
  age(other);
  std::filesystem::rename(other, file_);
  EXPECT_FALSE(findClass(u"VornX.XCls"));
  EXPECT_TRUE(findClass(u"VornZ.ZCls"));
}

TEST_F(TempRegistry, InPlaceEditKeepingSizeInodeAndMtimeIsSeen) {
  // A hand edit right after a read, within the same timestamp tick, must
  // still be seen: a parse of a file changed just now is not cached.
  writeText("[settings]\ncodepage=932\n");
  // This read is the one that could leave a stale "932" in the cache.
  EXPECT_EQ(setting("settings", "codepage"), "932");
  struct stat st{};
  ASSERT_EQ(::stat(file_.c_str(), &st), 0);
  {
    // Opening for both input and output keeps the existing file and does not empty it, so the
    // inode stays the same.
    std::fstream f(file_, std::ios::in | std::ios::out | std::ios::binary);
    // The offset is 20, 11 bytes for the header line and 9 for "codepage=". Writing "437" over
    // "932" there leaves the size unchanged.
    f.seekp(static_cast<std::streamoff>(std::string("[settings]\ncodepage=").size()));
    f << "437";
  }
  // Putting back the exact times from before the edit leaves size, inode and modification time all
  // equal, so a comparison of those three could not tell the two texts apart.
  timespec same[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, file_.c_str(), same, 0), 0);
  EXPECT_EQ(setting("settings", "codepage"), "437");
}

TEST_F(TempRegistry, ConcurrentWritersInSeveralProcessesLoseNothing) {
  constexpr int kProcesses = 6;
  constexpr int kClassesEach = 12;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    // The children are forked before the reader thread starts, so none of them begins as a copy of
    // a process with that thread running.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child ends with _exit at the close of this block. Returning from the test instead would
    // run the fixture's TearDown in the child and delete the folder that the other processes still
    // use.
    if (pid == 0) {
      int rc = 0;
      try {
        for (int k = 0; k < kClassesEach; ++k) {
          // Gives each class an id of its own: process 2 with k = 5 uses 206. As k stays below 12,
          // the ranges of two processes do not meet.
          auto n = static_cast<uint32_t>(p * 100 + k + 1);
          writeClass(entry("Vorn.P" + std::to_string(p) + "C" + std::to_string(k), n));
          // True for k = 0, 4 and 8, so each process adds three drives, and settings and classes
          // are written in turn to the same file.
          if (k % 4 == 0) writeSetting("drives", "p" + std::to_string(p) + "k" + std::to_string(k), "/srv");
        }
      } catch (...) {
        rc = 1;
      }
      ::_exit(rc);
    }
    children.push_back(pid);
  }

  // Meanwhile, a reader without a lock sees only whole files: every class it
  // finds carries all of its keys.
  std::atomic<bool> done{false};
  std::atomic<int> partial{0};
  std::atomic<int> failures{0};
  std::thread reader([&] {
    while (!done) {
      try {
        for (const ClassEntry& e : classes())
          if (e.library.empty() || e.version != "2.00" || e.typeLib != u"VornX") ++partial;
      } catch (...) {
        // A read that fails in the middle of a replacement is counted here, as an exception
        // leaving the thread would end the process.
        ++failures;
      }
    }
  });
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child that was killed by a signal fails the first condition, one that caught an exception
    // fails the second with exit status 1.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // The reader stops after the last child has been collected, so it reads during the whole time of
  // writing.
  done = true;
  reader.join();
  EXPECT_EQ(partial.load(), 0);
  EXPECT_EQ(failures.load(), 0);

  // 6 processes with 12 classes each make 72. If two writers started from the same old text, the
  // later one would wipe out the other's entry and the count would fall short.
  EXPECT_EQ(classes().size(), static_cast<size_t>(kProcesses * kClassesEach));
  for (int p = 0; p < kProcesses; ++p)
    for (int k = 0; k < kClassesEach; ++k) {
      auto e = findClass(fromUtf8("Vorn.P" + std::to_string(p) + "C" + std::to_string(k)));
      ASSERT_TRUE(e) << p << " " << k;
      // The id is computed again from p and k, which shows that no entry ended up with the data of
      // another.
      EXPECT_EQ(e->clsid, entry("", static_cast<uint32_t>(p * 100 + k + 1)).clsid);
    }
  // Three drives from each of six processes make 18, so settings must survive the class writes of
  // other processes as well.
  EXPECT_EQ(settings("drives").size(), static_cast<size_t>(kProcesses * 3));
}

}  // namespace
}  // namespace vorn::registry
