// RepSQLStr: replaces the first occurrence of a placeholder in a statement.
#include "vorn/web/vornweb.h"
#include "web/web_text.h"

namespace vorn {

VBool VornWebCls::RepSQLStr(Variant& sql, Variant& swd, Variant& s) {
  auto hold = keepAlive();
  std::u16string text = sql.toStr();
  const std::u16string placeholder = swd.toStr();
  const std::u16string replacement = s.toStr();
  if (text.empty() || placeholder.empty()) return vTrue;
  const size_t p = text.find(placeholder);
  if (p == std::u16string::npos) return vFalse;
  text.replace(p, placeholder.size(), replacement);
  sql = Variant(std::move(text));
  return vTrue;
}

}  // namespace vorn
