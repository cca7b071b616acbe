// The desktop view of the host model: every form of the model as a real
// window (Qt widgets), its controls and menu items as widgets and actions.
//
// The model stays the one truth. A Desktop installs itself as this thread's
// window system (vorn/host/window_system.h): each property write or method
// call on a model object brings the widgets that show it up to date, and
// what the user does (typing, clicking, picking an item or a cell, resizing
// or closing a window, choosing a menu item) is written back through the
// same Dispatch members a program uses, so events and validation run as
// they do headless. Message boxes without a scripted answer, beeps, DoEvents
// and the clipboard become the real ones.
//
// Needs a QApplication on the calling thread, created before the Desktop.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vorn/automation/dispatch.h"
#include "vorn/export/vornqt.h"

class QImage;
class QWidget;

namespace vorn::qt {

class VORNQT_EXPORT Desktop {
 public:
  Desktop();
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // Brings every window up to date with its form and compares each widget
  // with its model object; disagreements are kept in mismatches().
  void sync();
  const std::vector<std::string>& mismatches() const;

  // The window of a form, the widget of a control (nullptr when none).
  QWidget* window(Dispatch& form);
  QWidget* widget(Dispatch& control);
  // The form's window as drawn now.
  QImage grab(Dispatch& form);

  // Called when the user chooses a menu item (the model has no menu event):
  // the form, the item's name and its index (-1 outside a control array).
  using MenuHandler = std::function<void(Dispatch& form, const std::u16string& name, int index)>;
  void setMenuHandler(MenuHandler handler);

  // Message boxes without a scripted answer: shown to the user (default),
  // or answered with their default button (unattended runs).
  void setInteractive(bool interactive);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace vorn::qt
