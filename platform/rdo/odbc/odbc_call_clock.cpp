#include "platform/rdo/odbc/odbc_call_clock.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace vorn::rdo::odbc {

namespace {

// How long past its timeout a call may still wait for a server that answers nothing.
constexpr int64_t kGraceMs = 1000;
constexpr auto kWatchInterval = std::chrono::milliseconds(250);

int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Calls `f(fd, stat)` for every open socket descriptor of the process.
template <class F>
void eachSocket(F&& f) {
  DIR* d = opendir("/proc/self/fd");
  if (!d) return;
  const int own = dirfd(d);
  while (dirent* e = readdir(d)) {
    char* end = nullptr;
    long fd = std::strtol(e->d_name, &end, 10);
    if (end == e->d_name || *end != '\0' || fd == own) continue;
    struct stat st {};
    if (fstat(static_cast<int>(fd), &st) == 0 && S_ISSOCK(st.st_mode)) f(static_cast<int>(fd), st);
  }
  closedir(d);
}

class Watch {
 public:
  ~Watch() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void add(const std::shared_ptr<CallClock>& clock) {
    {
      std::lock_guard lock(mutex_);
      clocks_.push_back(clock);
      if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_all();
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      std::erase_if(clocks_, [](const std::weak_ptr<CallClock>& w) { return w.expired(); });
      if (clocks_.empty()) {
        wake_.wait(lock, [&] { return stop_ || !clocks_.empty(); });
        continue;
      }
      const int64_t now = nowMs();
      for (const auto& w : clocks_)
        if (auto c = w.lock()) check(*c, now);
      wake_.wait_for(lock, kWatchInterval, [&] { return stop_; });
    }
  }

  static void check(CallClock& c, int64_t now) {
    const int32_t timeout = c.timeoutSeconds.load();
    std::lock_guard lock(c.mutex);
    if (timeout <= 0 || c.startedMs == 0) return;
    const int64_t over = now - c.startedMs - int64_t{timeout} * 1000;
    if (over < 0) return;
    if (!c.cancelled) {
      c.cancelled = true;
      SQLCancel(c.running);
    }
    if (over < kGraceMs || c.fired || c.socket < 0) return;
    struct stat st {};
    // Only the socket the connection opened, never a descriptor reused since.
    if (fstat(c.socket, &st) != 0 || st.st_dev != c.device || st.st_ino != c.inode) return;
    c.fired = true;
    shutdown(c.socket, SHUT_RDWR);
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::weak_ptr<CallClock>> clocks_;
  std::thread thread_;
  bool stop_ = false;
};

Watch& theWatch() {
  static Watch w;
  return w;
}

}  // namespace

std::set<std::pair<dev_t, ino_t>> openSockets() {
  std::set<std::pair<dev_t, ino_t>> out;
  eachSocket([&](int, const struct stat& st) { out.emplace(st.st_dev, st.st_ino); });
  return out;
}

bool findNewSocket(const std::set<std::pair<dev_t, ino_t>>& before, CallClock& clock) {
  int found = 0;
  eachSocket([&](int fd, const struct stat& st) {
    if (before.count({st.st_dev, st.st_ino})) return;
    int type = 0;
    socklen_t len = sizeof type;
    sockaddr_storage peer{};
    socklen_t peerLen = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0 || type != SOCK_STREAM) return;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) return;
    ++found;
    clock.socket = fd;
    clock.device = st.st_dev;
    clock.inode = st.st_ino;
  });
  if (found != 1) clock.socket = -1;
  return found == 1;
}

void watch(const std::shared_ptr<CallClock>& clock) { theWatch().add(clock); }

TimedCall::TimedCall(CallClock& clock, SQLHSTMT stmt) : clock_(clock) {
  if (clock_.timeoutSeconds.load(std::memory_order_relaxed) <= 0) {
    // Nothing to arm, and no lock to take (a fetch of a walk makes one
    // call a row): the watch writes the flags only for an armed call, under
    // the lock that the call's end takes too, so they are this thread's.
    clock_.cancelled = clock_.fired = false;
    return;
  }
  std::lock_guard lock(clock_.mutex);
  clock_.cancelled = clock_.fired = false;
  if (clock_.timeoutSeconds.load() > 0) {
    clock_.startedMs = nowMs();
    clock_.running = stmt;
    armed_ = true;
  }
}

TimedCall::~TimedCall() {
  if (!armed_) return;
  std::lock_guard lock(clock_.mutex);
  clock_.startedMs = 0;
  clock_.running = SQL_NULL_HSTMT;
}

}  // namespace vorn::rdo::odbc
