/*
 * Keeps a string and its selection in step: after each call the start lies between 0 and the text
 * length, and start plus length never passes the end, so selText and setSelText can cut by these
 * offsets directly. Setting the start clears the length, so a caller selects by setting the start
 * first and then the length. The text writers return whether the text really changed.
 */
#include "edit_text.h"

#include <algorithm>

#include "values.h"

namespace vorn::host {

bool EditText::setText(std::u16string_view v) {
  if (maxLength_ > 0 && static_cast<int32_t>(v.size()) > maxLength_) v = v.substr(0, static_cast<size_t>(maxLength_));
  bool changed = v != text_;
  text_.assign(v);
  selStart_ = 0;
  selLength_ = 0;
  return changed;
}

void EditText::setSelStart(int32_t v, std::u16string_view owner) {
  if (v < 0) raiseInvalidValue(std::u16string(owner) + u".SelStart = " + numberText(v));
  selStart_ = std::min(v, size());
  selLength_ = 0;
}

void EditText::setSelLength(int32_t v, std::u16string_view owner) {
  if (v < 0) raiseInvalidValue(std::u16string(owner) + u".SelLength = " + numberText(v));
  selLength_ = std::min(v, size() - selStart_);
}

std::u16string EditText::selText() const {
  return text_.substr(static_cast<size_t>(selStart_), static_cast<size_t>(selLength_));
}

bool EditText::setSelText(std::u16string_view v) {
  std::u16string next = text_.substr(0, static_cast<size_t>(selStart_));
  next += v;
  size_t caret = next.size();
  next += std::u16string_view(text_).substr(static_cast<size_t>(selStart_ + selLength_));
  // The limit cuts the tail of the whole result, not the insertion: with limit 5, "abcd" and the
  // caret at 1, inserting "XYZ" gives "aXYZbcd", cut to "aXYZb" with the caret at 4.
  if (maxLength_ > 0 && static_cast<int32_t>(next.size()) > maxLength_) {
    next.resize(static_cast<size_t>(maxLength_));
    caret = std::min(caret, next.size());
  }
  bool changed = next != text_;
  text_ = std::move(next);
  selStart_ = static_cast<int32_t>(caret);
  selLength_ = 0;
  return changed;
}

void EditText::setMaxLength(int32_t v, std::u16string_view owner) {
  if (v < 0) raiseInvalidValue(std::u16string(owner) + u".MaxLength = " + numberText(v));
  // Text already longer than the new limit stays as it is until the next setText or setSelText.
  maxLength_ = v;
}

}  // namespace vorn::host
