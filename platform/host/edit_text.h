// The text and selection of an edit field (a text box, a combo box's edit
// portion), kept as a real edit control keeps them:
//   - positions count UTF-16 code units;
//   - writing the text puts the caret at 0 with nothing selected and cuts the
//     text to MaxLength when one is set (0 means no limit);
//   - SelStart beyond the end moves the caret to the end and clears the
//     selection; SelLength is cut at the end of the text; negative values of
//     either fail with 380;
//   - SelText replaces the selection and leaves the caret after the insertion.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vorn::host {

class EditText {
 public:
  const std::u16string& text() const noexcept { return text_; }
  // True when the text changed.
  bool setText(std::u16string_view v);

  int32_t selStart() const noexcept { return selStart_; }
  int32_t selLength() const noexcept { return selLength_; }
  void setSelStart(int32_t v, std::u16string_view owner);
  void setSelLength(int32_t v, std::u16string_view owner);
  std::u16string selText() const;
  bool setSelText(std::u16string_view v);

  int32_t maxLength() const noexcept { return maxLength_; }
  void setMaxLength(int32_t v, std::u16string_view owner);

 private:
  int32_t size() const noexcept { return static_cast<int32_t>(text_.size()); }

  std::u16string text_;
  int32_t selStart_ = 0;
  int32_t selLength_ = 0;
  int32_t maxLength_ = 0;
};

}  // namespace vorn::host
