// The X11 desktop: windows found by their title (_NET_WM_NAME, else
// WM_NAME) among the viewable windows under the root, activated through the
// window manager when it offers _NET_ACTIVE_WINDOW and by raising and
// focusing otherwise; keystrokes typed through libxdo (the XTEST extension)
// into the focused window, then a round trip to the server so that they are
// processed before the call returns. Clipboard text is served by a process
// of its own (the X11 clipboard lives with its owner): it takes CLIPBOARD,
// answers requests for UTF8_STRING, STRING, TEXT and TARGETS, and ends when
// another program takes the clipboard over or the display goes.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "desktop.h"
#include "values.h"
#include "vorn/automation/error.h"
#include "vorn/automation/ustring.h"

// Xlib last: its macros (Bool, Status, None ...) must not reach our headers.
#include "x11_api.h"

namespace vorn::host {

namespace {

constexpr useconds_t kKeyDelay = 2000;  // microseconds between strokes

struct Named {
  std::u16string_view stroke;
  const char* keysym;
};

constexpr Named kNamedKeys[] = {
    {u"Enter", "Return"},      {u"Home", "Home"},          {u"End", "End"},           {u"Tab", "Tab"},
    {u"Esc", "Escape"},        {u"Backspace", "BackSpace"}, {u"Delete", "Delete"},    {u"Insert", "Insert"},
    {u"Up", "Up"},             {u"Down", "Down"},          {u"Left", "Left"},         {u"Right", "Right"},
    {u"PageUp", "Prior"},      {u"PageDown", "Next"},      {u"Break", "Break"},       {u"CapsLock", "Caps_Lock"},
    {u"NumLock", "Num_Lock"},  {u"ScrollLock", "Scroll_Lock"}, {u"PrintScreen", "Print"}, {u"Help", "Help"},
    {u"Add", "KP_Add"},        {u"Subtract", "KP_Subtract"}, {u"Multiply", "KP_Multiply"}, {u"Divide", "KP_Divide"},
};

XErrorHandler otherErrors = nullptr;

int skipVanishedWindows(Display* d, XErrorEvent* e) {
  if (e->error_code == BadWindow) return 0;
  return otherErrors ? otherErrors(d, e) : 0;
}

void detachOwner();
[[noreturn]] void serveClipboard(const X11Api& x11, const char* displayName, const std::string& text, int ready);

class X11Desktop final : public Desktop {
 public:
  X11Desktop(const X11Api& x11, xdo_t* xdo) : x11_(x11), xdo_(xdo), dpy_(xdo->xdpy) {}
  ~X11Desktop() override { x11_.xdo_free(xdo_); }

  std::optional<std::u16string> activate(std::u16string_view title) override {
    std::vector<std::pair<Window, std::u16string>> all;
    // Another program's window may close while the walk reads it: its
    // BadWindow skips that window instead of ending the process.
    otherErrors = x11_.XSetErrorHandler(skipVanishedWindows);
    collect(DefaultRootWindow(dpy_), 0, all);
    x11_.XSync(dpy_, False);
    x11_.XSetErrorHandler(otherErrors);
    const std::pair<Window, std::u16string>* hit = nullptr;
    for (auto& w : all)
      if (namesEqual(w.second, title)) { hit = &w; break; }
    if (!hit && !title.empty())
      for (auto& w : all)
        if (w.second.size() >= title.size() && namesEqual(std::u16string_view(w.second).substr(0, title.size()), title)) {
          hit = &w;
          break;
        }
    if (!hit) return std::nullopt;
    focus(hit->first);
    return hit->second;
  }

  void setClipboardText(std::u16string_view text) override {
    std::string bytes = toUtf8(text);
    int ready[2];
    if (pipe(ready) != 0) raise(err::kInvalidProcedureCall, u"Clipboard.SetText");
    x11_.XFlush(dpy_);
    const pid_t child = fork();
    if (child == 0) {
      // The owner is a grandchild, so nobody has to wait for it.
      close(ready[0]);
      if (fork() != 0) _exit(0);
      detachOwner();
      serveClipboard(x11_, DisplayString(dpy_), bytes, ready[1]);
    }
    close(ready[1]);
    bool owned = false;
    if (child > 0) {
      waitpid(child, nullptr, 0);
      pollfd p{ready[0], POLLIN, 0};
      char c = 0;
      owned = poll(&p, 1, 5000) > 0 && read(ready[0], &c, 1) == 1;
    }
    close(ready[0]);
    if (!owned) raise(err::kInvalidProcedureCall, u"Clipboard.SetText");
  }

