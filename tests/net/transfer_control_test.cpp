// The Internet transfer control against the loopback FTP server: commands,
// their answers, the state reports on the owner's thread, Cancel, bad input.
#include <thread>
#include <vector>

#include "ftp_fixture.h"
#include "support/error_of.h"

namespace vorn::net::test {
namespace {

using vorn::testing::errorOf;

class TransferControlTest : public FtpTest {
 protected:
  void SetUp() override {
    FtpTest::SetUp();
    inet["UserName"] = Variant(fromUtf8(kFtpUser));
    inet["Password"] = Variant(fromUtf8(kFtpPassword));
    inet::setStateChangedHandler(*inet.get(), [this](Dispatch&, int16_t st) {
      states.push_back(st);
      threads.push_back(std::this_thread::get_id());
    });
  }
  // Runs one command to its end; the last state reported.
  int16_t run(const std::u16string& command, const std::u16string& at = {}) {
    states.clear();
    inet["Execute"].call({Variant(at.empty() ? url() : at), Variant(command)});
    EXPECT_TRUE(pumpUntil([&] { return !states.empty() && (states.back() == 12 || states.back() == 11); }, 10))
        << toUtf8(command);
    return states.empty() ? 0 : states.back();
  }
  std::u16string answer() {
    std::u16string all, part;
    while (!(part = inet["GetChunk"].call({Variant(int32_t{7})}).toStr()).empty()) all += part;
    return all;
  }

