// UTF-16 strings and the few text helpers the automation core needs.
//
// Component strings are std::u16string: lengths and positions count UTF-16
// code units. UTF-8 appears only at the edges (OS, JSON, diagnostics); the
// system code page lives in platform/text.
#pragma once

#include <string>
#include <string_view>

#include "vorn/export/vornauto.h"

namespace vorn {

VORNAUTO_EXPORT std::string toUtf8(std::u16string_view s);
// Invalid UTF-8 sequences become U+FFFD; nothing is dropped silently.
VORNAUTO_EXPORT std::u16string fromUtf8(std::string_view s);

// Member names match without regard to case, as automation does. Letters of
// the ASCII range and their full-width forms fold; other characters compare
// as they are.
// (Inline: every late-bound call folds its member name.)
constexpr char16_t foldNameChar(char16_t c) noexcept {
  if ((c >= u'a' && c <= u'z') || (c >= u'\uFF41' && c <= u'\uFF5A')) return static_cast<char16_t>(c - 32);
  return c;
}
constexpr bool namesEqual(std::u16string_view a, std::u16string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && foldNameChar(a[i]) != foldNameChar(b[i])) return false;
  return true;
}
VORNAUTO_EXPORT std::u16string foldName(std::u16string_view s);

// Hash of the folded name, for tables keyed by member name.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::u16string_view s) const noexcept {
    size_t h = 1469598103934665603ull;
    for (char16_t c : s) h = (h ^ foldNameChar(c)) * 1099511628211ull;
    return h;
  }
};
struct NameEq {
  using is_transparent = void;
  bool operator()(std::u16string_view a, std::u16string_view b) const noexcept {
    return namesEqual(a, b);
  }
};

}  // namespace vorn
