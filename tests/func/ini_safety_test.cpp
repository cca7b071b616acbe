// INI files that other programs made or that writers fought over: encodings
// told by a byte-order mark, names the code page writes as other
// characters, one file under two names, killed and failing writers, and
// files too large to hold.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "func_fixture.h"
#include "ini_document.h"
#include "support/error_of.h"
#include "vorn/automation/error.h"
#include "vorn/automation/file_replace.h"

namespace vorn::testing {
namespace {

using IniSafetyTest = FuncTest;

std::string utf16(std::u16string_view s, bool le) {
  std::string out;
  for (char16_t c : s) {
    char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    out += le ? lo : hi;
    out += le ? hi : lo;
  }
  return out;
}

// A file with a mark is read in its encoding and written in it, the mark
// and every other line kept.
TEST_F(IniSafetyTest, FilesWithAByteOrderMarkKeepTheirEncoding) {
  struct Case {
    const char* name;
    std::string mark;
    std::string (*encode)(std::u16string_view);
  } table[] = {
      {"utf-16le", "\xFF\xFE", [](std::u16string_view s) { return utf16(s, true); }},
      {"utf-16be", "\xFE\xFF", [](std::u16string_view s) { return utf16(s, false); }},
      {"utf-8", "\xEF\xBB\xBF", [](std::u16string_view s) { return text::toUtf8Bytes(s); }},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.name);
    const std::u16string before = u"[s]\r\nk=v\r\n; 注釈 é\r\nother=値\r\n";
    put(dir / "bom.ini", c.mark + c.encode(before));
    EXPECT_EQ(read(u"t:\\bom.ini", u"s", u"k"), u"v");
    EXPECT_EQ(read(u"t:\\bom.ini", u"s", u"other"), u"値");
    ASSERT_TRUE(write(u"t:\\bom.ini", u"s", u"k", u"新しい値"));
    ASSERT_TRUE(write(u"t:\\bom.ini", u"s", u"added", u"café"));  // not in the code page, but in the file's encoding
    ASSERT_TRUE(write(u"t:\\bom.ini", u"t", u"cond", u"a\r\nb"));
    EXPECT_EQ(slurp(dir / "bom.ini"),
              c.mark + c.encode(u"[s]\r\nk=新しい値\r\n; 注釈 é\r\nother=値\r\nadded=café\r\n\r\n[t]\r\n"
                                u"cond=%\"a%0D%0Ab\"%\r\n"));
    func::clearIniCache();
    EXPECT_EQ(read(u"t:\\bom.ini", u"s", u"added"), u"café");
    EXPECT_EQ(read(u"t:\\bom.ini", u"t", u"cond"), u"a\r\nb");
  }
  // A UTF-16 file cut in the middle of a character is refused, unchanged.
  std::string odd = "\xFF\xFE" + utf16(u"[s]\r\nk=v\r\n", true) + "x";
  put(dir / "odd.ini", odd);
  EXPECT_FALSE(write(u"t:\\odd.ini", u"s", u"k", u"w"));
  EXPECT_EQ(slurp(dir / "odd.ini"), odd);
  EXPECT_EQ(read(u"t:\\odd.ini", u"s", u"k"), u"v");
}

// The seven characters the code page writes as their full-width twins are
// found again by the text they were written from, and by the twins.
TEST_F(IniSafetyTest, NamesAreComparedAsTheyAreWritten) {
  const std::u16string variants = u"\u301C\u2016\u2212\u00A2\u00A3\u00AC\u2014";
  const std::u16string twins = u"\uFF5E\u2225\uFF0D\uFFE0\uFFE1\uFFE2\u2015";
  for (size_t k = 0; k < variants.size(); ++k) {
    SCOPED_TRACE(k);
    std::u16string section = u"区間" + variants.substr(k, 1), key = u"a" + variants.substr(k, 1) + u"b";
    ASSERT_TRUE(write(u"t:\\names.ini", section, key, u"one"));
    ASSERT_TRUE(write(u"t:\\names.ini", section, key, u"two"));
    EXPECT_EQ(read(u"t:\\names.ini", section, key), u"two");
    EXPECT_EQ(read(u"t:\\names.ini", u"区間" + twins.substr(k, 1), u"a" + twins.substr(k, 1) + u"b"), u"two");
  }
  // One header and one key line each: nothing was appended twice.
  EXPECT_EQ(func::IniDocument::parse(slurp(dir / "names.ini")).keyCount(), variants.size());
  std::string bytes = slurp(dir / "names.ini");
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '['), static_cast<ptrdiff_t>(variants.size()));
}

