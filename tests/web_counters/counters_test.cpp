// The site counter, the page counters, the address files and logs, and the
// digits of the counter, one request at a time.
#include "counters_fixture.h"

namespace vorn::testing {
namespace {

// Pins the runtime clock to one moment, so that stamps in the files can be compared as literal
// text. A call that gives only the date gets 10:00:00.
void fixClock(int y, int m, int d, int hh = 10, int mm = 0, int ss = 0) {
  host::runtime().setClock(makeDate({y, m, d, hh, mm, ss}));
}

TEST_F(Counters, ASessionCountsOnceOnTheSiteCounter) {
  // An empty Variant stands for a session that has not been counted. The call counts it and hands
  // back 1 in vnctup, and passing that 1 in again is what keeps the second call from counting.
  Session s = cntWebSes(Variant());
  EXPECT_EQ(s.result, u"http://www.example.jp/shop/list.asp?id=3");
  EXPECT_EQ(s.dnm.toStr(), u"c:\\site\\data\\");
  EXPECT_EQ(s.url.toStr(), u"shop~list.asp");
  EXPECT_EQ(s.vnctup.toI4(), 1);
  EXPECT_EQ(bytesOf(data("count.txt")), "1\r\n");
  cntWebSes(s.vnctup);  // the same session
  EXPECT_EQ(bytesOf(data("count.txt")), "1\r\n");
  // Empty text, the number 0 and the text "0" all mean "not counted yet", so these three calls
  // take the file from 1 to 4.
  for (Variant fresh : {Variant(u""), Variant(int16_t(0)), Variant(u"0")}) cntWebSes(fresh);
  EXPECT_EQ(bytesOf(data("count.txt")), "4\r\n");
}

TEST_F(Counters, PageKeysComeFromTheRequestedAddress) {
  struct Case {
    const char16_t *url, *key, *result;
  } cases[] = {
      {u"HTTP://www.Example.jp/Shop/List.asp?id=3", u"shop~list.asp", u"http://www.example.jp/shop/list.asp?id=3"},
      {u"/shop/list.asp", u"~shop~list.asp", u""},
      {u"http://host", u"http:~~host", u""},
      {u"https://host/a/b.aspx?q", u"a~b.asp", u"https://host/a/b.aspx?q"},
      {u"http://host/", u"", u"http://host/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.url));
    // The 1 marks the session as counted already, which leaves only the handling of the address to
    // look at.
    Session s = cntWebSes(Variant(int16_t(1)), c.url);
    EXPECT_EQ(s.url.toStr(), c.key);
    EXPECT_EQ(s.result, c.result);
  }
}

TEST_F(Counters, AFileThatHoldsNoCountIsLeftAlone) {
  struct Case {
    const char *before, *after;
  } cases[] = {
      {"41\r\n", "42\r\n"},
      {"  7 \r\n", "8\r\n"},
      {"", ""},
      {"abc\r\n", "abc\r\n"},
      {"99999999999\r\n", "99999999999\r\n"},
      // The largest count stays: nothing is counted beyond 32 bits.
      {"2147483647\r\n", "2147483647\r\n"},
      {"-3\r\n", "-2\r\n"},
  };
  // Blanks around the number are dropped, so "  7 " becomes 8, and a negative number counts
  // upwards too. Text that is no 32-bit number keeps its exact bytes instead of restarting at 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    writeBytes(data("shop~list.asp"), c.before);
    // With an empty address no address file or log is written, only the page counter.
    cntWebPage(u"");
    EXPECT_EQ(bytesOf(data("shop~list.asp")), c.after);
  }
}

TEST_F(Counters, AnAddressKeepsItsCountItsLastViewAndItsMonthlyLog) {
  fixClock(2026, 11, 30, 23, 59, 58);
  // The return value is the address with "_ip_" in front, which is also the name of its log
  // without ".txt". The .dat file without the leading underscore holds the count and the last
  // view.
  EXPECT_EQ(cntWebPage(u"192.168.0.7").toStr(), u"_ip_192.168.0.7");
  EXPECT_EQ(bytesOf(data("ip_192.168.0.7.dat")), "1\r\n2026.11.30 23:59:58\r\n");
  EXPECT_EQ(lines(data("_ip_192.168.0.7.txt")), std::vector<std::string>{"2026.11.30 23:59:58 list"});
  fixClock(2026, 11, 30, 23, 59, 59);
  // CR and LF each become one blank, hence the two blanks in the expected line: one view can never
  // fill two log lines.
  cntWebPage(u"192.168.0.7", u"shop~list.asp", u"second\r\nforged line");
  EXPECT_EQ(lines(data("_ip_192.168.0.7.txt")),
            (std::vector<std::string>{"2026.11.30 23:59:58 list", "2026.11.30 23:59:59 second  forged line"}));
  // The first view of a new month moves the log to the previous-log name.
  fixClock(2026, 12, 1, 0, 0, 1);
  cntWebPage(u"192.168.0.7");
  // Only the log turns with the month; the count runs on from 2 to 3.
  EXPECT_EQ(bytesOf(data("ip_192.168.0.7.dat")), "3\r\n2026.12.01 00:00:01\r\n");
  EXPECT_EQ(lines(data("_ip_192.168.0.7_old.txt")).size(), 2u);
  EXPECT_EQ(lines(data("_ip_192.168.0.7.txt")), std::vector<std::string>{"2026.12.01 00:00:01 list"});
  // A month later the old log is replaced.
  fixClock(2027, 1, 5);
  cntWebPage(u"192.168.0.7");
  // The December line takes the place of the two November lines, which are gone now.
  EXPECT_EQ(lines(data("_ip_192.168.0.7_old.txt")), std::vector<std::string>{"2026.12.01 00:00:01 list"});
  EXPECT_EQ(bytesOf(data("shop~list.asp")), "4\r\n");
  // The exact list also shows that no temporary file stays behind.
  EXPECT_EQ(dataNames(), (std::vector<std::string>{"_ip_192.168.0.7.txt", "_ip_192.168.0.7_old.txt",
                                                    "ip_192.168.0.7.dat", "shop~list.asp"}));
}

TEST_F(Counters, AnAddressFileAtTheLimitOrDamagedKeepsItsCount) {
  fixClock(2026, 12, 25, 8, 0, 0);
  // One file is full and the other lacks its second line. The full one keeps its count but gets
  // the new stamp, while the incomplete one is not rewritten at all.
  writeBytes(data("ip_10.0.0.1.dat"), "2147483647\r\n2026.12.24 10:00:00\r\n");
  writeBytes(data("ip_10.0.0.2.dat"), "12\r\n");
  cntWebPage(u"10.0.0.1");
  cntWebPage(u"10.0.0.2");
  EXPECT_EQ(bytesOf(data("ip_10.0.0.1.dat")), "2147483647\r\n2026.12.25 08:00:00\r\n");
  EXPECT_EQ(bytesOf(data("ip_10.0.0.2.dat")), "12\r\n");
  EXPECT_EQ(lines(data("_ip_10.0.0.2.txt")).size(), 1u);  // the view is still logged
}

TEST_F(Counters, NamesFromTheRequestStayInTheDataFolder) {
  // The address is empty as well, so one refused page name that still wrote something would show
  // up in the folder.
  for (const char16_t* url : {u"..~..~x", u"a\\b", u"c:x", u"a/b", u"", u"x\ny"}) cntWebPage(u"", url);
  EXPECT_TRUE(dataNames().empty());
  // Here the page name is good and the address is not usable as a file name. The view still counts
  // on the page, four times in all, and the prefixed address is still returned.
  for (const char16_t* ip : {u"..\\..\\x", u"../x", u"::1", u"a\r\nb"}) {
    Variant rewritten = cntWebPage(ip);
    EXPECT_EQ(rewritten.toStr(), u"_ip_" + std::u16string(ip));
  }
  EXPECT_EQ(dataNames(), std::vector<std::string>{"shop~list.asp"});
  EXPECT_EQ(bytesOf(data("shop~list.asp")), "4\r\n");
  // c/site is the parent of the data folder, where a name that climbs one step would land. Only
  // folders may lie directly in it.
  for (auto& e : fs::recursive_directory_iterator(root_))
    EXPECT_TRUE(e.path().parent_path() != root_ / "c/site" || e.is_directory()) << e.path();
}

TEST_F(Counters, DigitsOfTheSiteCounter) {
  // The call writes the column and the page path back into its arguments, so both are returned
  // next to the digit.
  auto digit = [&](Variant col, const char16_t* dnm = u"c:\\site\\pages\\shop\\list.asp") {
    auto web = make<VornWebCls>();
    std::vector<Variant> a{col, Variant(dnm), Variant(u"\\pages"), Variant(u"data\\"), Variant(u"count.txt")};
    std::u16string d = web->call(u"GetACntCol", a).toStr();
    return std::make_tuple(d, a[0], a[1]);
  };
  EXPECT_EQ(std::get<0>(digit(Variant(int16_t(1)))), u"0");  // no counter file
  writeBytes(data("count.txt"), "567\r\n");
  // Columns count from the right: in 567 column 1 is 7 and column 3 is 5. Columns 4 to 10 are
  // padded with "0", while 0, 11 and text that is no number give nothing. An empty or blank column
  // means 1.
  struct Case {
    Variant col;
    const char16_t* digit;
  } cases[] = {{Variant(int16_t(1)), u"7"}, {Variant(int16_t(3)), u"5"}, {Variant(int16_t(4)), u"0"},
               {Variant(int16_t(10)), u"0"}, {Variant(int16_t(11)), u""}, {Variant(int16_t(0)), u""},
               {Variant(u" 2 "), u"6"}, {Variant(u"x"), u""}, {Variant(), u"7"}, {Variant(u"  "), u"7"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.col.debugString());
    EXPECT_EQ(std::get<0>(digit(c.col)), c.digit);
  }
  auto [d, col, dnm] = digit(Variant(u""), u"C:\\Site\\Pages\\Shop\\List.asp");
  EXPECT_EQ(d, u"7");
  // The column that was left out comes back as the number 1, and the page path as its lower-cased
  // folder.
  EXPECT_TRUE(col.sameAs(Variant(int16_t(1))));
  EXPECT_EQ(dnm.toStr(), u"c:\\site\\pages\\shop\\");
  // A column given as text comes back trimmed but stays text.
  EXPECT_TRUE(std::get<1>(digit(Variant(u" 2 "))).sameAs(Variant(u"2")));
  // A file without a number reads as 0, just like a missing file.
  writeBytes(data("count.txt"), "oops\r\n");
  EXPECT_EQ(std::get<0>(digit(Variant(int16_t(1)))), u"0");
}

}  // namespace
}  // namespace vorn::testing
