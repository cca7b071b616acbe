// FormatWeb: a value, or the current date and time for "@now", through the
// value-format language.
#include "vorn/text/format.h"
#include "vorn/web/vornweb.h"
#include "web/clock.h"
#include "web/web_text.h"

namespace vorn {

std::u16string VornWebCls::FormatWeb(Variant& s, Variant& ft) {
  auto hold = keepAlive();
  const std::u16string pattern = ft.toStr();
  const std::u16string* text = s.stringIf();
  if (text && web::lowerCase(*text) == u"@now") return text::Format(Variant(web::now().date), pattern);
  return text::Format(s, pattern);
}

}  // namespace vorn
