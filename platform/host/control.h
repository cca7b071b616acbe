// Control: the base of every control and menu item on a form.
//
// A control knows its name, its index within a control array (-1 when it is
// not an element of one) and the form it sits on. The form owns its
// controls; a control keeps a plain pointer back, cleared when the form lets
// go of it, so a control that outlives its form still answers its members
// but can no longer take the focus.
//
// Visible and Enabled are common to all; geometry (Left, Top, Width, Height
// in twips, Move) and a Font exist on the kinds that have them.
#pragma once

#include <span>
#include <string>

#include "font.h"
#include "model_object.h"
#include "vorn/export/vornhost.h"

namespace vorn::host {

class Form;

class VORNHOST_INTERNAL Control : public ModelObject, protected FontOwner {
 public:
  ~Control() override;

  const std::u16string& name() const noexcept { return name_; }
  int32_t index() const noexcept { return index_; }
  Form* form() const noexcept { return form_; }
  // "TextSQL(2)" for an array element, "CmdLogin" otherwise.
  std::u16string displayName() const;

  // Called by the form that takes or releases the control.
  void attach(Form* form, std::u16string name, int32_t index);
  void detach() noexcept { form_ = nullptr; }

  bool visible() const noexcept { return visible_; }
  void setVisible(bool v);
  bool enabled() const noexcept { return enabled_; }
  void setEnabled(bool v);

  // Whether this kind of control can hold the focus at all.
  virtual bool takesFocus() const { return false; }
  // GotFocus and LostFocus for the kinds that take the focus.
  std::span<const std::u16string_view> events() const override;
  // Queues a focus event for the next DoEvents, as the host's message
  // queue delivers it, when a handler is installed.
  void postFocusEvent(std::u16string_view event);
  // Moves the focus here; fails with 5 when the control or its form is
  // hidden or disabled (or the control has no form).
  void setFocus();

  float left() const noexcept { return left_; }
  float top() const noexcept { return top_; }
  float width() const noexcept { return width_; }
  float height() const noexcept { return height_; }
  void setLeft(float v) { left_ = v; }
  void setTop(float v) { top_ = v; }
  void setWidth(float v);   // 380 when negative
  void setHeight(float v);  // 380 when negative
  // Move left[, top[, width[, height]]]
  void move(std::span<Variant> args);

  Font* font() const noexcept { return font_.get(); }
  Ref<Font> fontRef() const { return font_; }

  std::u16string tag;
  int16_t tabIndex = 0;
  bool tabStop = true;
  int32_t refreshCount = 0;  // Refresh calls (a repaint request, counted for tests)

 protected:
  // Kinds with a font call this from their constructor.
  void useFont() { font_ = make<Font>(static_cast<FontOwner*>(this)); }
  void fontChanged(Font&) override {}

 private:
  std::u16string name_;
  int32_t index_ = -1;
  Form* form_ = nullptr;
  bool visible_ = true;
  bool enabled_ = true;
  float left_ = 0, top_ = 0, width_ = 1215, height_ = 375;
  Ref<Font> font_;
};

// System colours as the host stores them (high bit set, index in the low byte).
namespace colors {
inline constexpr int32_t kButtonText = static_cast<int32_t>(0x80000012u);
inline constexpr int32_t kButtonFace = static_cast<int32_t>(0x8000000Fu);
inline constexpr int32_t kWindowText = static_cast<int32_t>(0x80000008u);
inline constexpr int32_t kWindowBackground = static_cast<int32_t>(0x80000005u);
}  // namespace colors

}  // namespace vorn::host
