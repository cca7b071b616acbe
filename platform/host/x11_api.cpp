/*
 * Loads the X11 and xdo libraries at run time and fills a table of function pointers from them.
 * The first x11Api call runs load; its result, table or error text, is kept for later calls.
 */
#include <dlfcn.h>

#include <string>

#include "vorn/automation/error.h"
#include "vorn/automation/ustring.h"

#include "x11_api.h"

namespace vorn::host {

namespace {

struct Loaded {
  X11Api api;
  std::string error;  // empty when every function was found
};

template <class Fn>
bool resolve(void* library, const char* name, Fn& slot, std::string& error) {
  slot = reinterpret_cast<Fn>(dlsym(library, name));
  // Only the first failure is recorded, so the message names one function even when several are
  // absent.
  if (!slot && error.empty()) error = std::string("the X11 desktop needs ") + name + ", which is missing";
  return slot != nullptr;
}

// Opened once and never closed: the functions stay valid for the process.
void* openLibrary(const char* soname, std::string& error) {
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!library && error.empty()) {
    const char* why = dlerror();
    error = std::string("the X11 desktop needs ") + soname + ": " + (why ? why : "it cannot be loaded");
  }
  return library;
}

Loaded load() {
  Loaded out;
  void* x11 = openLibrary("libX11.so.6", out.error);
  void* xdo = openLibrary("libxdo.so.3", out.error);
  // Stops before dlsym gets a null handle, which glibc takes as a search of the whole process.
  if (!out.error.empty()) return out;
#define VORN_X11_RESOLVE(name) resolve(x11, #name, out.api.name, out.error);
#define VORN_XDO_RESOLVE(name) resolve(xdo, #name, out.api.name, out.error);
  VORN_X11_FUNCTIONS(VORN_X11_RESOLVE)
  VORN_XDO_FUNCTIONS(VORN_XDO_RESOLVE)
#undef VORN_X11_RESOLVE
#undef VORN_XDO_RESOLVE
  return out;
}

}  // namespace

const X11Api& x11Api() {
  // Initialised once, even when several threads make the first call together.
  static const Loaded loaded = load();
  if (!loaded.error.empty()) raiseText(err::kInvalidProcedureCall, fromUtf8(loaded.error));
  return loaded.api;
}

}  // namespace vorn::host
