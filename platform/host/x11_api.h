// The Xlib and libxdo functions the X11 desktop calls, loaded with dlopen
// when a desktop is first asked for: a process that never touches the
// window system (a data walk, a web server) does not map these libraries.
// Include it after every other header: Xlib's macros (Bool, Status, None
// ...) must not reach ours.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
extern "C" {
#include <xdo.h>
}

namespace vorn::host {

#define VORN_X11_FUNCTIONS(F)                                                                                    \
  F(XOpenDisplay) F(XCloseDisplay) F(XFlush) F(XSync) F(XFree) F(XInternAtom) F(XGetWindowProperty)             \
  F(XGetWMName) F(Xutf8TextPropertyToTextList) F(XFreeStringList) F(XQueryTree) F(XGetWindowAttributes)         \
  F(XRaiseWindow) F(XSetInputFocus) F(XKeysymToString) F(XSetIOErrorHandler) F(XSetErrorHandler) F(XCreateSimpleWindow)             \
  F(XSetSelectionOwner) F(XGetSelectionOwner) F(XNextEvent) F(XChangeProperty) F(XSendEvent)
#define VORN_XDO_FUNCTIONS(F) \
  F(xdo_new) F(xdo_free) F(xdo_enter_text_window) F(xdo_send_keysequence_window) F(xdo_activate_window) \
  F(xdo_wait_for_window_active)

struct X11Api {
#define VORN_X11_POINTER(name) decltype(&::name) name = nullptr;
  VORN_X11_FUNCTIONS(VORN_X11_POINTER)
  VORN_XDO_FUNCTIONS(VORN_X11_POINTER)
#undef VORN_X11_POINTER
};

// The functions, loaded on the first call (from the libraries' run-time
// names, libX11.so.6 and libxdo.so.3) and kept for the process's life.
// Fails with 5 ("Invalid procedure call"), naming the library or function
// the loader could not find, on this and every later call.
const X11Api& x11Api();

}  // namespace vorn::host
