// A PostgreSQL server process that stops answering in the middle of a walk
// (frozen with SIGSTOP): with a query timeout the next fetch ends in HYT00
// shortly after the timeout instead of waiting for ever.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>

#include "pg_server.h"
#include "platform/rdo/backend.h"
#include "support/error_of.h"
#include "vorn/automation/ustring.h"

namespace vorn::rdo::testing {
namespace {

using vorn::testing::failureOf;

// Stops a process for its scope: it is continued on every way out.
class Frozen {
 public:
  explicit Frozen(pid_t pid) : pid_(pid) { stopped_ = ::kill(pid_, SIGSTOP) == 0; }
  ~Frozen() {
    if (stopped_) ::kill(pid_, SIGCONT);
  }
  Frozen(const Frozen&) = delete;
  Frozen& operator=(const Frozen&) = delete;
  bool stopped() const { return stopped_; }

 private:
  pid_t pid_;
  bool stopped_ = false;
};

TEST(FrozenServer, AWalkEndsWithHYT00SoonAfterTheQueryTimeout) {
  if (std::string why = pgSkipReason(); !why.empty()) GTEST_SKIP() << why;
  const std::u16string connect = pgFreshSchema();
  struct Drop {
    std::u16string c;
    ~Drop() { pgDropSchema(c); }
  } drop{connect};
  // Five rows per round trip: the walk needs the server again long before
  // the end of the series (a fetch brings at most a rowset of rows).
  auto cn = pgOpen(connect + u";Fetch=5");
  auto who = cn->prepare(u"SELECT pg_backend_pid()");
  who->execute();
  ASSERT_TRUE(who->step());
  const pid_t pid = who->value(0).toI4();
  who.reset();

  cn->setQueryTimeout(2);
  auto walk = cn->prepare(u"SELECT g FROM generate_series(1, 100000) g");
  walk->execute();
  for (int i = 1; i <= 10; ++i) {
    ASSERT_TRUE(walk->step());
    ASSERT_EQ(walk->value(0).toI4(), i);
  }
  Frozen frozen(pid);
  if (!frozen.stopped()) GTEST_SKIP() << "cannot stop the server process " << pid << " (errno " << errno << ")";
  auto started = std::chrono::steady_clock::now();
  auto e = failureOf([&] {
    while (walk->step()) {
    }
  });
  auto took = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(e) << "the walk ended without an error";
  EXPECT_EQ(e->sqlState(), "HYT00") << toUtf8(e->description());
  EXPECT_LT(took, std::chrono::milliseconds(4500));  // the timeout, one second of grace, the watch's interval
  EXPECT_GE(took, std::chrono::milliseconds(1900));
}

}  // namespace
}  // namespace vorn::rdo::testing
