// Connecting through ODBC, and failing to: a server that never answers or
// is not there fails within the login timeout, a driver or DSN that does
// not exist fails with the driver manager's text, a DSN of odbc.ini gets
// the same streaming keys as a driver named in the connect string, and no
// error ever shows the password.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "odbc_fixture.h"
#include "support/error_of.h"
#include "pg_server.h"
#include "platform/rdo/backend.h"
#include "platform/rdo/errors.h"
#include "platform/rdo/odbc/odbc_connect_string.h"
#include "vorn/automation/ustring.h"

namespace vorn::rdo::testing {
namespace {

using vorn::testing::failureOf;

using Clock = std::chrono::steady_clock;

// A socket on 127.0.0.1 (a port of the system's choosing) that takes
// connections and never says a word; it lets them go after `hold`, so a
// client that ignores its timeout still ends, late.
class SilentListener {
 public:
  explicit SilentListener(std::chrono::seconds hold) : hold_(hold) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      throw std::runtime_error("cannot listen on 127.0.0.1");
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~SilentListener() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }

 private:
  void serve() {
    std::vector<int> held;
    auto until = Clock::now() + hold_;
    while (!stop_ && Clock::now() < until) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0)
        if (int c = ::accept(fd_, nullptr, nullptr); c >= 0) held.push_back(c);
    }
    for (int c : held) ::close(c);
  }

  std::chrono::seconds hold_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A port of 127.0.0.1 where nothing listens.
int closedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

std::u16string pgAt(int port, std::u16string_view password) {
  return u"DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=" + fromUtf8(std::to_string(port)) +
         u";DATABASE=vorn_test;UID=vorn_test;PWD=" + std::u16string(password);
}

TEST(OdbcConnect, AServerThatNeverAnswersOrIsNotThereFailsWithinTheLoginTimeout) {
  if (std::string why = odbcDriverSkipReason(u"PostgreSQL Unicode"); !why.empty()) GTEST_SKIP() << why;
  SilentListener silent(std::chrono::seconds(60));
  struct Target {
    const char* what;
    int port;
  };
  for (Target t : {Target{"a listener that never answers", silent.port()}, Target{"a closed port", closedPort()}}) {
    ConnectOptions o;
    o.connect = pgAt(t.port, u"Pw9sEcret");
    o.loginTimeout = 2;
    auto started = Clock::now();
    auto e = failureOf([&] { connect(o); });
    auto took = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started);
    ASSERT_TRUE(e) << t.what;
    EXPECT_EQ(e->number(), kDatabaseError) << t.what;
    EXPECT_EQ(e->sqlState(), "08001") << t.what;
    // A generous bound: the listener lets go after a minute, a login
    // timeout honoured ends the attempt after two seconds.
    EXPECT_LT(took.count(), 30) << t.what << ": the login timeout was not honoured";
    EXPECT_EQ(e->description().find(u"Pw9sEcret"), std::u16string::npos) << t.what;
  }
}

TEST(OdbcConnect, AMissingDriverOrDsnFailsWithTheDriverManagersText) {
  struct Case {
    std::u16string_view connect;
    std::string state;
    std::u16string_view says;
  };
  for (const Case& c : {Case{u"DRIVER={Vorn No Such Driver};Database=x;PWD=Pw9sEcret", "08001", u"Vorn No Such Driver"},
                        Case{u"ODBC;DSN=vorn_no_such_dsn;PWD=Pw9sEcret", "IM002", u"Data source name not found"}}) {
    ConnectOptions o;
    o.connect = std::u16string(c.connect);
    auto e = failureOf([&] { connect(o); });
    ASSERT_TRUE(e) << toUtf8(c.connect);
    EXPECT_EQ(e->number(), kDatabaseError);
    EXPECT_EQ(e->sqlState(), c.state) << toUtf8(e->description());
    EXPECT_NE(e->description().find(c.says), std::u16string::npos) << toUtf8(e->description());
    EXPECT_EQ(e->description().find(u"Pw9sEcret"), std::u16string::npos);
  }
}

