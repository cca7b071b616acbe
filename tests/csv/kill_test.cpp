// kill -9 at random points of an export and of an import: the export's file
// name holds the old file or the whole new one, never a part; the import's
// input is whole under its own name or under the before-processing name.
// VORN_CSV_KILL_ROUNDS sets the number of kills of each (default 6).
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "csv_fixture.h"
#include "vorn/automation/ustring.h"
#include "vorn/rdo/rdo.h"

// Checks that SIGKILL at a random moment of an export or import leaves the user's data whole on
// disk. Each test first times one undisturbed run in a child process. It then repeats rounds that
// restore the starting files, kill a new child after a random delay within that time, and compare
// the files left behind byte for byte.
extern char** environ;

namespace vorn::testing {
namespace {

int rounds() {
  const char* v = std::getenv("VORN_CSV_KILL_ROUNDS");
  return v ? std::atoi(v) : 6;
}

class Kill : public CsvBase {
 protected:
  // The argument array starts with the program's own path and ends with a null pointer, as
  // posix_spawn requires. The caller must pass the pid to wait, or the child stays a zombie.
  pid_t spawn(const char* what) {
    std::string dir = dir_.string();
    const char* argv[] = {VORN_KILL_CHILD, what, dir.c_str(), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, VORN_KILL_CHILD, nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    return pid;
  }
  static int wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
  }
  // A whole run; its length in microseconds.
  int64_t completeRun(const char* what) {
    auto t0 = std::chrono::steady_clock::now();
    int status = wait(spawn(what));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
  }
  // The delay runs from 0 to span inclusive, so a kill may land before the child has opened a file
  // or after it has finished; the tests accept both.
  void killAtRandom(const char* what, int64_t span) {
    std::uniform_int_distribution<int64_t> at(0, span);
    pid_t pid = spawn(what);
    std::this_thread::sleep_for(std::chrono::microseconds(at(rng_)));
    ::kill(pid, SIGKILL);
    // Waiting until the child is gone means the files can no longer change while the test reads
    // them.
    wait(pid);
  }
  std::mt19937_64 rng_{std::random_device{}()};
};

TEST_F(Kill, AnExportKilledAnywhereLeavesTheOldFileOrTheWholeNewOne) {
  {
    Ref<Dispatch> cn = rdo::openConnection(u"SQLITE=" + pathOf(dir_ / "big.db") + u";Create=Yes");
    std::vector<Variant> a{Variant(u"CREATE TABLE t (id INTEGER, name VARCHAR(40), qty INTEGER)")};
    cn->call(u"Execute", a);
    // The WHERE tests the previous i, so the last row made is 60000, with qty 420000.
    a = {Variant(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
                 u"INSERT INTO t SELECT i, '山田商事 支店 ' || i, i * 7 FROM n")};
    cn->call(u"Execute", a);
    cn->call(u"Close");
  }
  int64_t span = completeRun("export");
  const std::string whole = readBytes(dir_ / "out.csv");
  // A large file takes long enough to write that random kills can fall in the middle of it.
  ASSERT_GT(whole.size(), 1000000u);
  const std::string old = "the user's earlier file\r\n";
  for (int r = 0; r < rounds(); ++r) {
    // An earlier round may have left the new file here, so the old content is put back each time.
    writeBytes(dir_ / "out.csv", old);
    killAtRandom("export", span);
    std::string now = readBytes(dir_ / "out.csv");
    EXPECT_TRUE(now == old || now == whole) << "round " << r << ": " << now.size() << " bytes";
  }
}

TEST_F(Kill, AnImportKilledAnywhereKeepsEveryByteOfTheInput) {
  std::string input = cp(u"\"処理\",\"コード\",\"名前\"") + "\r\n";
  for (int i = 0; i < 60000; ++i) input += cp(u"追加,\"K" + fromUtf8(std::to_string(i)) + u"\",\"名前, その" + fromUtf8(std::to_string(i)) + u"\"\r\n");
  const std::filesystem::path in = dir_ / "in.csv", copy = dir_ / "~処理前_in.csv";
  writeBytes(in, input);
  int64_t span = completeRun("import");
  ASSERT_EQ(readBytes(copy), input);
  for (int r = 0; r < rounds(); ++r) {
    // The copy's presence decides which file is checked below, so one left by the run before would
    // hide a damaged in.csv.
    std::filesystem::remove(copy);
    writeBytes(in, input);
    killAtRandom("import", span);
    if (std::filesystem::exists(copy)) {
      EXPECT_EQ(readBytes(copy), input) << "round " << r;
    } else {
      EXPECT_EQ(readBytes(in), input) << "round " << r;
    }
  }
}

}  // namespace
}  // namespace vorn::testing