  void send(const std::vector<std::u16string>& strokes) override {
    for (const std::u16string& s : strokes) {
      std::u16string_view key = s;
      std::string mods;
      for (bool more = true; more && key.size() > 1;) {
        more = false;
        for (auto [prefix, mod] : {std::pair{u"Shift+", "shift+"}, {u"Ctrl+", "ctrl+"}, {u"Alt+", "alt+"}}) {
          std::u16string_view p(prefix);
          if (key.size() > p.size() && key.substr(0, p.size()) == p) {
            mods += mod;
            key.remove_prefix(p.size());
            more = true;
          }
        }
      }
      int rc = 0;
      if (mods.empty() && key.size() == 1) {
        rc = x11_.xdo_enter_text_window(xdo_, CURRENTWINDOW, toUtf8(key).c_str(), kKeyDelay);
      } else {
        rc = x11_.xdo_send_keysequence_window(xdo_, CURRENTWINDOW, (mods + keysymName(key)).c_str(), kKeyDelay);
      }
      if (rc != 0) raise(err::kInvalidProcedureCall, u"SendKeys " + s);
    }
    x11_.XSync(dpy_, False);
  }

 private:
  std::string keysymName(std::u16string_view key) const {
    for (const Named& n : kNamedKeys)
      if (n.stroke == key) return n.keysym;
    if (key.size() >= 2 && key[0] == u'F') return toUtf8(key);  // F1 .. F16
    const char16_t c = key.empty() ? u' ' : key[0];
    const KeySym sym = c < 0x100 ? static_cast<KeySym>(c) : static_cast<KeySym>(0x1000000 + c);
    const char* name = x11_.XKeysymToString(sym);
    return name ? name : toUtf8(key);
  }

  std::u16string titleOf(Window w) {
    Atom utf8 = x11_.XInternAtom(dpy_, "UTF8_STRING", False);
    Atom netName = x11_.XInternAtom(dpy_, "_NET_WM_NAME", False);
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::u16string title;
    if (x11_.XGetWindowProperty(dpy_, w, netName, 0, 1024, False, utf8, &type, &format, &n, &after, &data) == Success &&
        data && type == utf8 && format == 8)
      title = fromUtf8(std::string_view(reinterpret_cast<char*>(data), n));
    if (data) x11_.XFree(data);
    if (!title.empty()) return title;
    XTextProperty prop{};
    if (x11_.XGetWMName(dpy_, w, &prop) && prop.value) {
      char** list = nullptr;
      int count = 0;
      if (x11_.Xutf8TextPropertyToTextList(dpy_, &prop, &list, &count) == Success && count > 0 && list)
        title = fromUtf8(list[0]);
      if (list) x11_.XFreeStringList(list);
      x11_.XFree(prop.value);
    }
    return title;
  }

  // Viewable windows with a title, top of the stacking order first; below a
  // titled window (a top-level window) the walk does not descend.
  void collect(Window parent, int depth, std::vector<std::pair<Window, std::u16string>>& out) {
    Window root = 0, up = 0, *kids = nullptr;
    unsigned int n = 0;
    if (!x11_.XQueryTree(dpy_, parent, &root, &up, &kids, &n)) return;
    for (unsigned int k = n; k > 0; --k) {
      Window w = kids[k - 1];
      XWindowAttributes a{};
      if (!x11_.XGetWindowAttributes(dpy_, w, &a) || a.map_state != IsViewable) continue;
      std::u16string t = titleOf(w);
      if (!t.empty()) {
        out.emplace_back(w, std::move(t));
      } else if (depth < 2) {
        collect(w, depth + 1, out);
      }
    }
    if (kids) x11_.XFree(kids);
  }

