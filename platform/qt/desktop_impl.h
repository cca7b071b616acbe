// The state behind vorn::qt::Desktop: one FormWindow per form object of the
// model, each holding the bindings of its controls and menu items.
#pragma once

#include <QMenuBar>
#include <QWidget>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bindings.h"
#include "vorn/host/window_system.h"
#include "vorn/qt/desktop.h"

namespace vorn::qt {

struct Context {
  // True while the view itself reads or writes the model or the widgets:
  // the notifications this causes are not news to it.
  bool busy = false;
  bool interactive = true;
  std::vector<std::string> mismatches;
  Desktop::MenuHandler menuHandler;
  // The object of the notification being handled (nullptr: a full pull).
  Dispatch* changed = nullptr;
  // User input being written to the model (nested: a message box's event
  // loop inside a click). Bindings replaced meanwhile are retired, not
  // deleted, while it is above 0.
  int pushing = 0;
};

// Sets ctx.busy for its lifetime (nested scopes keep it set).
class BusyScope {
 public:
  explicit BusyScope(Context& ctx) : ctx_(ctx), was_(ctx.busy) { ctx.busy = true; }
  ~BusyScope() { ctx_.busy = was_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  Context& ctx_;
  bool was_;
};

// The top-level window of one form: its client area holds the control
// widgets at their twip positions; its menu bar holds the menu items.
class FormWindow final : public QWidget {
 public:
  FormWindow(Context& ctx, Dispatch& form);
  ~FormWindow() override;

  Dispatch& form() const { return form_; }
  // Rebuilds the widgets when the form's controls are no longer the ones
  // shown (first use, or a form rebuilt by Unload), then pulls everything.
  void pullAll();
  void pullForm();
  void pullData();
  Binding* binding(Dispatch& obj) const;
  std::vector<std::string> check();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void rebuild();
  bool sameControls() const;
  void pushGeometry();

  Context& ctx_;
  Dispatch& form_;  // not owned: the form tells the view when it goes
  QMenuBar* menuBar_;
  QMenu* menu_;
  QWidget* client_;
  std::vector<Ref<Dispatch>> shown_;  // the controls the widgets were built for
  std::vector<std::unique_ptr<Binding>> bindings_;
  std::vector<std::unique_ptr<Binding>> retired_;  // see Binding::retire
  std::unordered_map<Dispatch*, Binding*> byObject_;
};

}  // namespace vorn::qt
