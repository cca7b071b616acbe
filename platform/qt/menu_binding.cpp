// A menu item of the model as an action in its form's menu.
#include <QAction>
#include <QMenu>

#include "bindings.h"
#include "desktop_impl.h"
#include "vorn/automation/error.h"

namespace vorn::qt {

namespace {

// The action starts without a text and gets its caption, state and visibility from pull(). It
// appears in the menu in the order in which the bindings are made.
class MenuBinding final : public Binding {
 public:
  MenuBinding(Context& ctx, Ref<Dispatch> m, QMenu* menu, Dispatch& form)
      : Binding(ctx, std::move(m)), action_(menu->addAction(QString())), form_(form) {
    // The model has no menu event: the program's handler runs.
    QObject::connect(action_, &QAction::triggered, [this] {
      if (ctx_.busy || !ctx_.menuHandler) return;
      const std::u16string name = prop(model(), u"Name").toStr();
      int index = -1;
      // An item without an Index makes this read fail; the handler then gets -1.
      try {
        index = prop(model(), u"Index").toI4();
      } catch (const AutomationError&) {
      }
      // Name and index are captured by value, read before the program's handler runs.
      push([this, name, index] { ctx_.menuHandler(form_, name, index); });
    });
  }
  ~MenuBinding() override { delete action_.data(); }
  QWidget* widget() const override { return nullptr; }
  QAction* action() const { return action_.data(); }
  void retire() override {
    Binding::retire();
    // A retired binding lives on until the running input is done; hidden, its action does not show
    // beside its replacement.
    if (action_) action_->setVisible(false);
  }

  void pull() override {
    // A pull would make the hidden action visible again.
    if (retired()) return;
    action_->setText(qtext(model(), u"Caption"));
    action_->setEnabled(prop(model(), u"Enabled").toBool());
    action_->setVisible(prop(model(), u"Visible").toBool());
    const bool checked = prop(model(), u"Checked").toBool();
    // Comes before setChecked(), which has no effect on an action that is not checkable. Once
    // checked, the action stays checkable: when Checked goes from true to false, setChecked(false)
    // removes the tick.
    action_->setCheckable(checked || action_->isCheckable());
    action_->setChecked(checked);
  }
  std::string check() override {
    if (action_->isEnabled() != prop(model(), u"Enabled").toBool()) return "Enabled";
    if (action_->isVisible() != prop(model(), u"Visible").toBool()) return "Visible";
    return differs("Caption", action_->text(), qtext(model(), u"Caption"));
  }

 private:
  QPointer<QAction> action_;
  Dispatch& form_;
};

}  // namespace

std::unique_ptr<Binding> makeMenuBinding(Context& ctx, Ref<Dispatch> item, QMenu* menu, Dispatch& form) {
  return std::make_unique<MenuBinding>(ctx, item, menu, form);
}

}  // namespace vorn::qt
