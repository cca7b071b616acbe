// INI files on disk through ReadIni and WriteIni: creation, failures,
// the read cache, concurrent writers and a writer killed mid-write.
#include <signal.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "func_fixture.h"
#include "ini_document.h"
#include "support/error_of.h"

namespace vorn::testing {
namespace {

using IniFileTest = FuncTest;

TEST_F(IniFileTest, WriteCreatesTheFileInTheCodePageWithCrLf) {
  EXPECT_TRUE(write(u"t:\\app.ini", u"vorn", u"title", u"販売管理"));
  EXPECT_TRUE(write(u"t:\\app.ini", u"vorn", u"cond", u"区分 = '削除'\r\n and x=1 "));
  EXPECT_EQ(slurp(dir / "app.ini"),
            "[vorn]\r\ntitle=" + text::toCodePage(u"販売管理") + "\r\ncond=%\"" +
                text::toCodePage(u"区分 = '削除'") + "%0D%0A and x=1 \"%\r\n");
  EXPECT_EQ(read(u"T:\\app.ini", u"VORN", u"Title"), u"販売管理");
  EXPECT_EQ(read(u"t:\\app.ini", u"vorn", u"cond", 0), u"区分 = '削除'\r\n and x=1 ");
}

TEST_F(IniFileTest, MissingFileSectionOrKeyReadsEmpty) {
  put(dir / "a.ini", "[s]\r\nk=v\r\n");
  EXPECT_EQ(read(u"t:\\none.ini", u"s", u"k"), u"");
  EXPECT_EQ(read(u"t:\\nofolder\\none.ini", u"s", u"k"), u"");
  EXPECT_EQ(read(u"t:\\a.ini", u"x", u"k"), u"");
  EXPECT_EQ(read(u"t:\\a.ini", u"s", u"x"), u"");
  EXPECT_EQ(read(u"", u"s", u"k"), u"");
  EXPECT_EQ(read(u"t:\\a.ini", u"s", u"k"), u"v");
}

TEST_F(IniFileTest, FailuresToStoreGiveFalseAndLeaveTheFile) {
  put(dir / "a.ini", "[s]\r\nk=v\r\n");
  EXPECT_FALSE(write(u"t:\\nofolder\\a.ini", u"s", u"k", u"v"));
  EXPECT_FALSE(std::filesystem::exists(dir / "nofolder"));
  EXPECT_FALSE(write(u"q:\\a.ini", u"s", u"k", u"v"));                // drive not in the table
  EXPECT_FALSE(write(u"t:\\a.ini", u"s", u"k", u"caf\u00e9"));        // not in the code page
  EXPECT_FALSE(write(u"t:\\a.ini", u"s", u"k", u"\U0001F600"));
  EXPECT_FALSE(write(u"t:\\a.ini", u"", u"k", u"v"));
  EXPECT_FALSE(write(u"t:\\a.ini", u"s", u"a=b", u"v"));
  EXPECT_FALSE(write(u"", u"s", u"k", u"v"));
  EXPECT_EQ(slurp(dir / "a.ini"), "[s]\r\nk=v\r\n");
  EXPECT_EQ(read(u"t:\\a.ini", u"s", u"k"), u"v");
}

TEST_F(IniFileTest, AReadOnlyFileIsNotRewritten) {
  // The file's own protection holds even for a writer the system would let
  // replace it (the folder is writable; root passes every permission check).
  put(dir / "ro.ini", "[s]\r\nk=v\r\n");
  ::chmod((dir / "ro.ini").c_str(), 0444);
  EXPECT_FALSE(write(u"t:\\ro.ini", u"s", u"k", u"changed"));
  EXPECT_FALSE(write(u"t:\\ro.ini", u"s", u"new", u"x"));
  EXPECT_EQ(slurp(dir / "ro.ini"), "[s]\r\nk=v\r\n");
  ::chmod((dir / "ro.ini").c_str(), 0644);
  EXPECT_TRUE(write(u"t:\\ro.ini", u"s", u"k", u"changed"));
}

TEST_F(IniFileTest, ReadErrorsOtherThanMissingRaise) {
  EXPECT_EQ(errorOf([&] { read(u"q:\\a.ini", u"s", u"k"); }), err::kPathNotFound);
  std::filesystem::create_directory(dir / "folder.ini");
  EXPECT_EQ(errorOf([&] { read(u"t:\\folder.ini", u"s", u"k"); }), err::kDeviceIo);
  if (::geteuid() != 0) {
    put(dir / "locked.ini", "[s]\r\nk=v\r\n");
    ::chmod((dir / "locked.ini").c_str(), 0);
    EXPECT_EQ(errorOf([&] { read(u"t:\\locked.ini", u"s", u"k"); }), err::kPermissionDenied);
  }
}

// Another process edits the file: in place, by rename and by delete. Cached
// files are watched (inotify on their folder) or, with watches off as where
// none can be set, checked by stat on every read; both see every edit at the
// next read.
class IniExternalEdit : public FuncTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    FuncTest::SetUp();
    if (!GetParam()) ::setenv("VORN_INI_WATCH", "0", 1);
    func::clearIniCache();
  }
  void TearDown() override {
    ::unsetenv("VORN_INI_WATCH");
    func::clearIniCache();
    FuncTest::TearDown();
  }
  // Runs `edit` in a child process and waits for it.
  static void inChild(const std::function<void()>& edit) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        edit();
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
};

