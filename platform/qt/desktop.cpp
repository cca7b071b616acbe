/*
 * Shows the model's forms as Qt windows by standing in as the host's window system. The model
 * reports created, changed and destroyed objects; forms maps each form to a window that is built
 * on first need, and a change is answered by pulling the affected window or binding. The context
 * shared by the windows carries the busy state that keeps these pulls from setting off further
 * ones. sync, window and widget pull on request and so also build windows that do not exist yet.
 */
#include "vorn/qt/desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "desktop_impl.h"
#include "platform/host/model_object.h"
#include "vorn/automation/error.h"
#include "vorn/host/runtime.h"
#include "vorn/host/window_system.h"

namespace vorn::qt {

struct Desktop::Impl final : host::WindowSystem {
  // Declared before forms so that it is destroyed after the windows, which are built with it.
  Context ctx;
  // Every form object of the model, with its window once built.
  std::unordered_map<Dispatch*, std::unique_ptr<FormWindow>> forms;
  host::WindowSystem* previous = nullptr;

  // Adds an entry for a form it does not know, so callers that must not do that look in forms
  // first.
  FormWindow& windowOf(Dispatch& form) {
    auto& w = forms[&form];
    if (!w) w = std::make_unique<FormWindow>(ctx, form);
    return *w;
  }

  // Searches only windows already built; on failure it returns null and leaves *binding as it was.
  FormWindow* owner(Dispatch& obj, Binding** binding) {
    for (auto& [form, w] : forms) {
      if (!w) continue;
      if (Binding* b = w->binding(obj)) {
        *binding = b;
        return w.get();
      }
    }
    return nullptr;
  }

  void pullEverything() {
    for (auto& [form, w] : forms) windowOf(*form).pullAll();
  }

  // --- WindowSystem ---
  void modelChanged(Dispatch& obj) override {
    // A notification that arrives during a pull comes from the view's own work, and answering it
    // would recurse.
    if (ctx.busy || host::DesignScope::active()) return;
    ctx.changed = &obj;
    try {
      // From the narrowest case to the widest: a form refreshes its window, a bound control
      // refreshes its binding, and anything else reaches all built windows.
      if (auto it = forms.find(&obj); it != forms.end()) {
        windowOf(obj).pullAll();
      } else if (Binding* b = nullptr; owner(obj, &b)) {
        BusyScope busy(ctx);
        b->pull();
      } else {
        // A recordset, data control, column, font or the services object:
        // the record views and every window's own state may have changed.
        for (auto& [form, fw] : forms) {
          if (!fw) continue;
          fw->pullData();
          fw->pullForm();
        }
        // For a Recordset the record views and window state are enough; other objects, a font for
        // example, may affect any control. This also builds windows not made so far.
        if (obj.className() != u"Recordset") pullEverything();
      }
    } catch (const AutomationError&) {
      // A model object that does not answer while the view reads it (a form
      // being rebuilt): the next notification pulls again.
    }
    ctx.changed = nullptr;
  }
  // Only a place for the window; windowOf fills it later.
  void formCreated(Dispatch& form) override { forms.emplace(&form, nullptr); }
  void formDestroyed(Dispatch& form) noexcept override {
    // Busy while the widgets are torn down, so a signal from one of them cannot write to a form
    // that is going away.
    BusyScope busy(ctx);
    forms.erase(&form);
  }
  std::optional<int32_t> messageBox(std::u16string_view prompt, int32_t buttons, std::u16string_view title) override;
  void beep() override { QApplication::beep(); }
  void processEvents() override { QCoreApplication::processEvents(); }
  void setClipboardText(std::u16string_view text) override {
    QGuiApplication::clipboard()->setText(QString::fromStdU16String(std::u16string(text)));
  }
  std::optional<std::u16string> clipboardText() override {
    return QGuiApplication::clipboard()->text().toStdU16String();
  }
};

std::optional<int32_t> Desktop::Impl::messageBox(std::u16string_view prompt, int32_t buttons, std::u16string_view title) {
  // No value means that no box was shown and nobody answered.
  if (!ctx.interactive) return std::nullopt;
  using namespace host::msgbox;
  static const std::vector<std::pair<int32_t, QMessageBox::StandardButton>> kButtons[] = {
      {{kOK, QMessageBox::Ok}},
      {{kOK, QMessageBox::Ok}, {kCancel, QMessageBox::Cancel}},
      {{kAbort, QMessageBox::Abort}, {kRetry, QMessageBox::Retry}, {kIgnore, QMessageBox::Ignore}},
      {{kYes, QMessageBox::Yes}, {kNo, QMessageBox::No}, {kCancel, QMessageBox::Cancel}},
      {{kYes, QMessageBox::Yes}, {kNo, QMessageBox::No}},
      {{kRetry, QMessageBox::Retry}, {kCancel, QMessageBox::Cancel}}};
  const auto& set = kButtons[buttons & 0xF];
  QMessageBox box;
  box.setWindowTitle(QString::fromStdU16String(std::u16string(title)));
  box.setText(QString::fromStdU16String(std::u16string(prompt)));
  const int icon = buttons & 0x70;
  box.setIcon(icon == kCritical ? QMessageBox::Critical
              : icon == kQuestion ? QMessageBox::Question
              : icon == kExclamation ? QMessageBox::Warning
              : icon == kInformation ? QMessageBox::Information
                                     : QMessageBox::NoIcon);
  for (const auto& [answer, b] : set) box.addButton(b);
  // With 0x104 the low bits choose Yes and No, and this gives 1, so No is the default. With 0x304
  // it gives 3, past the end of the set, and the first button is used.
  size_t def = static_cast<size_t>((buttons >> 8) & 3);
  if (def >= set.size()) def = 0;
  box.setDefaultButton(set[def].second);
  box.exec();
  for (const auto& [answer, b] : set)
    if (box.clickedButton() == box.button(b)) return answer;
  // Closed without a button (Escape, the window's close box).
  for (const auto& [answer, b] : set)
    if (answer == kCancel) return answer;
  // Without a Cancel in the set, the default button's answer is returned.
  return set[def].first;
}

// Takes over as window system and remembers the one before, which the destructor puts back; nested
// Desktops therefore have to end in reverse order. Needs a running QApplication. Without a primary
// screen the runtime keeps the screen size it had.
Desktop::Desktop() : impl_(std::make_unique<Impl>()) {
  impl_->previous = host::windowSystem();
  host::setWindowSystem(impl_.get());
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    const QSize size = s->size();
    host::runtime().setScreenSize(size.width() * host::Runtime::kTwipsPerPixel,
                                  size.height() * host::Runtime::kTwipsPerPixel);
  }
}

