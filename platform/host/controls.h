// The plain controls of a form: command button, text box, label, combo box
// and list box, menu item, line, frame and picture box. Each class holds
// its state as plain members and describes its late-bound members in its
// table (the .cpp of the same name).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "control.h"
#include "edit_text.h"

namespace vorn::host {

// Default member Value: reads False; writing True clicks the button (the
// Click event runs).
class CommandButton final : public Control {
 public:
  CommandButton() { useFont(); }
  const MemberTable& table() const override;
  std::span<const std::u16string_view> events() const override;
  bool takesFocus() const override { return true; }

  std::u16string caption;
  bool isDefault = false;
  bool isCancel = false;
  int32_t backColor = colors::kButtonFace;
};

// Default member Text. See edit_text.h for the selection rules.
class TextBox final : public Control {
 public:
  TextBox() { useFont(); }
  const MemberTable& table() const override;
  std::span<const std::u16string_view> events() const override;
  bool takesFocus() const override { return true; }

  void setText(std::u16string_view v);
  void setSelText(std::u16string_view v);

  EditText edit;
  bool locked = false;
  bool multiLine = false;
  std::u16string passwordChar;
  int16_t alignment = 0;
  int32_t foreColor = colors::kWindowText;
  int32_t backColor = colors::kWindowBackground;
};

// Default member Caption.
class Label final : public Control {
 public:
  Label() { useFont(); }
  const MemberTable& table() const override;

  std::u16string caption;
  int16_t alignment = 0;
  int16_t backStyle = 1;
  bool autoSize = false;
  bool wordWrap = false;
  int32_t foreColor = colors::kButtonText;
  int32_t backColor = colors::kButtonFace;
};

// The list of a combo box or list box.
//   List(i)     reads "" for i >= ListCount; 381 for i < 0; writes need 0 <= i < ListCount
//   ListIndex   -1 .. ListCount - 1, else 380; on a combo box it sets the
//               text to the chosen item ("" for -1)
//   AddItem     item[, index]; index 0 .. ListCount, else 5; a sorted list
//               without index inserts in case-insensitive order
//   RemoveItem  index 0 .. ListCount - 1, else 5
//   Text        a combo box's edit text; writing it selects the item equal
//               to it (-1 when none); with Style 2 (drop-down list) a text
//               that is no item fails with 383. A list box's Text is the
//               selected item; writing selects the equal item.
class ListControl : public Control {
 public:
  bool takesFocus() const override { return true; }
  virtual bool isCombo() const = 0;

  std::u16string text() const;
  void setText(std::u16string_view v);
  void setListIndex(int32_t i);
  void addItem(std::u16string item, std::optional<int32_t> index);
  void removeItem(int32_t index);
  void clear();
  int32_t count() const noexcept { return static_cast<int32_t>(items.size()); }
  // Restores text and selection as saved, without the rules above.
  void restore(std::u16string text, int32_t listIndex);

  std::vector<std::u16string> items;
  std::vector<int32_t> itemData;
  int32_t listIndex = -1;
  int32_t newIndex = -1;
  int16_t style = 0;
  bool sorted = false;
  bool locked = false;
  EditText edit;  // the combo box's edit portion
  int32_t foreColor = colors::kWindowText;
  int32_t backColor = colors::kWindowBackground;

 protected:
  ListControl() { useFont(); }
  void changed();
};

class ComboBox final : public ListControl {
 public:
  const MemberTable& table() const override;
  std::span<const std::u16string_view> events() const override;
  bool isCombo() const override { return true; }
};

class ListBox final : public ListControl {
 public:
  const MemberTable& table() const override;
  bool isCombo() const override { return false; }
};

// A menu item: Caption (default), Checked, Enabled, Visible. It has no
// position: Left, Top, FontSize ... fail with 438, which is how the layout
// walks tell it apart.
class MenuItem final : public Control {
 public:
  const MemberTable& table() const override;

  std::u16string caption;
  bool checked = false;
};

// A line: end points X1, Y1, X2, Y2 instead of a position (Left fails with
// 438); default member Visible.
class Line final : public Control {
 public:
  const MemberTable& table() const override;

  float x1 = 0, y1 = 0, x2 = 1000, y2 = 0;
  int32_t borderColor = colors::kWindowText;
  int16_t borderWidth = 1;
  int16_t borderStyle = 1;
};

// A frame: Caption (default), a position and a font; it takes no focus.
class Frame final : public Control {
 public:
  Frame() { useFont(); }
  const MemberTable& table() const override;

  std::u16string caption;
  int32_t foreColor = colors::kButtonText;
  int32_t backColor = colors::kButtonFace;
};

// A picture box: a position, a font and the focus; no default member.
class PictureBox final : public Control {
 public:
  PictureBox() { useFont(); }
  const MemberTable& table() const override;
  bool takesFocus() const override { return true; }

  int32_t backColor = colors::kButtonFace;
  bool autoRedraw = false;
};

}  // namespace vorn::host
