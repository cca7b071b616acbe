// A window's title and the input focus, asked of the X server directly
// (Xlib's macros stay here, away from the Qt headers).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

namespace vorn::desktop::test {

// The window's title as the X server holds it (_NET_WM_NAME, UTF-8).
std::string xTitle(const std::string& display, unsigned long window) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return "(no display)";
  Atom name = XInternAtom(d, "_NET_WM_NAME", False), utf8 = XInternAtom(d, "UTF8_STRING", False), type;
  int format;
  unsigned long n, rest;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(d, window, name, 0, 1024, False, utf8, &type, &format, &n, &rest, &data) == Success && data)
    title.assign(reinterpret_cast<char*>(data), n);
  if (data) XFree(data);
  XCloseDisplay(d);
  return title;
}

// Gives `window` the input focus, as a window manager does when the user
// clicks it; true when the server took the request.
bool xFocus(const std::string& display, unsigned long window) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  XSetInputFocus(d, window, RevertToParent, CurrentTime);
  XSync(d, False);
  Window now = 0;
  int revert = 0;
  XGetInputFocus(d, &now, &revert);
  XCloseDisplay(d);
  return now == window;
}

}  // namespace vorn::desktop::test
