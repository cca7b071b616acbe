// MidWeb: overwrites part of a text in place; its length never changes.
#include <algorithm>

#include "vorn/web/vornweb.h"

namespace vorn {

std::u16string VornWebCls::MidWeb(Variant& s, Variant& st, Variant& ln, Variant& s2) {
  auto hold = keepAlive();
  std::u16string text = s.toStr();
  const int32_t start = st.toI4();
  const int32_t length = ln.toI4();
  const std::u16string with = s2.toStr();
  if (start < 1) raise(err::kInvalidProcedureCall, u"MidWeb");
  if (length < 0) raise(err::kInvalidProcedureCall, u"MidWeb");
  const size_t at = static_cast<size_t>(start) - 1;
  if (at < text.size()) {
    // The smallest limit keeps the write inside the text: "abcdef" with start 3, length 10 and
    // "XY" gives n = min(10, 2, 4) = 2, so "abXYef".
    size_t n = std::min({static_cast<size_t>(length), with.size(), text.size() - at});
    text.replace(at, n, with, 0, n);
  }
  // Also reached when the start lies past the end; s then gets its own text back as a string.
  s = Variant(text);
  return text;
}

}  // namespace vorn