// Writers through a link and through the file itself share one lock.
TEST_F(IniSafetyTest, TwoNamesOfOneFileLoseNoWrite) {
  std::filesystem::create_symlink("real.ini", dir / "link.ini");
  constexpr int kThreadsPerName = 4, kKeys = 40;
  std::atomic<int> acknowledged{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2 * kThreadsPerName; ++t) {
    threads.emplace_back([&, t] {
      Ref<VornFuncImpl> mine = make<VornFuncImpl>();
      std::u16string file = t % 2 ? u"t:\\link.ini" : u"t:\\real.ini";
      for (int k = 0; k < kKeys; ++k) {
        std::u16string section = u"s", key = u"t" + fromUtf8(std::to_string(t)) + u"k" + fromUtf8(std::to_string(k));
        std::u16string value = key;
        if (mine->WriteIni(file, section, key, value)) ++acknowledged;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(acknowledged.load(), 2 * kThreadsPerName * kKeys);
  func::clearIniCache();
  for (int t = 0; t < 2 * kThreadsPerName; ++t)
    for (int k = 0; k < kKeys; ++k) {
      std::u16string key = u"t" + fromUtf8(std::to_string(t)) + u"k" + fromUtf8(std::to_string(k));
      EXPECT_EQ(read(u"t:\\link.ini", u"s", key), key);
    }
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
  EXPECT_TRUE(std::filesystem::exists(dir / "real.ini.lock"));
  EXPECT_FALSE(std::filesystem::exists(dir / "link.ini.lock"));
}

size_t temporaries(const std::filesystem::path& dir) {
  size_t n = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) n += e.path().filename().string().find(".tmp-") != std::string::npos;
  return n;
}

ReplaceStep faultStep;
bool faultKills;
void fault(ReplaceStep s) {
  if (s != faultStep) return;
  if (faultKills) ::raise(SIGKILL);  // a writer killed at this step
  raiseFileError(ENOSPC, "disk");    // the disk full at this step
}

// A writer killed (kill -9) or failing at each step of the replace leaves
// the old file or the new one; a killed writer's temporary file is removed
// by the next writer.
TEST_F(IniSafetyTest, KilledAndFailingWritersAtEachStep) {
  struct Case {
    ReplaceStep step;
    bool kill;
    bool stored;      // the new value is in the file afterwards
    bool temporary;   // a temporary file is left behind
  } table[] = {
      {ReplaceStep::TemporaryCreated, true, false, true},
      {ReplaceStep::Written, true, false, true},
      {ReplaceStep::Flushed, true, false, true},
      {ReplaceStep::Renamed, true, true, false},
      {ReplaceStep::Written, false, false, false},
      {ReplaceStep::Flushed, false, false, false},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(static_cast<int>(c.step) * 10 + c.kill);
    put(dir / "f.ini", "[s]\r\nk=old\r\n");
    func::clearIniCache();
    faultStep = c.step;
    faultKills = c.kill;
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setReplaceFault(fault);
      bool ok = write(u"t:\\f.ini", u"s", u"k", u"new");
      ::_exit(ok ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (c.kill) EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    else EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);  // false: not stored
    EXPECT_EQ(slurp(dir / "f.ini"), c.stored ? "[s]\r\nk=new\r\n" : "[s]\r\nk=old\r\n");
    EXPECT_EQ(temporaries(dir), c.temporary ? 1u : 0u);
    // The next writer takes the lock, removes what the dead one left, stores.
    EXPECT_TRUE(write(u"t:\\f.ini", u"s", u"after", u"ok"));
    EXPECT_EQ(temporaries(dir), 0u);
    EXPECT_EQ(read(u"t:\\f.ini", u"s", u"k"), c.stored ? u"new" : u"old");
  }
}

// A temporary file of a writer that still runs is left alone.
TEST_F(IniSafetyTest, TemporariesOfLiveWritersStay) {
  put(dir / "f.ini", "[s]\r\n");
  put(dir / (".f.ini.tmp-" + std::to_string(::getpid()) + "-0-1"), "mine");
  put(dir / ".f.ini.tmp-1-0-1", "init's");  // process 1 always runs
  put(dir / ".other.ini.tmp-999999999-0-1", "another file's");
  EXPECT_TRUE(write(u"t:\\f.ini", u"s", u"k", u"v"));
  EXPECT_EQ(temporaries(dir), 3u);
}

TEST_F(IniSafetyTest, FilesAboveTheSizeLimitAreRefused) {
  std::string big = "[s]\r\nk=v\r\n" + std::string(func::kMaxIniBytes, ';');
  put(dir / "big.ini", big);
  AutomationError e{0, u""};
  try {
    read(u"t:\\big.ini", u"s", u"k");
  } catch (const AutomationError& x) {
    e = x;
  }
  EXPECT_EQ(e.number(), err::kOutOfMemory);
  EXPECT_NE(toUtf8(e.description()).find("big.ini"), std::string::npos) << toUtf8(e.description());
  EXPECT_FALSE(write(u"t:\\big.ini", u"s", u"k", u"w"));
  EXPECT_EQ(slurp(dir / "big.ini").size(), big.size());
  // Nor may a value make a file grow past it.
  put(dir / "near.ini", "[s]\r\n" + std::string(func::kMaxIniBytes - 100, ';'));
  EXPECT_FALSE(write(u"t:\\near.ini", u"s", u"k", std::u16string(200, u'x')));
  EXPECT_TRUE(write(u"t:\\near.ini", u"s", u"k", u"short"));
}

// Hostile files take memory in proportion to their bytes.
TEST_F(IniSafetyTest, MemoryFollowsTheFilesBytes) {
  struct Case {
    const char* name;
    std::string line;
    size_t perByte;
  } table[] = {
      {"bare CRs", "\r", 2},
      {"blank lines", "\r\n", 2},
      {"one key again and again", "a=\r", 6},
      {"empty sections", "[]\r", 6},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.name);
    std::string bytes;
    while (bytes.size() < (1u << 20)) bytes += c.line;
    func::IniDocument doc = func::IniDocument::parse(bytes);
    EXPECT_LE(doc.memoryUse(), c.perByte * bytes.size());
  }
  std::string keys;
  for (int i = 0; keys.size() < (1u << 20); ++i) keys += "k" + std::to_string(i) + "=\r\n";
  func::IniDocument doc = func::IniDocument::parse(keys);
  EXPECT_LE(doc.memoryUse(), 5 * keys.size());
  EXPECT_EQ(doc.get(u"", u"k1000", false), u"");
}

}  // namespace
}  // namespace vorn::testing
