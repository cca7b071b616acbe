// SndMail through the mail controls against the loopback SMTP server, which
// stores what it receives as a mail reader sees it.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

#include "net_fixture.h"
#include "server_process.h"
#include "support/error_of.h"
#include "vorn/automation/ustring.h"
#include "vorn/mail/mail.h"

namespace vorn::net::test {
namespace {

using nlohmann::json;

// Sends mail through SndMail and compares what the loopback SMTP server stored with what was
// given. send() passes the form's session and message controls to SndMail; the session signs on
// with a profile from the file SetUp writes, and the server stores each accepted message as a
// numbered JSON file. One server serves all tests of the binary, so its store keeps growing and
// tests count from the number found in SetUp. The controls keep their state after a call, which
// lets tests inspect recipients and sign-on afterwards.
constexpr const char* kMailPassword = "mail-secret-42";

// store has to come before process: its path is part of the server's arguments, and members are
// destroyed in reverse order, so the server is stopped before its folder is removed.
struct SmtpServer {
  TempDir store;
  ServerProcess process{{std::string(NET_TEST_DIR) + "/smtp_server.py", "--store", store.path().string(), "--user",
                         "eigyo", "--password", kMailPassword}};
};

// Started on first use and kept until the program ends, so only binaries that run a mail test pay
// for it.
SmtpServer& smtpServer() {
  static std::unique_ptr<SmtpServer> s = std::make_unique<SmtpServer>();
  return *s;
}

// Counts only .json files, so anything else in the folder does not change the number.
size_t storedCount() {
  size_t n = 0;
  for (auto& e : std::filesystem::directory_iterator(smtpServer().store.path())) n += e.path().extension() == ".json";
  return n;
}

// Messages are numbered from 1 without gaps, so the newest one has the number storedCount()
// returns. A missing file reads as empty text, on which the parser throws.
json stored(size_t number) { return json::parse(readFile(smtpServer().store.path() / (std::to_string(number) + ".json"))); }

// Collects 6 bits per character and emits a byte once 8 are there. For "TW", T is 19 and W is 22:
// acc becomes 1238 with 12 bits, and shifting out the lower 4 gives 77, the letter M. Those 4 bits
// stay for the next character. Padding and line breaks are not in the alphabet and are skipped;
// leftover bits at the end are dropped.
std::string base64Decoded(const std::string& s) {
  static const std::string a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : s) {
    size_t v = a.find(c);
    if (v == std::string::npos) continue;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

class MailTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    int port = smtpServer().process.port();
    // Rewritten for each test because the ports are known only at run time. The dead profile
    // points to a port where nothing listens.
    writeFile(mail::profilesFile(),
              "[営業]\nserver=127.0.0.1\nport=" + std::to_string(port) +
                  "\naccount=eigyo\nfrom=eigyo@example.jp\nfromname=営業部\ntimeout=5\n"
                  "[dead]\nserver=127.0.0.1\nport=" + std::to_string(deadPort()) +
                  "\naccount=eigyo\nfrom=eigyo@example.jp\ntimeout=2\n");
    before = storedCount();
  }
  // The defaults sign on correctly but name no recipient, so a test has to fill in at least one
  // address for a mail to go out.
  struct Mail {
    std::u16string to, cc, bcc, subject = u"件名", text = u"本文", attName, attPath;
    std::u16string profile = u"営業", pw = fromUtf8(kMailPassword);
  };
  // Takes the mail by value, so a test can change one field and send the same object again.
  bool send(Mail m) {
    Variant s(f["MapiSes"].get()), g(f["MapiMsg"].get());
    return static_cast<bool>(
        sub->SndMail(s, g, m.profile, m.pw, m.to, m.cc, m.bcc, m.subject, m.text, m.attName, m.attPath));
  }
  struct Seen {
    std::u16string name, address;
    // 1 for to, 2 for cc and 3 for bcc, as the expected lists below show.
    int type;
    bool operator==(const Seen&) const = default;
  };
  // The control shows one recipient at a time: setting RecipIndex selects the one the other
  // properties read. The index stays on the last recipient afterwards.
  std::vector<Seen> recipients() {
    std::vector<Seen> out;
    HostObject msg = f["MapiMsg"].object();
    for (int32_t i = 0; i < msg["RecipCount"].i32(); ++i) {
      msg["RecipIndex"] = Variant(i);
      out.push_back({msg["RecipDisplayName"].str(), msg["RecipAddress"].str(), msg["RecipType"].i32()});
    }
    return out;
  }

