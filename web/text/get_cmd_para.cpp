// GetCmdPara: one blank-separated word of a parameter text per call; the
// caller's position moves to the start of the next word.
#include "vorn/web/vornweb.h"
#include "web/web_text.h"

namespace vorn {

Variant VornWebCls::GetCmdPara(Variant& para, Variant& i) {
  auto hold = keepAlive();
  const std::u16string s = para.toStr();
  const int32_t start = i.toI4();
  if (start < 1) raise(err::kInvalidProcedureCall, u"GetCmdPara");
  const size_t at = static_cast<size_t>(start);
  if (at > s.size()) return Variant(u"");
  const size_t k = web::inStr(at, s, u" ");
  const size_t j = k == 0 ? std::u16string::npos : s.find_first_not_of(u' ', k);
  if (j == std::u16string::npos) {
    // The last word: the rest of the text.
    i = Variant(static_cast<int32_t>(s.size() + 1));
    return Variant(std::u16string(web::trimSpaces(std::u16string_view(s).substr(at - 1))));
  }
  i = Variant(static_cast<int32_t>(j + 1));
  return Variant(std::u16string(web::trimSpaces(std::u16string_view(s).substr(at - 1, k - at))));
}

}  // namespace vorn
