// GetWorkFile, DltWorkFile, CnvBin, WriteTxt, ReadBin and WriteBin on a
// drive of the test's own, with the clock fixed where names carry the time.
#include <thread>

#include "vorn/automation/datetime.h"
#include "web_files_fixture.h"

namespace vorn::testing {
namespace {

// Runs the file methods of the web object against a temporary folder that stands in for drive c:.
// Typically a test prepares files on the host side, calls a method by name with DOS paths, and
// then checks both the returned Variant and what is left on the disk. Names that carry the time
// become predictable once fixClock() has pinned the runtime clock, so it must run before the
// request. The base fixture releases the clock again after each test.
class Files : public WebFiles {
 protected:
  void fixClock() { host::runtime().setClock(makeDate({2026, 12, 25, 10, 59, 6})); }
  std::u16string workFile(const char16_t* fld, const char16_t* atr) {
    std::vector<Variant> args{Variant(fld), Variant(atr)};
    return call(u"GetWorkFile", args).toStr();
  }
};

TEST_F(Files, WorkFileNamesCountPastTakenOnesAndAreReserved) {
  fixClock();
  // Numbers 01 and 02 are taken for this second, so the first free one is 03. The extension
  // belongs to the name that is looked up, which is why the .csv request below starts again at 01.
  writeBytes(host("work/20261225_105906_01.tmp"), "x");
  writeBytes(host("work/20261225_105906_02.tmp"), "x");
  EXPECT_EQ(workFile(u"c:\\work", u".tmp"), u"c:\\work\\20261225_105906_03.tmp");
  // The name is taken once given, so the next request gets another.
  EXPECT_TRUE(fs::exists(host("work/20261225_105906_03.tmp")));
  // The folder may come with or without its closing backslash; one is never doubled.
  EXPECT_EQ(workFile(u"c:\\work\\", u".tmp"), u"c:\\work\\20261225_105906_04.tmp");
  EXPECT_EQ(workFile(u"c:\\work\\", u".csv"), u"c:\\work\\20261225_105906_01.csv");
  // A missing folder still gives the first name; the write reports it.
  EXPECT_EQ(workFile(u"c:\\nofolder", u".tmp"), u"c:\\nofolder\\20261225_105906_01.tmp");
  // Numbers 01 to 04 exist by now, so filling 05 to 99 uses up the two digits and the last request
  // finds no name to give.
  for (int k = 5; k <= 99; ++k) writeBytes(host("work/20261225_105906_" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".tmp"), "");
  EXPECT_EQ(workFile(u"c:\\work", u".tmp"), u"");
}

TEST_F(Files, RequestsInTheSameSecondGetDifferentNames) {
  // Sized before the threads start: each thread writes only its own element, so the vector needs
  // no lock and never moves.
  std::vector<std::u16string> got(8);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < got.size(); ++t)
    threads.emplace_back([&, t] {
      fixClock();
      // Every thread has its own object, so the names must stay distinct across instances and not
      // just within one.
      auto web = make<VornWebCls>();
      std::vector<Variant> args{Variant(u"c:\\work"), Variant(u".tmp")};
      got[t] = web->call(u"GetWorkFile", args).toStr();
    });
  for (auto& t : threads) t.join();
  // Threads finish in no fixed order. Sorting puts equal names side by side, as std::unique needs,
  // and brings 01 to the front and 08 to the back, so eight requests leave no gap.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(std::unique(got.begin(), got.end()), got.end());
  EXPECT_EQ(got.front(), u"c:\\work\\20261225_105906_01.tmp");
  EXPECT_EQ(got.back(), u"c:\\work\\20261225_105906_08.tmp");
}

TEST_F(Files, OldWorkFilesGoAndOthersStay) {
  fixClock();
  // With the clock on 25 December 2026, only the .tmp names dated before that day go, and .TMP
  // counts as the same extension. The name from the same day, the undated one, the all-zero date,
  // the leading dot and the .csv stay.
  for (const char* n : {"20261224_235959_01.tmp", "20261225_000001_01.tmp", "report.tmp", "20261224_010101_01.csv",
                        "19991231_000000_01.TMP", "00000000_000000_01.tmp", ".20261201_hidden.tmp"})
    writeBytes(host("work") / n, "x");
  // The name fits an old work file, but it is a folder, and folders are left alone.
  fs::create_directories(host("work/20261201_folder.tmp"));
  std::vector<Variant> args{Variant(u"c:\\work"), Variant(u".tmp")};
  call(u"DltWorkFile", args);
  EXPECT_EQ(names(host("work")),
            (std::vector<std::string>{".20261201_hidden.tmp", "00000000_000000_01.tmp", "20261201_folder.tmp",
                                      "20261224_010101_01.csv", "20261225_000001_01.tmp", "report.tmp"}));
  std::vector<Variant> missing{Variant(u"c:\\nofolder"), Variant(u".tmp")};
  call(u"DltWorkFile", missing);  // nothing to do, no error
}

TEST_F(Files, TextBecomesCodePageBytes) {
  std::vector<Variant> args{Variant(u"日本abc")};
  Variant bin = call(u"CnvBin", args);
  EXPECT_EQ(bin.array().lbound(), 0);
  // The literal is split because a hex escape takes in all hex digits that follow, and "abc" would
  // be read as part of \x7b.
  EXPECT_EQ(arrayBytes(bin), "\x93\xfa\x96\x7b" "abc");
  std::vector<Variant> lossy{Variant(u"café")};
  EXPECT_TRUE(call(u"CnvBin", lossy).isNull());
  std::vector<Variant> null{Variant(Null)};
  EXPECT_TRUE(call(u"CnvBin", null).isNull());
}

TEST_F(Files, WriteTxtWritesOneLineInTheCodePage) {
  std::vector<Variant> args{Variant(u"c:\\work\\a.txt"), Variant(u"見積")};
  EXPECT_TRUE(call(u"WriteTxt", args).toBool());
  EXPECT_EQ(bytesOf(host("work/a.txt")), "\x8c\xa9\x90\xcf\r\n");
  args[1] = Variant(u"x");
  // The second text is shorter than the first, and only its three bytes remain: the file is
  // replaced, not appended to.
  EXPECT_TRUE(call(u"WriteTxt", args).toBool());
  EXPECT_EQ(bytesOf(host("work/a.txt")), "x\r\n");
  // Characters the code page cannot hold are refused, not written as "?".
  args[1] = Variant(u"café");
  EXPECT_FALSE(call(u"WriteTxt", args).toBool());
  EXPECT_EQ(bytesOf(host("work/a.txt")), "x\r\n");
  std::vector<Variant> noFolder{Variant(u"c:\\nofolder\\a.txt"), Variant(u"x")};
  EXPECT_FALSE(call(u"WriteTxt", noFolder).toBool());
}

TEST_F(Files, BytesGoOutAndComeBackExactly) {
  // The length is given because the data begins with a zero byte, where a plain literal would end.
  std::string data("\0\r\n--\xff\x81", 7);
  std::vector<Variant> args{Variant(u"c:\\work\\b.bin"), byteArray(data)};
  EXPECT_TRUE(call(u"WriteBin", args).toBool());
  EXPECT_EQ(bytesOf(host("work/b.bin")), data);
  std::vector<Variant> read{Variant(u"c:\\work\\b.bin")};
  Variant back = call(u"ReadBin", read);
  EXPECT_EQ(back.array().lbound(), 0);
  EXPECT_EQ(arrayBytes(back), data);
  // Over a longer file exactly the new bytes remain.
  writeBytes(host("work/long.bin"), std::string(5000, 'L'));
  std::vector<Variant> over{Variant(u"c:\\work\\long.bin"), byteArray("short")};
  EXPECT_TRUE(call(u"WriteBin", over).toBool());
  EXPECT_EQ(bytesOf(host("work/long.bin")), "short");
  // Empty and missing files read as Null; a non-byte argument is not written.
  writeBytes(host("work/empty.bin"), "");
  for (const char16_t* f : {u"c:\\work\\empty.bin", u"c:\\work\\missing.bin", u"q:\\unmapped.bin"}) {
    std::vector<Variant> r{Variant(f)};
    EXPECT_TRUE(call(u"ReadBin", r).isNull());
  }
  // A string is not converted to bytes here; the call returns False and does not even create the
  // file.
  std::vector<Variant> notBytes{Variant(u"c:\\work\\c.bin"), Variant(u"text")};
  EXPECT_FALSE(call(u"WriteBin", notBytes).toBool());
  EXPECT_FALSE(fs::exists(host("work/c.bin")));
}

TEST_F(Files, ALinkOfThatNameIsReplacedNotWrittenThrough) {
  // This file lies beside the folder mapped as c:, so a write that followed the link would change
  // something outside the drive.
  writeBytes(root_ / "outside.txt", "keep");
  fs::create_symlink(root_ / "outside.txt", host("work/link.bin"));
  std::vector<Variant> args{Variant(u"c:\\work\\link.bin"), byteArray("new")};
  EXPECT_TRUE(call(u"WriteBin", args).toBool());
  EXPECT_EQ(bytesOf(root_ / "outside.txt"), "keep");
  EXPECT_FALSE(fs::is_symlink(host("work/link.bin")));
  EXPECT_EQ(bytesOf(host("work/link.bin")), "new");
}

}  // namespace
}  // namespace vorn::testing
