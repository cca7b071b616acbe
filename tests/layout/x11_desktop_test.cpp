// The host runtime on a real X11 display: a private Xvfb server, a window
// of the test's own that reads the key events it receives, and CopyGrid's
// key-mode script typed into it through AppActivate and SendKeys, and its
// copy on the desktop clipboard. Skipped
// with a message when Xvfb is missing (outside CI, where it must be there).
#if VORN_X11_DESKTOP

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "layout_fixture.h"

// Xlib last: its macros must not reach the project's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace vorn::layout::test {
namespace {

// Xvfb on a display number it picks itself (-displayfd), stopped at the end.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args{"Xvfb", "-displayfd", fd, "-screen", "0", "800x600x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);  // holds none of the test's output open
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      pid_ = 0;
      close(fds[0]);
      return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

bool onPath(const char* program) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    if (access((path.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// A top-level window that records the keys pressed in it as strokes:
// "Alt+K", "Home", "Shift+End", "A", "Return" (typed characters as they
// arrive, named keys by their keysym with the modifiers held).
class KeyWindow {
 public:
  KeyWindow(const std::string& display, const char* title) : dpy_(XOpenDisplay(display.c_str())) {
    if (!dpy_) return;
    win_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 10, 10, 200, 100, 0, 0, 0);
    XStoreName(dpy_, win_, title);
    XSelectInput(dpy_, win_, KeyPressMask | StructureNotifyMask);
    XMapWindow(dpy_, win_);
    for (XEvent e; XNextEvent(dpy_, &e) == 0;)
      if (e.type == MapNotify) break;
  }
  ~KeyWindow() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  bool ok() const { return dpy_ != nullptr; }

  // The desktop clipboard's text as another program reads it ("" when none).
  std::string clipboard() {
    const Atom clip = XInternAtom(dpy_, "CLIPBOARD", False), utf8 = XInternAtom(dpy_, "UTF8_STRING", False);
    const Atom prop = XInternAtom(dpy_, "VORN_TEST_CLIP", False);
    XConvertSelection(dpy_, clip, utf8, prop, win_, CurrentTime);
    XFlush(dpy_);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      XEvent e;
      if (!XCheckTypedWindowEvent(dpy_, win_, SelectionNotify, &e)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      if (e.xselection.property == 0) return "";
      Atom type = 0;
      int format = 0;
      unsigned long n = 0, after = 0;
      unsigned char* data = nullptr;
      XGetWindowProperty(dpy_, win_, prop, 0, 65536, True, AnyPropertyType, &type, &format, &n, &after, &data);
      std::string text(data ? reinterpret_cast<char*>(data) : "", n);
      if (data) XFree(data);
      return text;
    }
    return "<no answer>";
  }

  // The strokes received until none arrives for half a second.
  std::vector<std::string> strokes() {
    std::vector<std::string> out;
    auto quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < quiet) {
      if (!XPending(dpy_)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      XEvent e;
      XNextEvent(dpy_, &e);
      if (e.type != KeyPress) continue;
      quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
      KeySym sym = 0;
      char buf[16] = {};
      XKeyEvent plain = e.xkey;
      plain.state &= ~(Mod1Mask | ControlMask);
      const int n = XLookupString(&plain, buf, sizeof buf, &sym, nullptr);
      if (IsModifierKey(sym)) continue;
      std::string mods = std::string(e.xkey.state & Mod1Mask ? "Alt+" : "") + (e.xkey.state & ControlMask ? "Ctrl+" : "");
      const bool printable = n == 1 && buf[0] >= 0x20 && buf[0] < 0x7f;
      if (printable) {
        out.push_back(mods + buf[0]);
      } else {
        const char* name = XKeysymToString(sym);
        out.push_back(mods + (e.xkey.state & ShiftMask ? "Shift+" : "") + (name ? name : "?"));
      }
    }
    return out;
  }

 private:
  Display* dpy_;
  Window win_ = 0;
};

class X11Desktop : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    const char* old = std::getenv("DISPLAY");
    if (old) oldDisplay_ = old;
  }
  void TearDown() override {
    if (oldDisplay_.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", oldDisplay_.c_str(), 1);
    LayoutTest::TearDown();
  }
  std::string oldDisplay_;
};

TEST_F(X11Desktop, CopyGridTypesTheKeyValuesIntoARealWindow) {
  if (!onPath("Xvfb")) {
    if (std::getenv("CI")) FAIL() << "Xvfb is missing";
    GTEST_SKIP() << "Xvfb is not installed: the X11 desktop is not tested";
  }
  Xvfb server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  struct DropDesktop {
    ~DropDesktop() { host::runtime().reset(); }  // its connection goes before the server
  } dropDesktop;
  KeyWindow target(server.display(), "Order entry - slip");
  ASSERT_TRUE(target.ok());
  setenv("DISPLAY", server.display().c_str(), 1);
  host::runtime().reset();  // the desktop is looked for afresh

  HostObject f = formFrom(R"({"name": "FrmQuery", "controls": [
      {"type": "TextBox", "name": "TextTnPs", "index": 0, "Text": "0012"},
      {"type": "DataControl", "name": "DataCtl", "fields": [{"name": "code", "type": 202}, {"name": "name", "type": 202}],
       "rows": [["A+1", "(x)%"]]},
      {"type": "DataGrid", "name": "GridData", "DataSource": "DataCtl"},
      {"type": "Menu", "name": "IDM_COPYITEM"}, {"type": "Menu", "name": "IDM_COPYLINE"},
      {"type": "Menu", "name": "IDM_COPYKEY", "Checked": true}]})");
  writeIni(dir_ / "prog" / "QRY010.ini", {u"[vorn]", u"epgmtitle=order entry"});
  Variant fm = var(f);
  SafeArray keyi = SafeArray::strings({u"code", u"name"});
  int16_t keymax = 1;
  sub->CopyGrid(fm, hwd, ini, dbg, dpg, pgm, keyi, keymax);

  ASSERT_EQ(host::runtime().activations().size(), 1u);
  EXPECT_EQ(host::runtime().activations()[0].window, u"Order entry - slip") << "found by the start of its title";
  EXPECT_EQ(target.strokes(), (std::vector<std::string>{"Alt+K", "Home", "Shift+End", "A", "+", "1", "Return", "(", "x",
                                                        ")", "%", "Alt+F"}));

  EXPECT_EQ(target.clipboard(), "A+1") << "the desktop clipboard holds the cell";
  host::runtime().clipboardSetText(u"受注 2");
  EXPECT_EQ(target.clipboard(), "受注 2") << "a new text takes the clipboard over";

  // A window that does not exist: nothing is typed anywhere.
  writeIni(dir_ / "prog" / "QRY010.ini", {u"[vorn]", u"epgmtitle=no such window"});
  host::runtime().reset();
  sub->CopyGrid(fm, hwd, ini, dbg, dpg, pgm, keyi, keymax);
  EXPECT_TRUE(host::runtime().sentKeys().empty());
  EXPECT_TRUE(target.strokes().empty());
}

}  // namespace
}  // namespace vorn::layout::test

#endif