// A DSN of an odbc.ini of the test's own (ODBCINI), under a name no earlier
// lookup of this process has seen: the driver manager keeps what it read.
TEST(OdbcConnect, ADsnOfOdbcIniGetsItsDriversStreamingKeys) {
  if (std::string why = odbcDriverSkipReason(u"SQLite3"); !why.empty()) GTEST_SKIP() << why;
  auto dir = std::filesystem::temp_directory_path() / ("vorn-odbc-dsn-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string dsn = "vorn_dsn_" + std::to_string(::getpid());
  {
    std::ofstream ini(dir / "odbc.ini");
    ini << "[" << dsn << "]\nDriver=SQLite3\nDatabase=" << (dir / "dsn.db").string() << "\n\n";
    ini << "[" << dsn << "_tuned]\nDriver=SQLite3\nDatabase=" << (dir / "dsn.db").string() << "\nStepAPI=0\n";
  }
  const char* before = std::getenv("ODBCINI");
  std::string saved = before ? before : "";
  ::setenv("ODBCINI", (dir / "odbc.ini").c_str(), 1);

  odbc::OdbcTarget t = odbc::odbcTarget(u"DSN=" + fromUtf8(dsn), odbc::systemProfiles());
  EXPECT_EQ(t.family, odbc::DriverFamily::Sqlite);
  EXPECT_EQ(t.connect.get(u"StepAPI"), u"1");
  odbc::OdbcTarget tuned = odbc::odbcTarget(u"DSN=" + fromUtf8(dsn) + u"_tuned", odbc::systemProfiles());
  EXPECT_FALSE(tuned.connect.has(u"StepAPI")) << "the DSN's own StepAPI stays";

  ConnectOptions o;
  o.connect = u"DSN=" + fromUtf8(dsn);
  auto cn = connect(o);
  EXPECT_EQ(cn->backendName(), u"odbc");
  EXPECT_EQ(cn->dbmsName(), u"SQLite");
  cn->prepare(u"CREATE TABLE t (id INTEGER)")->execute();
  cn.reset();
  EXPECT_TRUE(std::filesystem::exists(dir / "dsn.db"));

  if (before) ::setenv("ODBCINI", saved.c_str(), 1);
  else ::unsetenv("ODBCINI");
  std::filesystem::remove_all(dir);
}

class OdbcConnectCase : public OdbcCase {};

TEST_P(OdbcConnectCase, AStatementErrorKeepsTheDriversTextWithoutThePassword) {
  // Both databases name the table they cannot find; its name holds the
  // password of the connect string.
  std::u16string password = ConnectString(connect_).get(u"PWD");
  if (password.empty()) {
    password = u"Pw9sEcret";
    db_ = open(u";PWD=" + password);
  }
  auto e = failureOf([&] { run(*db_, u"SELECT * FROM \"" + password + u"_missing\""); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), kDatabaseError);
  EXPECT_EQ(e->sqlState().substr(0, 2), "42") << e->sqlState();
  EXPECT_EQ(e->description().find(password), std::u16string::npos) << toUtf8(e->description());
  EXPECT_NE(e->description().find(u"****_missing"), std::u16string::npos) << toUtf8(e->description());
}

TEST_P(OdbcConnectCase, AConnectionTheServerDroppedFailsCleanly) {
  if (!onPostgres()) GTEST_SKIP() << "a file database cannot be dropped from under its connection";
  run(*db_, u"CREATE TABLE t (id INTEGER)");
  run(*db_, u"INSERT INTO t (id) VALUES (1), (2), (3)");
  auto open = db_->prepare(u"SELECT id FROM t ORDER BY id");
  auto pid = column(*db_, u"SELECT pg_backend_pid()").at(0);
  auto admin = pgOpen(pgConnectString());
  run(*admin, u"SELECT pg_terminate_backend(?)", {pid});
  // Every use of the dead connection fails with 40002; none crashes.
  for (int i = 0; i < 2; ++i) {
    auto e = failureOf([&] { open->execute(); });
    ASSERT_TRUE(e) << i;
    EXPECT_EQ(e->number(), kDatabaseError);
  }
  EXPECT_TRUE(failureOf([&] { run(*db_, u"SELECT 1"); }));
  open.reset();
  db_.reset();  // disconnecting a dead connection is quiet
}

INSTANTIATE_TEST_SUITE_P(Odbc, OdbcConnectCase, ::testing::ValuesIn(odbcCases()), caseName);

}  // namespace
}  // namespace vorn::rdo::testing