  bool managerActivates() {
    Atom supported = x11_.XInternAtom(dpy_, "_NET_SUPPORTED", False);
    Atom active = x11_.XInternAtom(dpy_, "_NET_ACTIVE_WINDOW", False);
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (x11_.XGetWindowProperty(dpy_, DefaultRootWindow(dpy_), supported, 0, 4096, False, XA_ATOM, &type, &format, &n,
                           &after, &data) == Success &&
        data && format == 32) {
      const auto* atoms = reinterpret_cast<const Atom*>(data);
      for (unsigned long i = 0; i < n && !found; ++i) found = atoms[i] == active;
    }
    if (data) x11_.XFree(data);
    return found;
  }

  void focus(Window w) {
    if (managerActivates()) {
      x11_.xdo_activate_window(xdo_, w);
      x11_.xdo_wait_for_window_active(xdo_, w, 1);
    } else {
      x11_.XRaiseWindow(dpy_, w);
      x11_.XSetInputFocus(dpy_, w, RevertToParent, CurrentTime);
    }
    x11_.XSync(dpy_, False);
  }

  const X11Api& x11_;
  xdo_t* xdo_;
  Display* dpy_;
};

int quitOnIoError(Display*) { _exit(0); }

// The owner outlives the program, so it holds none of its standard streams
// (a pipe a test runner reads would stay open as long as the owner lives),
// and a watchdog ends it if it cannot take the clipboard within ten
// seconds: forked from a program with other threads, it could block on a
// lock one of them held. Only async-signal-safe calls before the alarm.
void detachOwner() {
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (null > 2) close(null);
  }
  setsid();
  alarm(10);
}

// The clipboard owner's life: take CLIPBOARD, report it on `ready`, serve.
[[noreturn]] void serveClipboard(const X11Api& x11, const char* displayName, const std::string& text, int ready) {
  x11.XSetIOErrorHandler(quitOnIoError);
  Display* d = x11.XOpenDisplay(displayName);
  if (!d) _exit(1);
  const Window w = x11.XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = x11.XInternAtom(d, "CLIPBOARD", False);
  const Atom utf8 = x11.XInternAtom(d, "UTF8_STRING", False);
  const Atom targets = x11.XInternAtom(d, "TARGETS", False);
  const Atom textAtom = x11.XInternAtom(d, "TEXT", False);
  x11.XSetSelectionOwner(d, clipboard, w, CurrentTime);
  if (x11.XGetSelectionOwner(d, clipboard) != w) _exit(1);
  if (write(ready, "1", 1) != 1) _exit(1);
  close(ready);
  alarm(0);  // it owns the clipboard: from here it lives until it loses it or the display goes
  for (;;) {
    XEvent e;
    x11.XNextEvent(d, &e);
    if (e.type == SelectionClear) _exit(0);
    if (e.type != SelectionRequest) continue;
    const XSelectionRequestEvent& r = e.xselectionrequest;
    XSelectionEvent answer{};
    answer.type = SelectionNotify;
    answer.requestor = r.requestor;
    answer.selection = r.selection;
    answer.target = r.target;
    answer.time = r.time;
    answer.property = r.property ? r.property : r.target;
    if (r.target == targets) {
      const Atom offered[] = {targets, utf8, XA_STRING, textAtom};
      x11.XChangeProperty(d, r.requestor, answer.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 4);
    } else if (r.target == utf8 || r.target == XA_STRING || r.target == textAtom) {
      x11.XChangeProperty(d, r.requestor, answer.property, r.target == textAtom ? utf8 : r.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    } else {
      answer.property = 0;  // refused
    }
    x11.XSendEvent(d, r.requestor, False, 0, reinterpret_cast<XEvent*>(&answer));
    x11.XFlush(d);
  }
}

}  // namespace

std::unique_ptr<Desktop> openDesktop() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return nullptr;
  if (const char* headless = std::getenv("VORN_HEADLESS"); headless && *headless && *headless != '0') return nullptr;
  const X11Api& x11 = x11Api();
  // Opening first keeps libxdo from reporting a display that is not there.
  Display* probe = x11.XOpenDisplay(display);
  if (!probe) return nullptr;
  x11.XCloseDisplay(probe);
  xdo_t* xdo = x11.xdo_new(display);
  if (!xdo) return nullptr;
  return std::make_unique<X11Desktop>(x11, xdo);
}

}  // namespace vorn::host
