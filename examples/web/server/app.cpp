// Settings and the late-bound call helpers.
#include "app.h"

#include "vorn/automation/ustring.h"

namespace webapp {

// app.h offers just the const settings(); writing needs this function, which has external linkage
// but is declared only here.
Settings& mutableSettings();

Settings& mutableSettings() {
  // Built with the defaults of app.h on the first call; every later call returns the same object.
  static Settings s;
  return s;
}

const Settings& settings() { return mutableSettings(); }
std::filesystem::path dataFolder() { return settings().site / "data"; }
std::filesystem::path uploadFolder() { return dataFolder() / "files"; }

vorn::Variant call(const vorn::Ref<vorn::Dispatch>& o, std::u16string_view name, std::vector<vorn::Variant>& args) {
  return o->call(name, args);
}

vorn::Variant call(const vorn::Ref<vorn::Dispatch>& o, std::u16string_view name) {
  std::vector<vorn::Variant> none;
  return o->call(name, none);
}

// Null and Empty both become "", so callers can't tell a missing value from an empty text.
std::string utf8(const vorn::Variant& v) {
  if (v.isNull() || v.isEmpty()) return {};
  return vorn::toUtf8(v.toStr());
}

std::u16string u16(std::string_view s) { return vorn::fromUtf8(s); }

}  // namespace webapp

namespace webapp {

std::string column(const vorn::Ref<vorn::Dispatch>& rs, std::u16string_view name) {
  std::vector<vorn::Variant> a{vorn::Variant(name)};
  // Two late-bound calls: Fields(name) gives the column object, then its Value is read for the
  // current row.
  vorn::Ref<vorn::Dispatch> col = call(rs, u"Fields", a).toObject();
  return utf8(call(col, u"Value"));
}

}  // namespace webapp
