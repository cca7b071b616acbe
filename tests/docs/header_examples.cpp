// The usage examples in the comments of the public headers, as written there.
#include "vorn/automation/host.h"

namespace vorn {
namespace {

std::u16string Trim(const std::u16string& s) { return s; }

[[maybe_unused]] void hostHeaderExample(const Variant& fm, int16_t i) {
  // include/vorn/automation/host.h
  HostObject f = ObjectOf(fm);
  f["TextSQL"](i)["Text"] = Trim(f["TextSQL"](i)["Text"].str());
  f["DataCtl"]["Recordset"]["RecordCount"].get();
  f["GridData"] = f["GridText"];          // default member to default member
  f["TextData"](0)["SetFocus"].call();
}

}  // namespace
}  // namespace vorn