TEST_P(IniExternalEdit, EveryEditIsSeenAtTheNextRead) {
  const auto file = dir / "a.ini";
  put(file, "[s]\r\nk=one\r\n");
  EXPECT_EQ(read(u"t:\\a.ini", u"s", u"k"), u"one");
  // In place, same size, same second: only the content tells.
  inChild([&] { put(file, "[s]\r\nk=two\r\n"); });
  EXPECT_EQ(read(u"t:\\a.ini", u"s", u"k"), u"two");
  EXPECT_EQ(read(u"t:\\a.ini", u"s", u"k"), u"two");

  // An old file edited with its modification time put back.
  timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), old, 0), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // the change time leaves the recent window
  EXPECT_EQ(read(u"t:\\a.ini", u"s", u"k"), u"two");
  inChild([&] {
    put(file, "[s]\r\nk=six\r\n");
    ::utimensat(AT_FDCWD, file.c_str(), old, 0);
  });
  EXPECT_EQ(read(u"t:\\a.ini", u"s", u"k"), u"six");
  // Replaced by rename (another inode).
  inChild([&] {
    put(dir / "b.ini", "[s]\r\nk=ten\r\n");
    std::filesystem::rename(dir / "b.ini", file);
  });
  EXPECT_EQ(read(u"t:\\a.ini", u"s", u"k"), u"ten");
  // A forked child reading the file takes none of the events this process
  // has still to see.
  inChild([&] { put(dir / "b.ini", "[s]\r\nk=new\r\n"); std::filesystem::rename(dir / "b.ini", file); });
  inChild([&] {
    if (read(u"t:\\a.ini", u"s", u"k") != u"new") throw std::runtime_error("child read");
  });
  EXPECT_EQ(read(u"t:\\a.ini", u"s", u"k"), u"new");
  inChild([&] { put(dir / "b.ini", "[s]\r\nk=ten\r\n"); std::filesystem::rename(dir / "b.ini", file); });
  EXPECT_EQ(read(u"t:\\a.ini", u"s", u"k"), u"ten");
  // An edit of another file in the folder leaves the cached one as it is.
  inChild([&] { put(dir / "other.ini", "[s]\r\nk=x\r\n"); });
  EXPECT_EQ(read(u"t:\\a.ini", u"s", u"k"), u"ten");
  inChild([&] { std::filesystem::remove(file); });
  EXPECT_EQ(read(u"t:\\a.ini", u"s", u"k"), u"");
  // Created again after the delete.
  inChild([&] { put(file, "[s]\r\nk=new\r\n"); });
  EXPECT_EQ(read(u"t:\\a.ini", u"s", u"k"), u"new");
  // The folder itself renamed away and another put in its place.
  const auto sub = dir / "sub";
  std::filesystem::create_directory(sub);
  put(sub / "c.ini", "[s]\r\nk=first\r\n");
  EXPECT_EQ(read(u"t:\\sub\\c.ini", u"s", u"k"), u"first");
  inChild([&] {
    std::filesystem::rename(sub, dir / "gone");
    std::filesystem::create_directory(sub);
    put(sub / "c.ini", "[s]\r\nk=second\r\n");
  });
  EXPECT_EQ(read(u"t:\\sub\\c.ini", u"s", u"k"), u"second");
}

