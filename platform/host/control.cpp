/*
 * Implements what controls share: identity, visibility, size and focus. Hiding or disabling a
 * control makes its form drop the focus from it, and setFocus refuses a control in either state.
 * Focus events are queued on the runtime rather than fired at once.
 */
#include "control.h"

#include "form.h"
#include "vorn/host/runtime.h"
#include "values.h"

namespace vorn::host {

// fontRef lets others keep the font longer than the control, so the font is detached from its
// owner here.
Control::~Control() {
  if (font_) font_->detach();
}

std::u16string Control::displayName() const {
  if (index_ < 0) return name_;
  return name_ + u"(" + numberText(index_) + u")";
}

void Control::attach(Form* form, std::u16string name, int32_t index) {
  form_ = form;
  name_ = std::move(name);
  index_ = index;
}

void Control::setVisible(bool v) {
  visible_ = v;
  if (!v && form_) form_->dropFocus(this);
}

void Control::setEnabled(bool v) {
  enabled_ = v;
  if (!v && form_) form_->dropFocus(this);
}

void Control::setFocus() {
  Form* f = form_;
  if (!takesFocus() || !f || !visible_ || !enabled_ || !f->visible() || !f->enabled)
    raiseCannotFocus(displayName());
  f->setActive(this);
}

std::span<const std::u16string_view> Control::events() const {
  static constexpr std::u16string_view kFocus[] = {u"GotFocus", u"LostFocus"};
  if (!takesFocus()) return {};
  return kFocus;
}

void Control::postFocusEvent(std::u16string_view event) {
  if (!hasHandler(event)) return;
  // The queued call runs later: the Ref keeps the control alive until then, and the name is copied
  // because the caller's view may be gone.
  Ref<Control> self(this);
  std::u16string name(event);
  runtime().post([self, name] { self->fire(name); });
}

void Control::setWidth(float v) {
  if (v < 0) raiseInvalidValue(displayName() + u".Width = " + numberText(v));
  width_ = v;
}

void Control::setHeight(float v) {
  if (v < 0) raiseInvalidValue(displayName() + u".Height = " + numberText(v));
  height_ = v;
}

void Control::move(std::span<Variant> a) {
  // Every value is converted and checked before anything changes.
  float l = given(a, 0) ? toSingle(a[0]) : left_;
  float t = given(a, 1) ? toSingle(a[1]) : top_;
  float w = given(a, 2) ? toSingle(a[2]) : width_;
  float h = given(a, 3) ? toSingle(a[3]) : height_;
  if (w < 0 || h < 0) raiseInvalidValue(displayName() + u".Move");
  left_ = l;
  top_ = t;
  width_ = w;
  height_ = h;
}

}  // namespace vorn::host
