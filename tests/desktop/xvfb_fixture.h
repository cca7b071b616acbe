// An X server of the test's own: Xvfb on a free display (it picks the
// number itself, -displayfd), started before the first test and stopped
// after the last, and the QApplication on it. Without Xvfb the tests are
// skipped with a message (in CI, where it must be there, they fail).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>

namespace vorn::desktop::test {

class Xvfb {
 public:
  // The running server (started on first use); nullptr when there is none.
  static Xvfb* get();
  ~Xvfb();
  const std::string& display() const { return display_; }
  QApplication& app() { return *app_; }

 private:
  Xvfb() = default;
  bool start();

  int pid_ = -1;
  std::string display_;
  int argc_ = 1;
  char name_[16] = "desktop_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

// The title of X window `window` as the server holds it (_NET_WM_NAME, UTF-8).
std::string xTitle(const std::string& display, unsigned long window);
// Gives X window `window` the input focus, as a window manager does on a
// click; true when the server holds it then.
bool xFocus(const std::string& display, unsigned long window);

// Skips (or, in CI, fails) the test when there is no X server.
#define VORN_NEED_XVFB()                                                   \
  do {                                                                     \
    if (!::vorn::desktop::test::Xvfb::get()) {                             \
      if (std::getenv("CI")) FAIL() << "Xvfb did not start";               \
      GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb)";      \
    }                                                                      \
  } while (0)

}  // namespace vorn::desktop::test
