// ChkURL and FTP through the form's transfer control against the loopback
// FTP server.
#include <cmath>

#include "ftp_fixture.h"
#include "support/error_of.h"
#include "vorn/automation/datetime.h"

namespace vorn::net::test {
namespace {

using vorn::testing::errorOf;

// Checks ChkURL and FTP against real loopback servers, from the login to the bytes on disk. Both
// methods drive the form's transfer control, whose state changes arrive as events while the method
// waits. FTP watches a status variable that the caller's handler fills, so the handler has to be
// set before the call and must write to the same variable. Several tests measure elapsed time,
// because the limit is meant to run from the last progress and not from the start.
class UrlCheckTest : public FtpTest {
 protected:
  // The arguments are copied into local variables to be passed on, so one table row can serve
  // several calls unchanged. tout is in seconds and ends up in the control's RequestTimeout.
  bool check(const std::u16string& u, const std::u16string& pw, int32_t tout = 3) {
    Variant ctl(f["Inet1"].get());
    std::u16string target = u, id = fromUtf8(kFtpUser), pass = pw;
    return static_cast<bool>(sub->ChkURL(ctl, target, id, pass, tout));
  }
  HostObject f = netForm();
};

TEST_F(UrlCheckTest, TrueOnlyForAReachableAddressWithTheRightLogin) {
  writeFile(remote() / "index.txt", "x");
  // The port was bound once and freed, so a connection to it is refused rather than left hanging.
  std::u16string dead = fromUtf8("ftp://127.0.0.1:" + std::to_string(deadPort()) + "/");
  struct Case {
    std::u16string url, pw;
    bool expected;
  } cases[] = {
      {url("/index.txt"), fromUtf8(kFtpPassword), true},
      {url("/"), fromUtf8(kFtpPassword), true},
      {url("/index.txt"), u"wrong", false},
      {url("/nothere.txt"), fromUtf8(kFtpPassword), false},
      {dead, fromUtf8(kFtpPassword), false},
      {u"ftp//127.0.0.1/", fromUtf8(kFtpPassword), false},
      {u"", fromUtf8(kFtpPassword), false},
  };
  for (const Case& c : cases) {
    auto t = std::chrono::steady_clock::now();
    EXPECT_EQ(check(c.url, c.pw), c.expected) << toUtf8(c.url) << " " << toUtf8(c.pw);
    // Half a second above the limit of 3: a failing address has to be reported within tout,
    // whatever the cause.
    EXPECT_LT(secondsSince(t), 3.5);
  }
  // ChkURL leaves its settings in the control, so later calls on the same control start with this
  // limit and user name.
  EXPECT_EQ(f["Inet1"]["RequestTimeout"].i32(), 3);
  EXPECT_EQ(f["Inet1"]["UserName"].str(), fromUtf8(kFtpUser));
}

TEST_F(UrlCheckTest, WebAddressesToo) {
  TempDir site;
  std::filesystem::create_directories(site.path() / "private");
  writeFile(site.path() / "index.html", "<p>top</p>");
  writeFile(site.path() / "private" / "data.txt", "secret data");
  ServerProcess http({std::string(NET_TEST_DIR) + "/http_server.py", "--root", site.path().string(), "--user",
                      kFtpUser, "--password", kFtpPassword});
  std::string base = "http://127.0.0.1:" + std::to_string(http.port());
  EXPECT_TRUE(check(fromUtf8(base + "/index.html"), u""));
  EXPECT_TRUE(check(fromUtf8(base + "/private/data.txt"), fromUtf8(kFtpPassword)));
  EXPECT_FALSE(check(fromUtf8(base + "/private/data.txt"), u"wrong"));
  EXPECT_FALSE(check(fromUtf8(base + "/missing.html"), fromUtf8(kFtpPassword)));
  HostObject inet = f["Inet1"].object();
  // Only the password is set here; the user name is still the one the ChkURL calls above put into
  // the control.
  inet["Password"] = Variant(fromUtf8(kFtpPassword));
  EXPECT_EQ(inet["OpenURL"].call({Variant(fromUtf8(base + "/private/data.txt"))}).toStr(), u"secret data");
}

TEST_F(UrlCheckTest, SomethingThatIsNoTransferControlFailsTheCall) {
  Variant label(f["LabelMsg"].get());
  std::u16string u = url(), id, pw;
  int32_t tout = 1;
  EXPECT_EQ(errorOf([&] { sub->ChkURL(label, u, id, pw, tout); }), 438);
}

class FtpMethodTest : public FtpTest {
 protected:
  void SetUp() override {
    FtpTest::SetUp();
    // The form's handler keeps each new state in the variable it passes.
    inet::setStateChangedHandler(*f["Inet1"].object().get(), [this](Dispatch&, int16_t st) { status = st; });
  }
  // status and timeout are members and not locals because the handler writes status while FTP is
  // still waiting, and the tests read both after it returns.
  bool ftp(const std::u16string& para, bool rep, int32_t tout) {
    Variant ctl(f["Inet1"].get());
    std::u16string u = url(), id = fromUtf8(kFtpUser), pw = fromUtf8(kFtpPassword), p = para;
    VBool r = rep;
    return static_cast<bool>(sub->FTP(ctl, u, id, pw, p, r, tout, status, timeout));
  }
  HostObject f = netForm();
  int32_t status = -1;
  int32_t timeout = -1;
};

TEST_F(FtpMethodTest, GetWithReplaceWritesTheServersBytesUnderTheLowerCasedName) {
  std::string bytes;
  // Since 7 is odd, i * 7 runs through all 256 byte values before repeating: i = 36 gives 252, i =
  // 37 gives 259, stored as 3. Zero bytes and line ends are thus included, and a text conversion
  // on the way would show.
  for (int i = 0; i < 3000; ++i) bytes.push_back(static_cast<char>(i * 7));
  writeFile(remote() / "report.dat", bytes);
  writeFile(dir.path() / "local.dat", "old");
  // A second file whose name differs only in case shows which one FTP writes to. This needs a file
  // system that tells the two names apart.
  writeFile(dir.path() / "LOCAL.DAT", "other");
  EXPECT_TRUE(ftp(u"  GET REPORT.DAT C:\\LOCAL.DAT  ", true, 5));
  EXPECT_EQ(readFile(dir.path() / "local.dat"), bytes);
  EXPECT_EQ(readFile(dir.path() / "LOCAL.DAT"), "other");
  EXPECT_EQ(status, 12);
}

TEST_F(FtpMethodTest, LateBoundCallersWaitOnTheirOwnVariableToo) {
  writeFile(remote() / "late.txt", "late");
  std::vector<Variant> args{Variant(f["Inet1"].get()), Variant(url()), Variant(fromUtf8(kFtpUser)),
                            Variant(fromUtf8(kFtpPassword)), Variant(u"get late.txt c:\\late.txt"), Variant(true),
                            Variant(int32_t{5}), Variant(int32_t{0}), Variant(int32_t{0})};
  // Replaces the handler from SetUp, which would write to the member. FTP waits on element 7 of
  // this very vector, so the state has to be stored there.
  inet::setStateChangedHandler(*f["Inet1"].object().get(), [&](Dispatch&, int16_t st) { args[7] = Variant(int32_t{st}); });
  auto t = std::chrono::steady_clock::now();
  EXPECT_TRUE(sub->call(u"FTP", args).toBool());
  // Well below the limit of 5 seconds, so the wait ended because of the reported state and not by
  // running out.
  EXPECT_LT(secondsSince(t), 3.0);
  EXPECT_EQ(args[7].toI4(), 12);
  EXPECT_EQ(readFile(dir.path() / "late.txt"), "late");
}

TEST_F(FtpMethodTest, WithoutReplaceAnExistingLocalFileStaysAndTheCallFails) {
  writeFile(remote() / "same.txt", "server");
  writeFile(dir.path() / "same.txt", "mine");
  EXPECT_FALSE(ftp(u"get same.txt c:\\same.txt", false, 1));
  EXPECT_EQ(readFile(dir.path() / "same.txt"), "mine");
}

TEST_F(FtpMethodTest, OtherCommandsLeaveLocalFilesAloneWhateverRepIs) {
  writeFile(dir.path() / "up.txt", "to the server");
  // The server and its folder are shared by the whole test binary, so a file left by an earlier
  // run of this test could pass for the upload.
  std::filesystem::remove(remote() / "up.txt");
  EXPECT_TRUE(ftp(u"PUT C:\\UP.TXT UP.TXT", true, 5));
  EXPECT_EQ(readFile(dir.path() / "up.txt"), "to the server");
  EXPECT_EQ(readFile(remote() / "up.txt"), "to the server");
}

TEST_F(FtpMethodTest, SteadyProgressOutlastsTheLimit) {
  writeFile(remote() / "slow.bin", std::string(2000, 'w'));  // ten slow reads, about 3 s
  auto t = std::chrono::steady_clock::now();
  EXPECT_TRUE(ftp(u"get slow.bin c:\\slow.bin", true, 1));
  // The limit is 1 second and each read takes about 0.3, so no single gap reaches it although the
  // whole transfer takes longer. A limit counted from the start would fail here.
  EXPECT_GT(secondsSince(t), 2.0);
  EXPECT_EQ(readFile(dir.path() / "slow.bin").size(), 2000u);
}

// The control's own limit (RequestTimeout, which FTP sets to tout) turns the
// stall into its error state about tout seconds after the last data; from
// that report on no progress comes and the wait ends tout seconds later.
TEST_F(FtpMethodTest, AStalledTransferTimesOutAfterTheLimit) {
  writeFile(remote() / "stall.bin", std::string(5000, 's'));
  auto t = std::chrono::steady_clock::now();
  EXPECT_FALSE(ftp(u"get stall.bin c:\\stall.bin", true, 2));
  double took = secondsSince(t);
  EXPECT_GT(took, 2.0);
  EXPECT_LT(took, 9.0);  // twice the limit and a margin for a busy machine
  EXPECT_EQ(status, 11);
  EXPECT_FALSE(f["Inet1"]["StillExecuting"].toBool());  // Cancel ended it
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "stall.bin"));
}

