// Text files: line ends when reading, CR LF when writing, append, lost
// characters, file errors and the atomic replacement.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/error_of.h"
#include "vorn/automation/error.h"
#include "vorn/text/text_file.h"

namespace vorn::text {
namespace {

using vorn::testing::errorOf;
namespace fs = std::filesystem;

// Each test works in an empty folder of its own and starts in code page 932, on which the expected
// bytes rest, such as 82 A0 for あ.
class TextFile : public ::testing::Test {
 protected:
  void SetUp() override {
    setCodePage(932);
    dir_ = fs::temp_directory_path() / ("vorn-textfile-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was cut short may have left a folder of the same name, and its files would spoil
    // the checks that count entries.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    // The code page is not part of the fixture, so a test that switches it, as the UTF-8 one does,
    // must not pass its choice on to the next.
    setCodePage(932);
  }
  fs::path put(const std::string& name, const std::string& bytes) {
    fs::path p = dir_ / name;
    // Binary mode keeps CR and LF as given. The stream is a temporary that closes at the end of
    // this statement, so the bytes are in the file before the path is returned.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  // Reads the raw bytes without the code under test. A file that cannot be opened gives an empty
  // string, the same as an empty file.
  static std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The order of a directory listing is unspecified, so callers compare names only when they
  // expect a single entry and otherwise just the count.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    return names;
  }
  fs::path dir_;
};

using Lines = std::vector<std::u16string>;

TEST_F(TextFile, LineEnds) {
  // After 65535 letters the CR sits at offset 65535 and the LF after it arrives with the next
  // buffer; the two must still count as one line end. With one letter less, CR LF fills the buffer
  // exactly, and the LFs that open the next one must each end a line of their own.
  const std::string big(65535, 'x');  // the reader's buffer is 64 KiB: a CR as its last byte
  struct Case {
    std::string bytes;
    Lines lines;
  } table[] = {
      {"", {}},
      {"a\r\nb\r\n", {u"a", u"b"}},
      {"a\nb\n", {u"a", u"b"}},
      {"a\rb\r", {u"a", u"b"}},
      {"a\r\nb", {u"a", u"b"}},  // a final line without an end
      {"a\r\r\nb", {u"a", u"", u"b"}},
      {"a\n\rb", {u"a", u"", u"b"}},
      {"\r\n", {u""}},
      {"\r\n\r\n", {u"", u""}},
      {"\n\n", {u"", u""}},
      {big + "\r\nz", {std::u16string(65535, u'x'), u"z"}},
      {big + "\r\rz", {std::u16string(65535, u'x'), u"", u"z"}},
      {big + "\r\n\nz", {std::u16string(65535, u'x'), u"", u"z"}},
      {big.substr(1) + "\r\n\n\nz", {std::u16string(65534, u'x'), u"", u"", u"z"}},  // CR LF ends the buffer
  };
  for (size_t k = 0; k < std::size(table); ++k) {
    SCOPED_TRACE(k);
    fs::path p = put("lines.txt", table[k].bytes);
    EXPECT_EQ(readLines(p), table[k].lines);
  }
}

TEST_F(TextFile, ReaderDecodesEachLineAndCountsFaults) {
  // The second byte of 表 is 5C, the code of a backslash, and must be taken as half of the
  // character. The last line holds 85 40, a pair with no character, and then a lead byte cut off
  // by the end of the file.
  fs::path p = put("jp.txt", "\x82\xA0\x95\x5C\r\nok\r\n\x81\r\n\x85\x40\x81");
  TextReader r(p);
  std::u16string line;
  EXPECT_FALSE(r.eof());
  ASSERT_TRUE(r.readLine(line));
  EXPECT_EQ(line, u"あ表");
  ASSERT_TRUE(r.readLine(line));
  EXPECT_EQ(line, u"ok");
  EXPECT_EQ(r.lost(), 0u);
  ASSERT_TRUE(r.readLine(line));
  EXPECT_EQ(line, u"\uFFFD");  // a lead byte before CR: the line end survives
  ASSERT_TRUE(r.readLine(line));
  EXPECT_EQ(line, u"\uFFFD\uFFFD");
  EXPECT_TRUE(r.eof());
  EXPECT_FALSE(r.readLine(line));
  // One fault from the third line and two from the fourth. The count runs over the whole file and
  // does not start again at each line.
  EXPECT_EQ(r.lost(), 3u);

  Conversion c;
  EXPECT_EQ(readLines(p, &c).size(), 4u);
  EXPECT_EQ(c.lost, 3u);
}

TEST_F(TextFile, EofAfterTheLastLineEnd) {
  TextReader r(put("one.txt", "a\r\n"));
  std::u16string line;
  ASSERT_TRUE(r.readLine(line));
  // eof is true once the last line end has been read, so a loop that tests it does not get an
  // extra empty line.
  EXPECT_TRUE(r.eof());
  TextReader empty(put("empty.txt", ""));
  EXPECT_TRUE(empty.eof());
  EXPECT_FALSE(empty.readLine(line));
}

TEST_F(TextFile, WriterEndsEveryLineWithCrLf) {
  fs::path p = dir_ / "out.txt";
  {
    TextWriter w(p, WriteMode::Replace);
    w.writeLine(u"あ");
    w.write(u"a");
    w.write(u"b");
    // write adds no line end, so this empty line only finishes "ab"; the next one makes the blank
    // line.
    w.writeLine(u"");
    w.writeLine(u"");
    w.close();
    EXPECT_EQ(w.lost(), 0u);
  }
  EXPECT_EQ(bytesOf(p), "\x82\xA0\r\nab\r\n\r\n");
  {
    TextWriter w(p, WriteMode::Replace);  // Replace truncates
    w.writeLine(u"x");
  }  // the destructor closes
  EXPECT_EQ(bytesOf(p), "x\r\n");
}

TEST_F(TextFile, AppendAddsToTheEndOrCreates) {
  fs::path p = put("log.txt", "old\r\n");
  {
    TextWriter w(p, WriteMode::Append);
    w.writeLine(u"new");
    w.close();
  }
  EXPECT_EQ(bytesOf(p), "old\r\nnew\r\n");
  fs::path fresh = dir_ / "fresh.txt";
  // Append creates a missing file, but not a missing folder, which is an error further down.
  TextWriter w(fresh, WriteMode::Append);
  w.writeLine(u"first");
  w.close();
  EXPECT_EQ(bytesOf(fresh), "first\r\n");
}

TEST_F(TextFile, WriterCountsLostCharacters) {
  fs::path p = dir_ / "lossy.txt";
  TextWriter w(p, WriteMode::Replace);
  w.writeLine(u"caf\u00E9 \U0001F600");
  // The half is still waiting for its partner when the line end arrives, and only then becomes
  // '?'. With é and the emoji, whose two code units count as one character, that makes three lost.
  w.write(std::u16string(1, u'\xD83D'));  // a high surrogate with no low half: one '?'
  w.writeLine(u"");
  w.close();
  EXPECT_EQ(w.lost(), 3u);
  EXPECT_EQ(bytesOf(p), "caf? ?\r\n?\r\n");
}

TEST_F(TextFile, SurrogatePairSplitAcrossWritesIsOneCharacter) {
  setCodePage(65001);
  fs::path p = dir_ / "utf8.txt";
  TextWriter w(p, WriteMode::Replace);
  // The writer has to hold the first half back until the next call. Converted one by one, the
  // halves would be two lost characters instead of the four UTF-8 bytes of U+1F600.
  w.write(std::u16string(1, u'\xD83D'));
  w.write(std::u16string(1, u'\xDE00'));
  w.close();
  EXPECT_EQ(w.lost(), 0u);
  EXPECT_EQ(bytesOf(p), "\xF0\x9F\x98\x80");
}

TEST_F(TextFile, WritingAfterCloseFails) {
  TextWriter w(dir_ / "closed.txt", WriteMode::Replace);
  w.close();
  w.close();  // closing twice is harmless
  EXPECT_EQ(errorOf([&] { w.writeLine(u"x"); }), err::kBadFileNameOrNumber);
}

TEST_F(TextFile, MegabyteLinesBothWays) {
  // The repeated text takes 17 bytes in code page 932, and 3855 repeats make 65535. Byte 65536,
  // the last of the reader's first 64 KiB, is therefore the lead byte of 長, and its second half
  // comes with the next buffer.
  std::u16string line;
  while (line.size() < (1u << 20)) line += u"長い行 long line ";
  fs::path p = dir_ / "big.txt";
  {
    TextWriter w(p, WriteMode::Replace);
    w.writeLine(line);
    w.writeLine(u"tail");
    w.close();
  }
  EXPECT_EQ(readLines(p), (Lines{line, u"tail"}));
  EXPECT_EQ(readTextFile(p), line + u"\r\ntail\r\n");
}

TEST_F(TextFile, ReadTextFileKeepsLineEnds) {
  Conversion c;
  // Unlike readLines, this keeps CR LF and LF as they stand; the lead byte at the very end becomes
  // one U+FFFD and counts as lost.
  EXPECT_EQ(readTextFile(put("t.txt", "a\r\nb\n\x82\xA0\x81"), &c), u"a\r\nb\nあ\uFFFD");
  EXPECT_EQ(c.lost, 1u);
}

TEST_F(TextFile, FileErrorsMapToRunTimeNumbers) {
  fs::path plain = put("plain.txt", "x");
  // A missing file in an existing folder and a missing folder have different numbers. A parent
  // that is a plain file counts as a missing folder.
  EXPECT_EQ(errorOf([&] { TextReader r(dir_ / "missing.txt"); }), err::kFileNotFound);
  EXPECT_EQ(errorOf([&] { readTextFile(dir_ / "missing.txt"); }), err::kFileNotFound);
  EXPECT_EQ(errorOf([&] { readLines(dir_ / "no" / "such" / "file.txt"); }), err::kPathNotFound);
  EXPECT_EQ(errorOf([&] { TextReader r(plain / "x.txt"); }), err::kPathNotFound);  // parent is a file
  EXPECT_EQ(errorOf([&] { TextWriter w(plain / "x.txt", WriteMode::Replace); }), err::kPathNotFound);
  EXPECT_EQ(errorOf([&] { TextWriter w(dir_ / "no" / "x.txt", WriteMode::Append); }), err::kPathNotFound);
  EXPECT_EQ(errorOf([&] { TextReader r(dir_); }), err::kPathFileAccess);  // a folder
  EXPECT_EQ(errorOf([&] { readTextFile(dir_); }), err::kPathFileAccess);
  EXPECT_EQ(errorOf([&] { TextWriter w(dir_, WriteMode::Replace); }), err::kPathFileAccess);

  // The description names the path.
  try {
    readTextFile(dir_ / "missing.txt");
  } catch (const AutomationError& e) {
    EXPECT_NE(e.description().find(u"missing.txt"), std::u16string::npos);
  }
}

TEST_F(TextFile, PermissionDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads and writes any file";
  fs::path p = put("locked.txt", "x");
  // TearDown can still delete the file, since that takes rights on the folder and not on the file.
  fs::permissions(p, fs::perms::none);
  EXPECT_EQ(errorOf([&] { TextReader r(p); }), err::kPermissionDenied);
  EXPECT_EQ(errorOf([&] { TextWriter w(p, WriteMode::Append); }), err::kPermissionDenied);
}

TEST_F(TextFile, FullDiskIsError61) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TextWriter w("/dev/full", WriteMode::Replace);
  // The short line stays in the writer's buffer, so this call succeeds and the failure shows only
  // when close writes it out. Code that must know whether its text arrived has to call close
  // itself.
  w.writeLine(u"x");
  EXPECT_EQ(errorOf([&] { w.close(); }), err::kDiskFull);
}

// ---- atomic replacement -----------------------------------------------------

TEST_F(TextFile, ReplaceWritesNewContentsAndLeavesNoTemporaryFile) {
  fs::path p = put("data.ini", "old");
  // A mode that differs from a new file's usual one shows that the replacement takes over the old
  // file's permissions.
  fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  replaceFileAtomically(p, "new contents");
  EXPECT_EQ(bytesOf(p), "new contents");
  EXPECT_EQ(fs::status(p).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(entries(), std::vector<std::string>{"data.ini"});

  // File names are commonly limited to 255 bytes, so adding more than five to this one for the
  // temporary file would fail.
  fs::path longName = dir_ / std::string(250, 'n');  // the temporary name must still fit
  replaceFileAtomically(longName, "x");
  EXPECT_EQ(bytesOf(longName), "x");
  fs::remove(longName);

  fs::path fresh = dir_ / "fresh.ini";
  replaceFileAtomically(fresh, "");
  // bytesOf would also give an empty string for a missing file, so existence and size are checked
  // instead.
  EXPECT_TRUE(fs::is_regular_file(fresh));
  EXPECT_EQ(fs::file_size(fresh), 0u);
}

TEST_F(TextFile, ReplaceKeepsASymbolicLink) {
  fs::path target = put("real.ini", "old");
  fs::path link = dir_ / "link.ini";
  // The link's target is relative and resolves from the link's own folder. Renaming a new file
  // onto the link's path would turn the link into a plain file and leave real.ini old.
  fs::create_symlink("real.ini", link);
  replaceFileAtomically(link, "new");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(bytesOf(target), "new");
}

TEST_F(TextFile, ReplaceFailingOnTheWayLeavesNothing) {
  fs::path plain = put("plain.txt", "x");
  EXPECT_EQ(errorOf([&] { replaceFileAtomically(plain / "data.ini", "new"); }), err::kPathNotFound);
  EXPECT_EQ(errorOf([&] { replaceFileAtomically(dir_ / "no" / "data.ini", "new"); }), err::kPathNotFound);
  fs::create_directory(dir_ / "folder");
  EXPECT_EQ(errorOf([&] { replaceFileAtomically(dir_ / "folder", "new"); }), err::kPathFileAccess);
  EXPECT_EQ(bytesOf(plain), "x");
  // plain.txt and folder; a temporary file left behind would be a third.
  EXPECT_EQ(entries().size(), 2u);
}

// A write that fails half way (the file size limit makes write(2) fail with
// EFBIG, also for root) leaves the original untouched and removes the
// temporary file.
TEST_F(TextFile, ReplaceFailingMidWriteLeavesTheOriginal) {
  fs::path p = put("data.ini", "original");
  struct Limit {
    rlimit old{};
    void (*oldHandler)(int) = nullptr;
    Limit() {
      ::getrlimit(RLIMIT_FSIZE, &old);
      // The default action of SIGXFSZ ends the process; with the signal ignored, write(2) returns
      // the error instead.
      oldHandler = ::signal(SIGXFSZ, SIG_IGN);
      rlimit small = old;
      // Only the soft limit goes down. The hard limit stays, so the destructor can raise the soft
      // one again without special rights.
      small.rlim_cur = 4096;
      ::setrlimit(RLIMIT_FSIZE, &small);
    }
    // The limit is lifted before the signal's old handler returns, so no write in between can end
    // the process.
    ~Limit() {
      ::setrlimit(RLIMIT_FSIZE, &old);
      ::signal(SIGXFSZ, oldHandler);
    }
  };
  int number = 0;
  {
    Limit limit;
    // Of the 100000 bytes only the first 4096 fit. The number is kept and checked after the block,
    // so the test framework's own output is not written under the limit.
    number = errorOf([&] { replaceFileAtomically(p, std::string(100000, 'n')); });
  }
  // EFBIG is reported under the same number as a full disk.
  EXPECT_EQ(number, err::kDiskFull);
  EXPECT_EQ(bytesOf(p), "original");
  EXPECT_EQ(entries(), std::vector<std::string>{"data.ini"});
}

}  // namespace
}  // namespace vorn::text
