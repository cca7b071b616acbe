/*
 * The shared half of the widget bindings: carrying a user's change into the model, and copying or
 * comparing the state that controls have in common. push writes first and pulls afterwards, so the
 * widget ends up showing what the model accepted. The context's busy state cuts the loop between
 * the two, since push ignores widget signals while a pull is running.
 */
#include <QFont>

#include "bindings.h"
#include "desktop_impl.h"
#include "vorn/automation/error.h"
#include "vorn/host/runtime.h"

namespace vorn::qt {

std::string Binding::label() const {
  std::string name = QString::fromStdU16String(prop(*model_, u"Name").toStr()).toStdString();
  try {
    Variant i = prop(*model_, u"Index");
    return name + "(" + std::to_string(i.toI4()) + ")";
  } catch (const AutomationError&) {
    return name;  // not an element of a control array
  }
}

void Binding::push(const std::function<void()>& write) {
  if (ctx_.busy) return;
  // A counter, as one write can set off another before it returns.
  ++ctx_.pushing;
  try {
    write();
  } catch (const AutomationError& e) {
    host::runtime().messageBox(e.description(), 16, u"");
  }
  --ctx_.pushing;
  // The write may have rebuilt the form's controls and retired this binding; pulling would bring
  // its hidden widget up to date for nothing.
  if (retired_) return;
  BusyScope busy(ctx_);
  pull();
}

void Binding::retire() {
  retired_ = true;
  // Hidden, not deleted, as the widget's own signal may still be on the stack.
  if (QWidget* w = widget()) w->hide();
}

void Binding::pullCommon(QWidget& w, bool geometry) {
  Dispatch& m = *model_;
  const bool visible = prop(m, u"Visible").toBool();
  // isHidden tells the widget's own flag; isVisible would also be false while the parent is not
  // shown.
  if (w.isHidden() == visible) w.setVisible(visible);
  if (has(m, u"Enabled")) w.setEnabled(prop(m, u"Enabled").toBool());
  if (geometry) {
    QRect r(pxOf(m, u"Left"), pxOf(m, u"Top"), pxOf(m, u"Width"), pxOf(m, u"Height"));
    if (w.geometry() != r) w.setGeometry(r);
  }
  if (has(m, u"Font")) {
    Variant f = prop(m, u"Font");
    if (Dispatch* font = f.objectIf()) {
      // Starts from the widget's font, so the family and whatever else is not set below stays as
      // it was.
      QFont q = w.font();
      q.setPointSizeF(prop(*font, u"Size").toR8());
      q.setBold(prop(*font, u"Bold").toBool());
      q.setItalic(prop(*font, u"Italic").toBool());
      q.setUnderline(prop(*font, u"Underline").toBool());
      if (q != w.font()) w.setFont(q);
    }
  }
}

// Names the first difference only; geometry and font are not compared.
std::string Binding::checkCommon(const QWidget& w) const {
  Dispatch& m = *model_;
  if (w.isHidden() == prop(m, u"Visible").toBool()) return "Visible";
  if (has(m, u"Enabled") && w.testAttribute(Qt::WA_Disabled) == prop(m, u"Enabled").toBool()) return "Enabled";
  return {};
}

std::string differs(const char* what, const QString& widget, const QString& model) {
  if (widget == model) return {};
  return std::string(what) + " shows \"" + widget.toStdString() + "\", the model has \"" + model.toStdString() + "\"";
}

}  // namespace vorn::qt
