// Text steps the web methods share (private to the library).
#pragma once

#include <string>

namespace vorn::web {

// Without leading and trailing blanks (U+0020).
inline std::u16string trimmed(std::u16string_view s) {
  size_t b = s.find_first_not_of(u' ');
  if (b == std::u16string_view::npos) return {};
  return std::u16string(s.substr(b, s.find_last_not_of(u' ') - b + 1));
}

// Lower case of ASCII and full-width Latin letters; other characters stay.
inline std::u16string lowered(std::u16string s) {
  for (char16_t& c : s)
    if ((c >= u'A' && c <= u'Z') || (c >= u'\uFF21' && c <= u'\uFF3A')) c = static_cast<char16_t>(c + 32);
  return s;
}

}  // namespace vorn::web
