#include "session.h"

#include "forms.h"
#include "literal.h"

namespace vorn::ctl {

Variant Session::literal(std::string_view word) {
  return parseLiteral(word, [this](const std::string& path) {
    Ref<Dispatch> form = loadFormObject(path);
    forms_.push_back(form);
    return Variant(form);
  });
}

Json Session::value(const Variant& v) const {
  return valueJson(v, [this](Dispatch& d) -> std::optional<Json> {
    for (const Ref<Dispatch>& f : forms_)
      if (f.get() == &d) return dumpFormObject(d);
    return std::nullopt;
  });
}

}  // namespace vorn::ctl