  HostObject f = netForm();
  size_t before = 0;
};

TEST_F(MailTest, DeliversOneMessageWithEverythingIntact) {
  std::string bytes = "日付,金額\r\n2024.04.01,1200\r\n";
  // The length is given because the zero byte would otherwise end the literal. The three bytes are
  // not valid UTF-8, so the attachment has to travel as binary.
  bytes += std::string("\0\xFF\x80", 3);
  writeFile(dir.path() / "売上.csv", bytes);
  Mail m;
  m.to = u"山田 太郎 <yamada@example.jp>, sato@example.jp";
  m.cc = u"\"鈴木 一郎\" <suzuki@example.jp>";
  m.bcc = u"boss@example.jp";
  m.subject = u"月次報告 2024年4月分の売上について（確定版）";
  m.text = u"お疲れ様です。\r\n売上を添付します。";
  m.attPath = u"c:\\売上.csv";
  ASSERT_TRUE(send(m));
  ASSERT_EQ(storedCount(), before + 1);
  json r = stored(before + 1);
  EXPECT_EQ(r["mail_from"], "eigyo@example.jp");
  // The envelope names all four recipients, bcc included, while the headers must not reveal the
  // bcc address; the checks on has_bcc and raw cover that.
  EXPECT_EQ(r["rcpt_tos"], json({"yamada@example.jp", "sato@example.jp", "suzuki@example.jp", "boss@example.jp"}));
  EXPECT_EQ(r["from"], "営業部 <eigyo@example.jp>");
  EXPECT_EQ(r["to"], "山田 太郎 <yamada@example.jp>, sato@example.jp");
  EXPECT_EQ(r["cc"], "鈴木 一郎 <suzuki@example.jp>");
  EXPECT_FALSE(r["has_bcc"]);
  std::string raw = r["raw"];
  EXPECT_EQ(raw.find("boss@"), std::string::npos);
  EXPECT_EQ(raw.find(kMailPassword), std::string::npos);
  EXPECT_NE(raw.find("Subject: =?UTF-8?B?"), std::string::npos);
  EXPECT_EQ(r["subject"], "月次報告 2024年4月分の売上について（確定版）");
  EXPECT_EQ(r["charset"], "utf-8");
  std::string text = r["text"];
  // Line ends may arrive as CR LF or LF, so the CR is dropped before comparing.
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  EXPECT_EQ(text, "お疲れ様です。\n売上を添付します。");
  ASSERT_EQ(r["attachments"].size(), 1u);
  EXPECT_EQ(r["attachments"][0]["name"], "売上.csv");
  EXPECT_EQ(base64Decoded(r["attachments"][0]["bytes"]), bytes);
  EXPECT_EQ(f["MapiSes"]["SessionID"].i32(), 0);  // signed off
  EXPECT_EQ(f["MapiSes"]["Password"].str(), u"");
}

TEST_F(MailTest, RefusedSignOnGivesFalseWithNothingComposedOrSent) {
  auto t = std::chrono::steady_clock::now();
  for (const char16_t* profile : {u"営業", u"ない", u"dead", u""}) {
    Mail m;
    m.to = u"yamada@example.jp";
    m.profile = profile;
    // Only the first profile could sign on, so it gets a wrong password. The others fail by
    // themselves: an unknown name, a dead port and an empty name.
    if (m.profile == u"営業") m.pw = u"wrong";
    EXPECT_FALSE(send(m)) << toUtf8(profile);
    EXPECT_EQ(f["MapiSes"]["SessionID"].i32(), 0);
    EXPECT_EQ(f["MapiMsg"]["RecipCount"].i32(), 0);
  }
  // The two profiles with a server have limits of 5 and 2 seconds, 7 together, so 8 leaves a
  // margin of one.
  EXPECT_LT(secondsSince(t), 8.0);  // within the profiles' limits
  EXPECT_EQ(storedCount(), before);
}

TEST_F(MailTest, RecipientListsInTheirThreeForms) {
  struct Case {
    std::u16string to, cc, bcc;
    std::vector<Seen> expected;
  } cases[] = {
      {u"yamada@example.jp", u"", u"", {{u"", u"yamada@example.jp", 1}}},
      {u"\"山田 太郎\" <yamada@example.jp>", u"", u"", {{u"山田 太郎", u"yamada@example.jp", 1}}},
      {u"Sato <sato@example.jp>", u"", u"", {{u"Sato", u"sato@example.jp", 1}}},
      {u"a@example.jp,,b@example.jp,", u"", u"", {{u"", u"a@example.jp", 1}, {u"", u"b@example.jp", 1}}},
      {u"nobody, b@example.jp", u"", u"", {{u"", u"b@example.jp", 1}}},
      {u"Yamada, Taro <t@example.jp>", u"", u"", {{u"Taro", u"t@example.jp", 1}}},
      {u"a@example.jp", u"  c@example.jp  ", u"d@example.jp, e@example.jp",
       {{u"", u"a@example.jp", 1}, {u"", u"c@example.jp", 2}, {u"", u"d@example.jp", 3}, {u"", u"e@example.jp", 3}}},
  };
  for (const Case& c : cases) {
    Mail m;
    m.to = c.to;
    m.cc = c.cc;
    m.bcc = c.bcc;
    EXPECT_TRUE(send(m)) << toUtf8(c.to);
    EXPECT_EQ(recipients(), c.expected) << toUtf8(c.to);
  }
}

TEST_F(MailTest, AnAttachmentIsNamedAfterItsFileUnlessNamed) {
  writeFile(dir.path() / "report.txt", "r");
  Mail m;
  m.to = u"a@example.jp";
  m.attPath = u"c:\\report.txt";
  ASSERT_TRUE(send(m));
  EXPECT_EQ(f["MapiMsg"]["AttachmentName"].str(), u"report.txt");
  m.attName = u"報告書.txt";
  ASSERT_TRUE(send(m));
  EXPECT_EQ(stored(storedCount())["attachments"][0]["name"], "報告書.txt");
  m.attPath.clear();  // no attachment: its name is ignored
  ASSERT_TRUE(send(m));
  EXPECT_EQ(f["MapiMsg"]["AttachmentCount"].i32(), 0);
  EXPECT_EQ(stored(storedCount())["attachments"].size(), 0u);
}

TEST_F(MailTest, BadInputGivesFalseWithNothingSent) {
  struct Case {
    const char* what;
    std::u16string to, attPath;
    bool staysSignedOn;
  } cases[] = {
      {"only commas and blanks", u" , ,, ", u"", true},
      {"no recipient at all", u"", u"", true},
      {"missing attachment", u"a@example.jp", u"c:\\nothere.csv", true},
      {"an address that is none", u"yamada@", u"", true},
      {"a refused recipient", u"refuse@example.jp", u"", true},
      {"a server closing mid-transfer", u"a@example.jp, cut@example.jp", u"", true},
  };
  for (const Case& c : cases) {
    // Each failing case leaves the session signed on, so it is signed off first; otherwise the
    // check on SessionID could see the previous round's session.
    f["MapiSes"]["SignOff"].call();
    Mail m;
    m.to = c.to;
    m.attPath = c.attPath;
    auto t = std::chrono::steady_clock::now();
    EXPECT_FALSE(send(m)) << c.what;
    EXPECT_LT(secondsSince(t), 5.0) << c.what;
    EXPECT_EQ(f["MapiSes"]["SessionID"].i32() != 0, c.staysSignedOn) << c.what;
  }
  // Checked once after all cases: even the list whose first address is good must not leave a
  // stored message when the server closes midway.
  EXPECT_EQ(storedCount(), before);
}

TEST_F(MailTest, TheMessageControlChecksWhatItIsGiven) {
  HostObject msg = f["MapiMsg"].object();
  using vorn::testing::errorOf;
  EXPECT_EQ(errorOf([&] { msg["RecipIndex"] = Variant(int32_t{1}); }), 380);
  // A line break inside an address would start a new header line, here a Bcc, so the control
  // refuses the value when it is set.
  EXPECT_EQ(errorOf([&] { msg["RecipAddress"] = Variant(u"a@b.jp\r\nBcc: x@y.jp"); }), mail::errc::kBadAddress);
  EXPECT_EQ(errorOf([&] { msg["RecipType"] = Variant(int16_t{4}); }), 380);
  EXPECT_EQ(errorOf([&] { msg["AttachmentPathName"] = Variant(u"c:\\none.bin"); }), mail::errc::kAttachmentMissing);
  // With a valid recipient in place, the next error can only come from the missing sign-on and not
  // from an empty list.
  msg["RecipAddress"] = Variant(u"a@example.jp");
  EXPECT_EQ(errorOf([&] { msg["Send"].call({Variant(false)}); }), mail::errc::kNotSignedOn);
  // Still not signed on, yet the error is about the dialog, so Send checks that argument before it
  // looks at the session.
  EXPECT_EQ(errorOf([&] { msg["Send"].call({Variant(true)}); }), mail::errc::kDialogUnavailable);
}

}  // namespace
}  // namespace vorn::net::test
