// RepSQLItem: overwrites the value of a named item ("name = 'value',") in a
// prepared statement with a value of the same width; the statement keeps its
// length.
#include <algorithm>

#include "vorn/web/vornweb.h"
#include "web/web_text.h"

namespace vorn {

VBool VornWebCls::RepSQLItem(Variant& sql, Variant& swd, Variant& s) {
  auto hold = keepAlive();
  std::u16string text = sql.toStr();
  const std::u16string name = swd.toStr();
  const std::u16string value = s.toStr();
  const size_t p = web::inStr(1, text, name);
  if (p == 0) return vFalse;
  const size_t q = web::inStr(p + name.size(), text, u"=");
  if (q == 0) return vFalse;
  // The comma that ends the value is searched from after the "=" (a name
  // longer than its value would otherwise carry the search past the comma).
  const size_t r = web::inStr(q + 1, text, u",");
  if (r == 0) return vFalse;
  for (size_t k = q + 1; k < r; ++k) {
    char16_t c = text[k - 1];
    if (c == u' ' || c == u'\'') continue;
    const size_t n = std::min(value.size(), text.size() - (k - 1));
    text.replace(k - 1, n, value, 0, n);
    sql = Variant(std::move(text));
    return vTrue;
  }
  return vFalse;
}

}  // namespace vorn
