#include "session.h"

#include "forms.h"
#include "literal.h"
#include "vorn/automation/ustring.h"
#include "vorn/rdo/rdo.h"

namespace vorn::ctl {

Variant Session::literal(std::string_view word) {
  return parseLiteral(word, [](const std::string& path) { return Variant(loadFormObject(path)); });
}

namespace {

// Every text of the value, a form's properties among them, with the
// passwords of connect strings masked: a connect string held in a variable
// or a data control's ConnectionString is shown without its password.
void maskSecrets(Json& j) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (std::u16string masked = rdo::maskPasswords(fromUtf8(s)); masked != fromUtf8(s)) j = toUtf8(masked);
  } else if (j.is_structured()) {
    for (Json& item : j) maskSecrets(item);
  }
}

}  // namespace

Json Session::value(const Variant& v) const {
  Json j = brief_ || !formsAvailable() ? valueJson(v) : valueJson(v, [](Dispatch& d) { return dumpFormObject(d); });
  maskSecrets(j);
  return j;
}

}  // namespace vorn::ctl