  HostObject f = netForm();
  HostObject inet = f["Inet1"].object();
  std::vector<int16_t> states;
  std::vector<std::thread::id> threads;
};

TEST_F(TransferControlTest, CommandsWorkOnTheServerInAnyCase) {
  std::filesystem::remove_all(remote() / "work");
  writeFile(dir.path() / "up.txt", "uploaded bytes\n");
  EXPECT_EQ(run(u"MKDIR work"), 12);
  EXPECT_TRUE(std::filesystem::is_directory(remote() / "work"));
  EXPECT_EQ(run(u"cd work"), 12);
  EXPECT_EQ(run(u"Pwd"), 12);
  EXPECT_EQ(answer(), u"/work");
  EXPECT_EQ(run(u"PUT c:\\up.txt"), 12);
  EXPECT_EQ(readFile(remote() / "work" / "up.txt"), "uploaded bytes\n");
  EXPECT_EQ(run(u"size up.txt"), 12);
  EXPECT_EQ(answer(), u"15");
  EXPECT_EQ(run(u"RENAME up.txt \"new name.txt\""), 12);
  EXPECT_TRUE(std::filesystem::exists(remote() / "work" / "new name.txt"));
  EXPECT_EQ(run(u"DIR"), 12);
  EXPECT_NE(answer().find(u"new name.txt"), std::u16string::npos);
  EXPECT_EQ(run(u"GET \"new name.txt\" c:\\back.txt"), 12);
  EXPECT_EQ(readFile(dir.path() / "back.txt"), "uploaded bytes\n");
  EXPECT_EQ(run(u"delete \"new name.txt\""), 12);
  EXPECT_EQ(run(u"CDUP"), 12);
  EXPECT_EQ(run(u"RMDIR work"), 12);
  EXPECT_FALSE(std::filesystem::exists(remote() / "work"));
  EXPECT_EQ(inet["ResponseCode"].i32(), 0);
}

TEST_F(TransferControlTest, StatesArriveOnTheOwnersThreadWhenItLetsEventsRun) {
  writeFile(remote() / "states.txt", "abc");
  inet["Execute"].call({Variant(url()), Variant(u"GET states.txt c:\\states.txt")});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(states.empty());  // nothing runs behind the owner's back
  ASSERT_TRUE(pumpUntil([&] { return !states.empty() && states.back() == 12; }, 10));
  EXPECT_EQ(states.front(), 6);
  EXPECT_NE(std::find(states.begin(), states.end(), 8), states.end());
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_FALSE(inet["StillExecuting"].toBool());
  EXPECT_EQ(inet["State"].i32(), 12);
}

TEST_F(TransferControlTest, FailuresReportTheErrorState) {
  EXPECT_EQ(run(u"GET missing.txt c:\\missing.txt"), 11);
  EXPECT_EQ(inet["ResponseCode"].i32(), inet::errc::kTransferFailed);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing.txt"));
  EXPECT_EQ(run(u"CD nowhere"), 11);
  EXPECT_EQ(run(u"PWD"), 12);
  EXPECT_EQ(answer(), u"/");
  inet["Password"] = Variant(u"wrong");
  inet["Execute"].call({Variant(url()), Variant(u"QUIT")});  // acts at once
  EXPECT_EQ(inet["StillExecuting"].toBool(), false);
  EXPECT_EQ(run(u"DIR"), 11);
  EXPECT_EQ(inet["ResponseCode"].i32(), inet::errc::kLoginRefused);
  EXPECT_EQ(inet["ResponseInfo"].str().find(u"wrong"), std::u16string::npos);
}

TEST_F(TransferControlTest, GetNeverOverwritesAndABrokenTransferLeavesNoFile) {
  writeFile(remote() / "keep.txt", "server");
  writeFile(dir.path() / "keep.txt", "mine");
  EXPECT_EQ(errorOf([&] { inet["Execute"].call({Variant(url()), Variant(u"GET keep.txt c:\\keep.txt")}); }),
            inet::errc::kLocalFile);
  EXPECT_EQ(readFile(dir.path() / "keep.txt"), "mine");
  writeFile(remote() / "cut.bin", std::string(5000, 'x'));
  EXPECT_EQ(run(u"GET cut.bin c:\\cut.bin"), 11);
  for (auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find("cut"), std::string::npos) << e.path();
}

TEST_F(TransferControlTest, CancelEndsAStalledTransferAtOnce) {
  writeFile(remote() / "stall.bin", std::string(5000, 's'));
  inet["Execute"].call({Variant(url()), Variant(u"GET stall.bin c:\\stall.bin")});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(inet["StillExecuting"].toBool());
  EXPECT_EQ(errorOf([&] { inet["Execute"].call({Variant(url()), Variant(u"PWD")}); }), inet::errc::kStillExecuting);
  auto t = std::chrono::steady_clock::now();
  inet["Cancel"].call();
  EXPECT_LT(secondsSince(t), 2.0);
  EXPECT_FALSE(inet["StillExecuting"].toBool());
  EXPECT_EQ(run(u"PWD"), 12) << toUtf8(inet["ResponseInfo"].str());  // the control works again
}

TEST_F(TransferControlTest, BadURLsAndCommandsFailAtOnce) {
  for (const char16_t* u : {u"", u"ftp://", u"127.0.0.1/x", u"http://127.0.0.1/", u"ftp://bad host/", u"ftp://127.0.0.1:99999/",
                            u"ftp://127.0.0.1/\r\nDELE x"})
    EXPECT_EQ(errorOf([&] { inet["Execute"].call({Variant(u), Variant(u"PWD")}); }), inet::errc::kBadUrl)
        << toUtf8(u);
  for (const char16_t* c : {u"", u"   ", u"FOO x", u"GET", u"RENAME a", u"GET \"unclosed", u"DELETE \"a\rDELE b\"",
                            u"PWD extra"})
    EXPECT_EQ(errorOf([&] { inet["Execute"].call({Variant(url()), Variant(c)}); }), inet::errc::kBadCommand)
        << toUtf8(c);
  EXPECT_EQ(errorOf([&] { inet["OpenURL"].call({Variant(u"gopher://127.0.0.1/")}); }), inet::errc::kBadUrl);
  std::u16string why = vorn::testing::errorText([&] { inet["OpenURL"].call({Variant(u"ftp://user:hidden-pw@bad host/")}); });
  EXPECT_EQ(why.find(u"hidden-pw"), std::u16string::npos) << toUtf8(why);
  EXPECT_FALSE(inet["StillExecuting"].toBool());
}

TEST_F(TransferControlTest, OpenURLReturnsTheContentAndThePasswordIsNotReadBack) {
  writeFile(remote() / "page.txt", "content");
  EXPECT_EQ(inet["OpenURL"].call({Variant(url("/page.txt"))}).toStr(), u"content");
  Variant bytes = inet["OpenURL"].call({Variant(url("/page.txt")), Variant(int16_t{1})});
  EXPECT_EQ(bytes.array().byteData().size(), 7u);
  EXPECT_EQ(inet["Password"].str(), u"");
  EXPECT_EQ(errorOf([&] { inet["OpenURL"].call({Variant(fromUtf8("ftp://127.0.0.1:" + std::to_string(deadPort()) + "/"))}); }),
            inet::errc::kConnectFailed);
}

}  // namespace
}  // namespace vorn::net::test
