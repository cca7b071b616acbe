#include "xvfb_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace vorn::desktop::test {

namespace {
Xvfb* server = nullptr;
bool tried = false;
}  // namespace

Xvfb* Xvfb::get() {
  if (!tried) {
    tried = true;
    server = new Xvfb;  // stopped by the environment below, at the end of the run
    if (!server->start()) {
      delete server;
      server = nullptr;
    }
  }
  return server;
}

bool Xvfb::start() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  std::vector<std::string> args{"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // The server goes with the tests, even when they crash; it holds none
    // of their output streams open.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    const int null = open("/dev/null", O_WRONLY);
    dup2(fds[1], 3);
    dup2(null, 1);
    dup2(null, 2);
    execvp("Xvfb", argv.data());
    _exit(127);
  }
  close(fds[1]);
  if (pid_ < 0) {
    close(fds[0]);
    pid_ = -1;
    return false;
  }
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return false;  // the destructor stops what started
  display_ = ":" + number;
  setenv("DISPLAY", display_.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  app_ = std::make_unique<QApplication>(argc_, argv_);
  return true;
}

Xvfb::~Xvfb() {
  app_.reset();
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

namespace {
// Stops the server once every test has run.
class StopXvfb : public ::testing::Environment {
 public:
  void TearDown() override {
    delete server;
    server = nullptr;
  }
};
[[maybe_unused]] ::testing::Environment* const stop = ::testing::AddGlobalTestEnvironment(new StopXvfb);
}  // namespace

}  // namespace vorn::desktop::test
