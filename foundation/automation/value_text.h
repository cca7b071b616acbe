// Small text helpers shared by the conversions of number and date text.
#pragma once

#include <string_view>

namespace vorn::detail {

// The blanks that value text may carry around it: blank, tab, ideographic blank.
constexpr bool isValueBlank(char16_t c) noexcept { return c == u' ' || c == u'\t' || c == u'\u3000'; }

constexpr std::u16string_view trimValueBlanks(std::u16string_view s) noexcept {
  while (!s.empty() && isValueBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isValueBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace vorn::detail