INSTANTIATE_TEST_SUITE_P(WatchedOrByStat, IniExternalEdit, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "Watched" : "ByStat"; });

// The watch is re-armed only by the thread that first read a file; any
// other thread checks the descriptor itself, and each sees an edit at its
// next read, whichever reads first.
TEST_P(IniExternalEdit, EveryThreadSeesAnEditAtItsNextRead) {
  const auto file = dir / "a.ini";
  auto inThread = [&] {
    std::u16string got;
    std::thread([&] { got = read(u"t:\\a.ini", u"s", u"k"); }).join();
    return got;
  };
  put(file, "[s]\r\nk=one\r\n");
  EXPECT_EQ(read(u"t:\\a.ini", u"s", u"k"), u"one");
  EXPECT_EQ(inThread(), u"one");
  for (const char* v : {"two", "three"}) {
    inChild([&] { put(file, std::string("[s]\r\nk=") + v + "\r\n"); });
    EXPECT_EQ(inThread(), fromUtf8(v));
    EXPECT_EQ(read(u"t:\\a.ini", u"s", u"k"), fromUtf8(v));
  }
  inChild([&] { put(file, "[s]\r\nk=four\r\n"); });
  EXPECT_EQ(read(u"t:\\a.ini", u"s", u"k"), u"four");
  EXPECT_EQ(inThread(), u"four");
}

// Files whose folder cannot be watched while watches are on: a file reached
// through a symbolic link (its target's folder is elsewhere) and, where
// permissions hold (not as root), a folder that may not be listed. Both are
// checked by stat at every read and see every edit at once.
TEST_P(IniExternalEdit, FilesThatCannotBeWatchedAreCheckedByStat) {
  const auto target = dir / "target";
  std::filesystem::create_directory(target);
  put(target / "real.ini", "[s]\r\nk=one\r\n");
  std::filesystem::create_symlink(target / "real.ini", dir / "link.ini");
  EXPECT_EQ(read(u"t:\\link.ini", u"s", u"k"), u"one");
  inChild([&] { put(target / "real.ini", "[s]\r\nk=two\r\n"); });
  EXPECT_EQ(read(u"t:\\link.ini", u"s", u"k"), u"two");
  inChild([&] {
    put(target / "new.ini", "[s]\r\nk=three\r\n");
    std::filesystem::rename(target / "new.ini", target / "real.ini");
  });
  EXPECT_EQ(read(u"t:\\link.ini", u"s", u"k"), u"three");
  inChild([&] { std::filesystem::remove(target / "real.ini"); });
  EXPECT_EQ(read(u"t:\\link.ini", u"s", u"k"), u"");

  if (::geteuid() == 0) return;  // root may watch any folder
  const auto closed = dir / "closed";
  std::filesystem::create_directory(closed);
  put(closed / "c.ini", "[s]\r\nk=one\r\n");
  ASSERT_EQ(::chmod(closed.c_str(), 0311), 0);  // names reachable, the folder not readable
  int fd = ::inotify_init1(IN_CLOEXEC);
  EXPECT_LT(::inotify_add_watch(fd, closed.c_str(), IN_MODIFY), 0);
  ::close(fd);
  EXPECT_EQ(read(u"t:\\closed\\c.ini", u"s", u"k"), u"one");
  inChild([&] { put(closed / "c.ini", "[s]\r\nk=two\r\n"); });
  EXPECT_EQ(read(u"t:\\closed\\c.ini", u"s", u"k"), u"two");
  ::chmod(closed.c_str(), 0755);
}

