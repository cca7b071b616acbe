// Binding: one model object (a form, control or menu item) and the widget or
// action that shows it.
//
// pull() copies the model's state into the widget (with the widget's
// signals blocked, so nothing echoes back); check() compares the widget with
// the model and names what differs. The widget's user signals call push(),
// which writes through the model's Dispatch members; a failing write is
// shown to the user as a message box and the widget is pulled again, so the
// model keeps its state and the widget shows it.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model_access.h"

class QAction;
class QMenu;

namespace vorn::qt {

struct Context;  // the Desktop's state a binding needs

class Binding {
 public:
  Binding(Context& ctx, Ref<Dispatch> model) : ctx_(ctx), model_(std::move(model)) {}
  virtual ~Binding() = default;
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

  Dispatch& model() const { return *model_; }
  virtual QWidget* widget() const = 0;
  virtual void pull() = 0;
  // "" when the widget shows the model's state, otherwise what differs.
  virtual std::string check() = 0;
  // Whether the binding shows records of a data control (pulled again when
  // a recordset or data control changes).
  virtual bool showsData() const { return false; }
  // The name used in messages: "TextSQL(2)".
  std::string label() const;
  // The form's controls were rebuilt while user input was being written:
  // the binding stops showing anything and waits to be deleted until no
  // write is running (its widget may be the one whose signal is running).
  virtual void retire();
  bool retired() const { return retired_; }

 protected:
  // Writes through the model; a failure becomes a message box.
  void push(const std::function<void()>& write);
  // Visible, Enabled, geometry and font of a control with a widget.
  void pullCommon(QWidget& w, bool geometry = true);
  std::string checkCommon(const QWidget& w) const;

  Context& ctx_;

 private:
  Ref<Dispatch> model_;
  bool retired_ = false;
};

// The binding for a control of kind `className` (CommandButton, TextBox ...)
// with its widget a child of `parent`; nullptr for a menu item, which the
// form window builds itself.
std::unique_ptr<Binding> makeControlBinding(Context& ctx, Ref<Dispatch> control, QWidget* parent);
// A menu item's binding: an action in `menu`.
std::unique_ptr<Binding> makeMenuBinding(Context& ctx, Ref<Dispatch> item, QMenu* menu, Dispatch& form);

// What differs between a widget value and the model's, "" when equal.
std::string differs(const char* what, const QString& widget, const QString& model);

}  // namespace vorn::qt
