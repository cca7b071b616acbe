// The validators on arbitrary field texts. The first byte picks the member,
// `nu`, `short` and the checks: the real common-function checks with their
// date correction, or scripted checks that answer "passed" with arbitrary
// text (what a validator must survive from any check). The rest is UTF-16:
// the field's text, then after a U+0000 the text the scripted check leaves,
// then after another the scripted correction. Only automation errors may
// leave a validator.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "vorn/automation/error.h"
#include "vorn/validators/validators.h"
#include "vornfunc_impl.h"

// The algorithms are private to each component library; the harness
// compiles its own copy of them.
#include "foundation/validators/validators.cpp"

namespace {

using namespace vorn;
namespace v = vorn::validators;

VornFuncCls& realFuncs() {
  static Ref<VornFuncImpl> impl = make<VornFuncImpl>();
  return *impl;
}

class Scripted final : public v::Checks {
 public:
  Scripted(std::u16string left, std::u16string corrected, bool ok)
      : left_(std::move(left)), corrected_(std::move(corrected)), ok_(ok) {}
  VBool valStr(std::u16string& t, std::u16string&, VBool&, VBool&) override { return leave(t); }
  VBool strStr(std::u16string& t, Variant&, int16_t&, int16_t&, VBool&) override { return leave(t); }
  VBool formatStr(std::u16string& t, std::u16string&, int16_t&, VBool&, VBool&, VBool&, VBool&) override {
    return leave(t);
  }
  void calcDate(std::u16string& d) override { d = corrected_; }

 private:
  VBool leave(std::u16string& t) {
    t = left_;
    return ok_;
  }
  std::u16string left_, corrected_;
  bool ok_;
};

std::u16string part(std::u16string_view s, size_t index) {
  size_t start = 0;
  for (size_t k = 0; k < index; ++k) {
    size_t cut = s.find(u'\0', start);
    if (cut == std::u16string_view::npos) return {};
    start = cut + 1;
  }
  size_t end = s.find(u'\0', start);
  return std::u16string(s.substr(start, end == std::u16string_view::npos ? s.npos : end - start));
}

VBool runOne(unsigned member, v::Field& f, v::Checks& k, VBool nu, VBool shortYear) {
  const Variant def(u"");
  switch (member) {
    case 0: return v::chkDate(f, k, def, nu, shortYear);
    case 1: return v::chkYYMM(f, k, def, nu, shortYear);
    case 2: return v::chkMMDD(f, k, def, nu);
    case 3: return v::chkYY(f, k, def, nu, shortYear);
    case 4: return v::chkMM(f, k, def, nu);
    case 5: return v::chkDD(f, k, def, nu);
    case 6: return v::chkTime(f, k, def, nu);
    case 7: return v::chkHHMN(f, k, def, nu);
    case 8: return v::chkMNSC(f, k, def, nu);
    case 9: return v::chkHH(f, k, def, nu);
    case 10: return v::chkMN(f, k, def, nu);
    case 11: return v::chkSC(f, k, def, nu);
    case 12: {
      std::u16string ft = u"#,##0.00";
      VBool zr = shortYear, ms = nu;
      return v::chkVal(f, k, ft, def, zr, ms);
    }
    case 13: {
      Variant ft(u"-");
      int16_t han = 8, stype = 3;
      return v::chkStr(f, k, ft, def, han, stype, nu);
    }
    default: {
      std::u16string ft = u"0000.00.00";
      int16_t han = 0;
      VBool z = shortYear;
      return v::chkFormat(f, k, ft, def, han, z, z, z, z);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t sel = data[0];
  std::u16string units((size - 1) / 2, u'\0');
  if (!units.empty()) std::memcpy(units.data(), data + 1, units.size() * 2);
  const unsigned member = (sel & 0x0F) % 15;
  const VBool nu = (sel & 0x10) != 0, shortYear = (sel & 0x20) != 0;
  const bool scripted = (sel & 0x40) != 0;

  Variant value(part(units, 0));
  v::ValueField field(value);
  try {
    if (scripted) {
      Scripted k(part(units, 1), part(units, 2), (sel & 0x80) != 0);
      runOne(member, field, k, nu, shortYear);
    } else {
      v::FuncChecks k(&realFuncs);
      const VBool ok = runOne(member, field, k, nu, shortYear);
      // A valid date or time, checked again as it now stands, is still valid.
      if (ok && member < 12 && value.isString() && !value.stringIf()->empty() &&
          !runOne(member, field, k, nu, shortYear))
        __builtin_trap();
    }
  } catch (const vorn::AutomationError&) {
  }
  return 0;
}