TEST_F(FtpMethodTest, TheLimitCountsAcrossMidnight) {
  writeFile(remote() / "stall2.bin", std::string(5000, 's'));
  auto origin = std::chrono::steady_clock::now();
  // 23:59:56 is second 86396 of the day. With a limit of 2 the error state comes at about 86398
  // and the wait would end at about 86400, where the count of seconds starts again at 0.
  Date start = makeDate({2026, 12, 31, 23, 59, 56});  // the error report comes before midnight
  // The test clock advances with real time from the chosen start. A Date counts in days, hence the
  // division: 43200 seconds add 0.5.
  host::runtime().setClock([=] { return Date{start.serial + secondsSince(origin) / 86400.0}; });
  auto t = std::chrono::steady_clock::now();
  EXPECT_FALSE(ftp(u"get stall2.bin c:\\stall2.bin", true, 2));
  double took = secondsSince(t);
  EXPECT_GT(took, 2.0);
  EXPECT_LT(took, 9.0);  // twice the limit and a margin for a busy machine
  EXPECT_GE(timeout, 86397);  // the last progress, just before midnight
}

TEST_F(FtpMethodTest, AServerBreakingOffOrAnErrorStateEndsOnlyWithTheLimit) {
  writeFile(remote() / "cut.bin", std::string(5000, 'c'));
  auto t = std::chrono::steady_clock::now();
  EXPECT_FALSE(ftp(u"get cut.bin c:\\cut.bin", true, 1));
  // The connection breaks early, yet the call returns only after the limit of 1 second, since the
  // error state alone does not end the wait.
  EXPECT_GT(secondsSince(t), 1.0);
  EXPECT_LT(secondsSince(t), 4.0);
  EXPECT_EQ(status, 11);
  EXPECT_FALSE(ftp(u"frobnicate", false, 1));  // refused by the control: no state at all
  // The first call left 11 here and the control reported nothing this time, so the 0 comes from
  // FTP clearing the variable itself.
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace vorn::net::test