TEST_F(IniFileTest, ConcurrentWritersInManyProcessesLoseNoKey) {
  constexpr int kProcs = 8, kKeys = 25;
  std::vector<pid_t> kids;
  for (int p = 0; p < kProcs; ++p) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failed = 0;
      for (int k = 0; k < kKeys; ++k) {
        std::u16string key = u"p" + fromUtf8(std::to_string(p)) + u"k" + fromUtf8(std::to_string(k));
        if (!write(u"t:\\shared.ini", k % 2 ? u"odd" : u"even", key, u"値 " + key + u" ")) ++failed;
      }
      ::_exit(failed);
    }
    kids.push_back(pid);
  }
  for (pid_t pid : kids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  func::clearIniCache();
  for (int p = 0; p < kProcs; ++p)
    for (int k = 0; k < kKeys; ++k) {
      std::u16string key = u"p" + fromUtf8(std::to_string(p)) + u"k" + fromUtf8(std::to_string(k));
      EXPECT_EQ(read(u"t:\\shared.ini", k % 2 ? u"odd" : u"even", key), u"値 " + key + u" ");
    }
}

TEST_F(IniFileTest, AKilledWriterLeavesTheOldOrTheNewFile) {
  std::string filler;
  for (int i = 0; i < 300; ++i) filler += "key" + std::to_string(i) + "=" + std::string(40, 'x') + "\r\n";
  put(dir / "k.ini", "[s]\r\ncount=0\r\n" + filler);
  for (int round = 0; round < 5; ++round) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 1;; ++i) write(u"t:\\k.ini", u"s", u"count", fromUtf8(std::to_string(i)));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30 + 17 * round));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    std::string bytes = slurp(dir / "k.ini");
    // "[s]", "count=<digits>", the filler untouched, then what the parent wrote.
    std::string tail = "\r\n" + filler + (round > 0 ? "\r\n[t]\r\nafter=ok\r\n" : "");
    ASSERT_TRUE(bytes.starts_with("[s]\r\ncount=")) << round;
    ASSERT_TRUE(bytes.ends_with(tail)) << round;
    std::string count = bytes.substr(11, bytes.size() - 11 - tail.size());
    EXPECT_FALSE(count.empty());
    EXPECT_EQ(count.find_first_not_of("0123456789"), std::string::npos) << count;
    EXPECT_EQ(func::IniDocument::parse(bytes).keyCount(), round > 0 ? 302u : 301u);
    // The next writer still gets the lock, stores, and removes the killed
    // writer's temporary file.
    EXPECT_TRUE(write(u"t:\\k.ini", u"t", u"after", u"ok"));
    EXPECT_EQ(read(u"t:\\k.ini", u"t", u"after"), u"ok");
    for (auto& e : std::filesystem::directory_iterator(dir))
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  }
}

TEST_F(IniFileTest, LateBoundCallsWriteBackAndConvert) {
  Variant stored = call(u"WriteIni", {Variant(u"t:\\lb.ini"), Variant(u"Sec"), Variant(u"Key"), Variant(u"a;b=c")});
  EXPECT_TRUE(stored.sameAs(Variant(vTrue)));
  Variant got = call(u"readini", {Variant(u"t:\\lb.ini"), Variant(u"SEC"), Variant(u"key"), Variant(int16_t(0))});
  EXPECT_TRUE(got.sameAs(Variant(u"a;b=c")));
  // A Boolean flag converts to the 16-bit argument.
  got = call(u"ReadIni", {Variant(u"t:\\lb.ini"), Variant(u"sec"), Variant(u"key"), Variant(vTrue)});
  EXPECT_TRUE(got.sameAs(Variant(u"a;b=c")));
  EXPECT_EQ(errorOf([&] { call(u"ReadIni", {Variant(u"t:\\lb.ini"), Variant(u"s")}); }), err::kWrongArgCount);
}

}  // namespace
}  // namespace vorn::testing
