// Many requests at once on one page from one address, from threads and from
// processes: every session, view and log line is counted exactly once, and
// a month that turns during the run loses no line of the log. The clock is
// shared by all callers and moves one step per view, so the month turns
// half-way through the run whatever the order of the callers.
//
// VORN_LOAD_CALLS sets the calls per caller (CI: 100; the full run,
// scripts/counters_load.sh: 1000).
#include <sys/mman.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "counters_fixture.h"

namespace vorn::testing {
namespace {

int callsPerCaller() {
  const char* v = std::getenv("VORN_LOAD_CALLS");
  return v && std::atoi(v) > 0 ? std::atoi(v) : 100;
}

// The shared clock: November until half of all views are stamped, then
// December; one second per view.
struct SharedClock {
  std::atomic<int64_t> ticks{0};
  int64_t turn = 0;
};

void useClock(SharedClock* clock) {
  host::runtime().setClock([clock] {
    int64_t t = clock->ticks.fetch_add(1);
    DateParts p{2026, t < clock->turn ? 11 : 12, t < clock->turn ? 30 : 1, 0, 0, 0};
    int64_t s = t % 86400;
    p.hour = int(s / 3600);
    p.minute = int(s / 60 % 60);
    p.second = int(s % 60);
    return makeDate(p);
  });
}

// One caller's requests: a new session and a view each.
bool requests(int n) {
  for (int k = 0; k < n; ++k) {
    Counters::Session s = Counters::cntWebSes(Variant());
    auto web = make<VornWebCls>();
    std::vector<Variant> a{Variant(u"10.1.2.3"), s.dnm, s.url, Variant(u"load")};
    if (!web->call(u"CntWebPage", a).toBool()) return false;
  }
  return true;
}

class CounterLoad : public Counters {
 protected:
  void expectEverythingCounted(int64_t total) {
    const std::string count = std::to_string(total) + "\r\n";
    EXPECT_EQ(bytesOf(data("count.txt")), count);
    EXPECT_EQ(bytesOf(data("shop~list.asp")), count);
    std::vector<std::string> dat = lines(data("ip_10.1.2.3.dat"));
    ASSERT_EQ(dat.size(), 2u);
    EXPECT_EQ(dat[0], std::to_string(total));
    EXPECT_TRUE(dat[1].starts_with("2026.12.01 ")) << dat[1];
    // The previous month's lines went to the old log, this month's stay; none is lost.
    std::vector<std::string> old = lines(data("_ip_10.1.2.3_old.txt"));
    std::vector<std::string> now = lines(data("_ip_10.1.2.3.txt"));
    EXPECT_EQ(int64_t(old.size() + now.size()), total);
    EXPECT_EQ(int64_t(old.size()), total / 2);
    for (const auto& l : old) EXPECT_TRUE(l.starts_with("2026.11.30 ") && l.ends_with(" load")) << l;
    for (const auto& l : now) EXPECT_TRUE(l.starts_with("2026.12.01 ") && l.ends_with(" load")) << l;
    // No temporary file is left behind.
    EXPECT_EQ(dataNames(), (std::vector<std::string>{"_ip_10.1.2.3.txt", "_ip_10.1.2.3_old.txt", "count.txt",
                                                      "ip_10.1.2.3.dat", "shop~list.asp"}));
  }
};

TEST_F(CounterLoad, SixteenThreads) {
  const int n = callsPerCaller(), callers = 16;
  SharedClock clock;
  clock.turn = int64_t(n) * callers / 2;
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < callers; ++t)
    threads.emplace_back([&] {
      useClock(&clock);
      if (!requests(n)) ++failed;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(clock.ticks.load(), int64_t(n) * callers);
  expectEverythingCounted(int64_t(n) * callers);
}

TEST_F(CounterLoad, FourProcesses) {
  const int n = callsPerCaller(), callers = 4;
  void* mem = ::mmap(nullptr, sizeof(SharedClock), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  auto* clock = new (mem) SharedClock;
  clock->turn = int64_t(n) * callers / 2;
  std::vector<pid_t> children;
  for (int c = 0; c < callers; ++c) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      useClock(clock);
      ::_exit(requests(n) ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  EXPECT_EQ(clock->ticks.load(), int64_t(n) * callers);
  expectEverythingCounted(int64_t(n) * callers);
  ::munmap(mem, sizeof(SharedClock));
}

}  // namespace
}  // namespace vorn::testing
