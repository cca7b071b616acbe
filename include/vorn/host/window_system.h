// The window system behind the host model: what a desktop view plugs in.
//
// The in-memory model runs on its own (tests, tools, scripts). A desktop
// view (libvornqt) mirrors the same objects as real windows; it learns what
// the model does through this interface, installed per thread:
//   - modelChanged(obj) after every property write or method call made
//     through a model object's Dispatch (obj is the object called);
//   - formCreated / formDestroyed bracket the life of every form object
//     (formDestroyed runs inside the form's destructor: the view may drop
//     what it keeps for the form but must not call it any more);
//   - the global services that need the real desktop: a message box with
//     no scripted answer, beep, pending window-system events (DoEvents), the
//     clipboard.
// Everything the model records (message boxes, beeps) is recorded as in the
// headless runtime; the window system only adds the real effect.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vorn/automation/dispatch.h"
#include "vorn/export/vornhost.h"

namespace vorn::host {

class VORNHOST_EXPORT WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  virtual void modelChanged(Dispatch& object) = 0;
  virtual void formCreated(Dispatch& form) = 0;
  virtual void formDestroyed(Dispatch& form) noexcept = 0;
  // Shows a box and returns the button the user pressed; std::nullopt to
  // let the model answer with the box's default button.
  virtual std::optional<int32_t> messageBox(std::u16string_view prompt, int32_t buttons, std::u16string_view title) = 0;
  virtual void beep() = 0;
  // Lets the window system deliver its pending events (input, repaints).
  virtual void processEvents() = 0;
  virtual void setClipboardText(std::u16string_view text) = 0;
  virtual std::optional<std::u16string> clipboardText() = 0;
};

// This thread's window system (nullptr: headless). The caller keeps it alive
// until it installs another one or nullptr.
VORNHOST_EXPORT void setWindowSystem(WindowSystem* ws) noexcept;
VORNHOST_EXPORT WindowSystem* windowSystem() noexcept;

}  // namespace vorn::host
