#include "session.h"

#include "forms.h"
#include "literal.h"

namespace vorn::ctl {

Variant Session::literal(std::string_view word) {
  return parseLiteral(word, [](const std::string& path) { return Variant(loadFormObject(path)); });
}

Json Session::value(const Variant& v) const {
  if (brief_ || !formsAvailable()) return valueJson(v);
  return valueJson(v, [](Dispatch& d) { return dumpFormObject(d); });
}

}  // namespace vorn::ctl
