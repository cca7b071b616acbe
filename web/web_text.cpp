/*
 * Stateless helpers that search, trim, lower-case and check UTF-16 text one code unit at a time,
 * without locale.
 */
#include "web_text.h"

namespace vorn::web {

size_t inStr(size_t start, std::u16string_view s, std::u16string_view what) noexcept {
  if (start < 1 || start > s.size()) return 0;
  if (what.empty()) return start;
  // Positions shift to 0-based and back: start 3 in "abcabc" for "a" searches from index 2, finds
  // 3, returns 4.
  size_t p = s.find(what, start - 1);
  return p == std::u16string_view::npos ? 0 : p + 1;
}

std::u16string_view trimSpaces(std::u16string_view s) noexcept {
  size_t b = s.find_first_not_of(u' ');
  if (b == std::u16string_view::npos) return {};
  // A non-blank exists here, so the last search cannot fail; the result still points into the
  // caller's text.
  return s.substr(b, s.find_last_not_of(u' ') - b + 1);
}

std::u16string lowerCase(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out)
    if ((c >= u'A' && c <= u'Z') || (c >= u'\uFF21' && c <= u'\uFF3A')) c = static_cast<char16_t>(c + 32);
  return out;
}

std::u16string textOf(const Variant& v) {
  if (v.isNull() || v.isEmpty() || v.isMissing()) return {};
  return v.toStr();
}

bool safeFileName(std::u16string_view name) noexcept {
  // Two adjacent dots are refused anywhere, so "a..b" fails too.
  if (name.empty() || name.find(u"..") != std::u16string_view::npos) return false;
  for (char16_t c : name)
    if (c == u'\\' || c == u'/' || c == u':' || c < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace vorn::web
