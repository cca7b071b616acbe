// Form: a window of the in-memory model with its controls and menu items.
//
// The form keeps its controls in collection order (the order they were
// added: controls first, menu items after them in a well-formed form) and
// a slot per name: either one plain control or a control array. Control
// names resolve as members of the form after the form's own members:
//   fm.CmdLogin        the control (its default property when used as a value)
//   fm.TextSQL(2)      element 2 of the array (340 when there is none)
//   fm.TextSQL         the array object (Count, Item, LBound, UBound)
//   fm.GridData = v    writes the control's default property
//   fm.TextSQL(2) = v  writes the element's default property
//
// Geometry: Left, Top, Width, Height keep the normal window rectangle. While
// the form is maximised they read as the whole screen and, as while it is
// minimised, cannot be written (384). A change of Width, Height or
// WindowState raises the Resize event.
//
// Load state and visibility: a form is loaded when the runtime has loaded
// it (Load, or Show on an unloaded form); Show makes it visible and active;
// a modal Show raises the Show event (where a scripted user acts) and
// returns with the form hidden, as a modal dialog returns once closed.
// Unload hides it, drops it from the runtime's Forms and, for a form built
// from a description, rebuilds it in its design state.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "control.h"
#include "font.h"
#include "model_object.h"

namespace vorn::host {

class Form;

// The elements of one control array, by ascending index.
class ControlArray final : public ModelObject {
 public:
  explicit ControlArray(std::u16string name) : name_(std::move(name)) {}
  const MemberTable& table() const override;

  const std::u16string& name() const noexcept { return name_; }
  const std::vector<Ref<Control>>& elements() const noexcept { return elements_; }
  Control* element(int32_t index) const noexcept;
  Control& at(int32_t index) const;  // 340 when there is no such element
  void insert(Ref<Control> c);       // keeps index order; the caller checks for duplicates

 private:
  std::u16string name_;
  std::vector<Ref<Control>> elements_;
};

// fm.Controls: Count, Item(position or name), default Item.
class ControlsCollection final : public ModelObject {
 public:
  explicit ControlsCollection(Form* form) : form_(form) {}
  const MemberTable& table() const override;
  Form& form() const;  // 91 once the form is gone
  void detach() noexcept { form_ = nullptr; }

 private:
  Form* form_;
};

class Form final : public ModelObject, private FontOwner {
 public:
  explicit Form(std::u16string name);
  ~Form() override;

  const MemberTable& table() const override;
  DispId idOf(std::u16string_view name) const override;
  Variant invoke(DispId id, uint8_t kind, std::span<Variant> args) override;
  std::u16string memberName(DispId id) const override;
  std::span<const std::u16string_view> events() const override;

  const std::u16string& name() const noexcept { return name_; }

  // --- controls ---
  // Appends a control; `index` >= 0 makes it an element of the array `name`.
  // Fails with 5 when the name clashes with a form member, with a control of
  // the other kind (plain / array), or repeats an array index.
  void add(Ref<Control> control, std::u16string_view name, int32_t index);
  const std::vector<Ref<Control>>& controls() const noexcept { return controls_; }
  // The plain control named `name`, or nullptr.
  Control* find(std::u16string_view name) const noexcept;
  // The control `name` with `index` (-1: a plain control), or nullptr.
  Control* find(std::u16string_view name, int32_t index) const noexcept;
  ControlArray* array(std::u16string_view name) const noexcept;

  // --- geometry and window state ---
  struct Rect {
    float left = 0, top = 0, width = 4800, height = 3600;
  };
  const Rect& normalRect() const noexcept { return normal_; }
  float left() const;
  float top() const;
  float width() const;
  float height() const;
  void setLeft(float v);
  void setTop(float v);
  void setWidth(float v);
  void setHeight(float v);
  void move(std::span<Variant> args);
  int16_t windowState() const noexcept { return windowState_; }
  void setWindowState(int16_t state);  // 0 normal, 1 minimised, 2 maximised; 380 otherwise

  std::u16string caption;
  int16_t mousePointer = 0;
  bool enabled = true;
  std::u16string tag;
  int32_t backColor = static_cast<int32_t>(0x8000000Fu);
  int32_t refreshCount = 0;
  Font& font() const noexcept { return *font_; }

  // --- load state, visibility, focus ---
  bool loaded() const noexcept { return loaded_; }
  bool visible() const noexcept { return visible_; }
  void show(bool modal);
  void hide();
  // Form.SetFocus: 5 unless visible and enabled.
  void focus();
  Control* activeControl() const noexcept { return active_.get(); }
  // Called by Control::setFocus once it has checked the control.
  void setActive(Control* c);
  // The control can no longer hold the focus (disabled, hidden).
  void dropFocus(Control* c);

  // Called by the runtime only.
  void markLoaded(bool loaded) noexcept { loaded_ = loaded; }
  void setVisibleFlag(bool v) noexcept { visible_ = v; }

  // --- design state ---
  // The function that builds the form's design state (set by the JSON
  // loader); Unload calls resetToDesign.
  void setDesigner(std::function<void(Form&)> designer) { designer_ = std::move(designer); }
  bool hasDesigner() const noexcept { return static_cast<bool>(designer_); }
  void resetToDesign();

 private:
  struct Slot {
    Ref<Control> single;
    Ref<ControlArray> array;
  };
  static constexpr DispId kSlotBase = 0x40000000;

  Variant invokeSlot(const Slot& slot, std::u16string_view name, uint8_t kind, std::span<Variant> args);
  void fontChanged(Font&) override {}
  void resized();
  void clearControls() noexcept;
  void checkSizable() const;

  std::u16string name_;
  Rect normal_;
  int16_t windowState_ = 0;
  bool loaded_ = false;
  bool visible_ = false;
  Ref<Font> font_;
  std::vector<Ref<Control>> controls_;
  std::vector<Slot> slots_;
  std::vector<std::u16string> slotNames_;
  NameIndex slotIndex_;  // name -> index in slots_
  Ref<Control> active_;
  Ref<ControlsCollection> controlsObject_;
  std::function<void(Form&)> designer_;
};

// The Form behind a Dispatch, or nullptr.
Form* asForm(Dispatch& d) noexcept;
// As asForm, failing with 13 when `v` holds no form (424 when no object).
Form& formOf(const Variant& v);

}  // namespace vorn::host
