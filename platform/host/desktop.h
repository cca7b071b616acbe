// A real desktop behind the runtime's window activation and keystrokes.
//
// The headless runtime records activations and keystrokes only. When the
// process runs on a desktop (DISPLAY names an X11 display that can be
// opened, and the library was built with libxdo, which with Xlib is loaded
// at that first use and fails with 5 when missing), AppActivate also finds
// the top-level windows of other programs there, and keystrokes sent while
// such a window is active are typed into it. The runtime asks for the
// desktop once per reset; another desktop host can stand in by the same
// interface. The runtime's own clipboard keeps its text on a desktop too;
// plain text set on it is also put on the desktop's clipboard.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::host {

class Desktop {
 public:
  virtual ~Desktop() = default;
  // Activates the viewable top-level window whose title is `title`, else
  // the first whose title begins with it (without regard to ASCII case),
  // and gives its title; nullopt when there is none.
  virtual std::optional<std::u16string> activate(std::u16string_view title) = 0;
  // Types decoded strokes ("a", "Enter", "Alt+K", "Shift+End") into the
  // window that has the focus and returns once the display has processed
  // them. Fails with 5 when the display refuses a stroke.
  virtual void send(const std::vector<std::u16string>& strokes) = 0;
  // Makes `text` the desktop clipboard's plain text, served to other
  // programs until one of them takes the clipboard over. Fails with 5 when
  // the clipboard cannot be taken.
  virtual void setClipboardText(std::u16string_view text) = 0;
};

// The desktop of this process, or nullptr when it runs headless (no
// DISPLAY, a display that does not open, or VORN_HEADLESS set and not "0").
std::unique_ptr<Desktop> openDesktop();

}  // namespace vorn::host
