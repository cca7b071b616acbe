/*
 * Accepts a table name that is one plain name or two joined by a dot. The split is at the first
 * dot, so `a.b.c` fails on its second dot, and `.b` or `a.` on the empty half.
 */
#include "vorn/text/sql_name.h"

namespace vorn::text {

namespace {

bool isNameChar(char16_t c, bool first) {
  if (c >= u'0' && c <= u'9') return !first;
  if (c == u'\u3000') return false;  // the ideographic blank
  // From 0x80 up every code unit passes, surrogate halves included.
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || (c == u'$' && !first) || c >= 0x80;
}

bool isPlainName(std::u16string_view s) {
  if (s.empty()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (!isNameChar(s[i], i == 0)) return false;
  return true;
}

}  // namespace

bool isSqlTableName(std::u16string_view name) noexcept {
  size_t dot = name.find(u'.');
  if (dot == std::u16string_view::npos) return isPlainName(name);
  return isPlainName(name.substr(0, dot)) && isPlainName(name.substr(dot + 1));
}

}  // namespace vorn::text