Desktop::~Desktop() {
  // Handed back before the windows go, so the model no longer notifies this object during the
  // teardown.
  host::setWindowSystem(impl_->previous);
  BusyScope busy(impl_->ctx);
  impl_->forms.clear();
}

// Pulls every window and then records where widgets still differ from the model. Results are added
// to those of earlier calls. The pull must come first, as it also builds the windows that the loop
// uses without a null check.
void Desktop::sync() {
  impl_->ctx.changed = nullptr;
  impl_->pullEverything();
  BusyScope busy(impl_->ctx);
  for (auto& [form, w] : impl_->forms)
    for (std::string& m : w->check()) impl_->ctx.mismatches.push_back(std::move(m));
}

const std::vector<std::string>& Desktop::mismatches() const { return impl_->ctx.mismatches; }

QWidget* Desktop::window(Dispatch& form) {
  // Tested here because windowOf would otherwise create a window for an unregistered form.
  if (!impl_->forms.count(&form)) return nullptr;
  FormWindow& w = impl_->windowOf(form);
  w.pullAll();
  return &w;
}

QWidget* Desktop::widget(Dispatch& control) {
  Binding* b = nullptr;
  if (!impl_->owner(control, &b)) {
    // The control's window may not have been built yet, so build and refresh all of them and look
    // once more; null then means that nothing shows this object.
    impl_->pullEverything();
    if (!impl_->owner(control, &b)) return nullptr;
  }
  return b->widget();
}

QImage Desktop::grab(Dispatch& form) {
  QWidget* w = window(form);
  // A form that is not registered gives a null image.
  if (!w) return {};
  QCoreApplication::processEvents();
  return w->grab().toImage();
}

void Desktop::setMenuHandler(MenuHandler handler) { impl_->ctx.menuHandler = std::move(handler); }
// While false, messageBox returns no value at once instead of waiting for a user.
void Desktop::setInteractive(bool interactive) { impl_->ctx.interactive = interactive; }

}  // namespace vorn::qt
