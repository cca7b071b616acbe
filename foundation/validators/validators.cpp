// The field, date and time validators (see vorn/validators/validators.h).
//
// Every validator starts with the default step: a field whose text is blank
// takes the default. Dates and times are then judged by the common-function
// checks, which hand back the zero-filled shape of their pattern; the range
// checks compare fixed character positions of that shape as strings.
#include "vorn/validators/validators.h"

#include <cmath>

#include "vorn/automation/tolerant.h"

namespace vorn::validators {

// ---- Common-function checks -------------------------------------------------

VBool FuncChecks::valStr(std::u16string& text, std::u16string& ft, VBool& zr, VBool& ms) {
  return funcs().ChkValStr(text, ft, zr, ms);
}

VBool FuncChecks::strStr(std::u16string& text, Variant& ft, int16_t& han, int16_t& stype, VBool& nu) {
  return funcs().ChkStrStr(text, ft, han, stype, nu);
}

VBool FuncChecks::formatStr(std::u16string& text, std::u16string& ft, int16_t& han, VBool& z1, VBool& z2,
                            VBool& z3, VBool& z4) {
  return funcs().ChkFormatStr(text, ft, han, z1, z2, z3, z4);
}

void FuncChecks::calcDate(std::u16string& date) {
  VornFuncCls& f = funcs();
  correctWith(date, [&f](Variant& dt, Variant& yb, Variant& ybnm, Variant& ybjp) {
    f.CalcDate(dt, yb, ybnm, ybjp);
  });
}

// ---- Text helpers -----------------------------------------------------------

std::u16string_view trimBlanks(std::u16string_view s) noexcept {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == u' ') ++b;
  while (e > b && s[e - 1] == u' ') --e;
  return s.substr(b, e - b);
}

std::u16string plainNumberText(double d) {
  std::u16string g = generalNumberText(d);
  const size_t ePos = g.find(u'E');
  if (!std::isfinite(d) || ePos == std::u16string::npos) return g;
  // Mantissa "[-]d[.ddd]" and exponent "E[+-]nn": move the point instead.
  std::u16string sign, digits;
  size_t i = 0;
  if (g[0] == u'-') {
    sign = u"-";
    i = 1;
  }
  long intDigits = -1;
  for (; i < ePos; ++i) {
    if (g[i] == u'.')
      intDigits = static_cast<long>(digits.size());
    else
      digits += g[i];
  }
  if (intDigits < 0) intDigits = static_cast<long>(digits.size());
  long exp = 0;
  bool negExp = false;
  for (size_t j = ePos + 1; j < g.size(); ++j) {
    if (g[j] == u'-')
      negExp = true;
    else if (g[j] >= u'0' && g[j] <= u'9')
      exp = exp * 10 + (g[j] - u'0');
  }
  const long point = intDigits + (negExp ? -exp : exp);
  const long n = static_cast<long>(digits.size());
  if (point <= 0) return sign + u"0." + std::u16string(static_cast<size_t>(-point), u'0') + digits;
  if (point >= n) return sign + digits + std::u16string(static_cast<size_t>(point - n), u'0');
  return sign + digits.substr(0, static_cast<size_t>(point)) + u"." + digits.substr(static_cast<size_t>(point));
}

namespace {

// The default step: a blank field takes `def` unless `def` is empty. Both
// tests are Variant comparisons, so a Null field or a Null default leaves
// the field alone.
void applyDefault(Field& f, const Variant& def) {
  const Variant v = f.get();
  if (v.isNull()) return;
  const std::u16string s = v.toStr();
  const Variant empty{std::u16string()};
  if (Variant(trimBlanks(s)) == empty && def != empty) f.set(def);
}

void store(Field& f, const std::u16string& t) { f.set(Variant(t)); }

// ChkFormatStr with a pattern and the fixed arguments of the date and time
// validators: half-width only, the four zero flags all `zeroInvalid`.
bool formatCheck(Checks& k, std::u16string& t, std::u16string_view pattern, bool zeroInvalid) {
  std::u16string ft(pattern);
  int16_t han = 0;
  VBool z1 = zeroInvalid, z2 = zeroInvalid, z3 = zeroInvalid, z4 = zeroInvalid;
  return static_cast<bool>(k.formatStr(t, ft, han, z1, z2, z3, z4));
}

// ChkValStr with a pattern, `zr` as given and `ms` true.
bool valueCheck(Checks& k, std::u16string& t, std::u16string_view pattern, bool zeroInvalid) {
  std::u16string ft(pattern);
  VBool zr = zeroInvalid, ms = true;
  return static_cast<bool>(k.valStr(t, ft, zr, ms));
}

// The characters [pos, pos + n) of `t` lie between `lo` and `hi` as strings.
bool between(const std::u16string& t, size_t pos, size_t n, std::u16string_view lo, std::u16string_view hi) {
  const std::u16string_view p = std::u16string_view(t).substr(pos, n);
  return p >= lo && p <= hi;
}

// A check that passed is trusted only when it handed back its pattern's
// shape; any other length would put the fixed positions in the wrong place.
bool shaped(const std::u16string& t, std::u16string_view pattern) { return t.size() == pattern.size(); }

// The two-digit year window: a zero-filled year below 0100 becomes 2000 to
// 2049 (00-49) or 1950 to 1999 (50-99).
void widenYear(std::u16string& t, bool shortYear) {
  if (!shortYear) return;
  const std::u16string_view year = std::u16string_view(t).substr(0, 4);
  if (year < u"0100") t.replace(0, 2, year < u"0050" ? u"20" : u"19");
}

bool yearValid(const std::u16string& t) { return std::u16string_view(t).substr(0, 4) >= u"0001"; }

enum class Op { Format, Value };

struct TimeRule {
  std::u16string_view pattern;
  Op op;
  bool zeroInvalid;
  bool (*inRange)(const std::u16string& t);
};

// Flows B and C: a blank field is empty; an empty field with `nu` false is
// valid and left untouched (no check is made); otherwise the trimmed text is
// checked, written back, and range-checked.
VBool trimmedFlow(Field& f, Checks& k, const Variant& def, VBool nu, const TimeRule& r) {
  applyDefault(f, def);
  std::u16string t(trimBlanks(f.get().toStr()));
  if (t.empty() && !nu) return vTrue;
  const bool ok = r.op == Op::Format ? formatCheck(k, t, r.pattern, r.zeroInvalid)
                                     : valueCheck(k, t, r.pattern, r.zeroInvalid);
  store(f, t);
  return VBool(ok && shaped(t, r.pattern) && r.inRange(t));
}

// Flow A up to the range checks: the text as it stands is checked and
// written back. Returns true when the range checks are to run; `result` is
// the answer otherwise.
bool patternFlow(Field& f, Checks& k, const Variant& def, VBool nu, std::u16string_view pattern,
                 std::u16string& t, VBool& result) {
  applyDefault(f, def);
  t = f.get().toStr();
  const bool ok = formatCheck(k, t, pattern, true);
  store(f, t);
  if (t.empty() && !nu) {
    result = vTrue;
    return false;
  }
  result = vFalse;
  return ok && shaped(t, pattern);
}

}  // namespace

// ---- Field validators ---------------------------------------------------------

VBool chkVal(Field& f, Checks& k, std::u16string& ft, const Variant& def, VBool& zr, VBool& ms) {
  applyDefault(f, def);
  const Variant v = f.get();
  // Probe by failure: a numeric field is checked in its plain decimal form.
  double number = 0;
  bool numeric = false;
  {
    Tolerant probe;
    numeric = probe.step([&] { number = v.toR8(); });
  }
  std::u16string t;
  if (numeric)
    t = plainNumberText(number);
  else if (!v.isNull())
    t = v.toStr();
  const VBool result = k.valStr(t, ft, zr, ms);
  store(f, t);
  return result;
}

VBool chkStr(Field& f, Checks& k, Variant& ft, const Variant& def, int16_t& han, int16_t& stype, VBool& nu) {
  applyDefault(f, def);
  std::u16string t = f.get().toStr();
  const VBool result = k.strStr(t, ft, han, stype, nu);
  store(f, t);
  return result;
}

VBool chkFormat(Field& f, Checks& k, std::u16string& ft, const Variant& def, int16_t& han, VBool& z1,
                VBool& z2, VBool& z3, VBool& z4) {
  applyDefault(f, def);
  std::u16string t = f.get().toStr();
  const VBool result = k.formatStr(t, ft, han, z1, z2, z3, z4);
  store(f, t);
  return result;
}

// ---- Dates ------------------------------------------------------------------

VBool chkDate(Field& f, Checks& k, const Variant& def, VBool nu, VBool shortYear) {
  std::u16string t;
  VBool result;
  if (!patternFlow(f, k, def, nu, u"0000.00.00", t, result)) return result;
  widenYear(t, static_cast<bool>(shortYear));
  if (!yearValid(t) || !between(t, 5, 2, u"01", u"12") || !between(t, 8, 2, u"01", u"31")) return vFalse;
  k.calcDate(t);
  store(f, t);
  return vTrue;
}

VBool chkYYMM(Field& f, Checks& k, const Variant& def, VBool nu, VBool shortYear) {
  std::u16string t;
  VBool result;
  if (!patternFlow(f, k, def, nu, u"0000.00", t, result)) return result;
  widenYear(t, static_cast<bool>(shortYear));
  if (!yearValid(t) || !between(t, 5, 2, u"01", u"12")) return vFalse;
  store(f, t);
  return vTrue;
}

VBool chkMMDD(Field& f, Checks& k, const Variant& def, VBool nu) {
  std::u16string t;
  VBool result;
  if (!patternFlow(f, k, def, nu, u"00.00", t, result)) return result;
  if (!between(t, 0, 2, u"01", u"12") || !between(t, 3, 2, u"01", u"31")) return vFalse;
  // Corrected as a date of year 1, which is not a leap year.
  std::u16string d = u"0001." + t;
  k.calcDate(d);
  t = d.size() >= 5 ? d.substr(d.size() - 5) : d;
  store(f, t);
  return vTrue;
}

VBool chkYY(Field& f, Checks& k, const Variant& def, VBool nu, VBool shortYear) {
  applyDefault(f, def);
  std::u16string t(trimBlanks(f.get().toStr()));
  if (t.empty() && !nu) return vTrue;
  const bool ok = valueCheck(k, t, u"0000", true);
  store(f, t);
  if (!ok || !shaped(t, u"0000")) return vFalse;
  widenYear(t, static_cast<bool>(shortYear));
  if (!yearValid(t)) return vFalse;
  store(f, t);
  return vTrue;
}

VBool chkMM(Field& f, Checks& k, const Variant& def, VBool nu) {
  static constexpr TimeRule r{u"00", Op::Value, true, [](const std::u16string& t) {
                                return between(t, 0, 2, u"01", u"12");
                              }};
  return trimmedFlow(f, k, def, nu, r);
}

VBool chkDD(Field& f, Checks& k, const Variant& def, VBool nu) {
  static constexpr TimeRule r{u"00", Op::Value, true, [](const std::u16string& t) {
                                return between(t, 0, 2, u"01", u"31");
                              }};
  return trimmedFlow(f, k, def, nu, r);
}

// ---- Times --------------------------------------------------------------------

VBool chkTime(Field& f, Checks& k, const Variant& def, VBool nu) {
  static constexpr TimeRule r{u"00:00:00", Op::Format, false, [](const std::u16string& t) {
                                return between(t, 0, 2, u"00", u"23") && between(t, 3, 2, u"00", u"59") &&
                                       between(t, 6, 2, u"00", u"59");
                              }};
  return trimmedFlow(f, k, def, nu, r);
}

VBool chkHHMN(Field& f, Checks& k, const Variant& def, VBool nu) {
  static constexpr TimeRule r{u"00:00", Op::Format, false, [](const std::u16string& t) {
                                return between(t, 0, 2, u"00", u"23") && between(t, 3, 2, u"00", u"59");
                              }};
  return trimmedFlow(f, k, def, nu, r);
}

VBool chkMNSC(Field& f, Checks& k, const Variant& def, VBool nu) {
  static constexpr TimeRule r{u"00.00", Op::Format, false, [](const std::u16string& t) {
                                return between(t, 0, 2, u"00", u"59") && between(t, 3, 2, u"00", u"59");
                              }};
  return trimmedFlow(f, k, def, nu, r);
}

VBool chkHH(Field& f, Checks& k, const Variant& def, VBool nu) {
  static constexpr TimeRule r{u"00", Op::Value, false, [](const std::u16string& t) {
                                return between(t, 0, 2, u"00", u"23");
                              }};
  return trimmedFlow(f, k, def, nu, r);
}

VBool chkMN(Field& f, Checks& k, const Variant& def, VBool nu) {
  static constexpr TimeRule r{u"00", Op::Value, false, [](const std::u16string& t) {
                                return between(t, 0, 2, u"00", u"59");
                              }};
  return trimmedFlow(f, k, def, nu, r);
}

VBool chkSC(Field& f, Checks& k, const Variant& def, VBool nu) {
  static constexpr TimeRule r{u"00", Op::Value, false, [](const std::u16string& t) {
                                return between(t, 0, 2, u"00", u"59");
                              }};
  return trimmedFlow(f, k, def, nu, r);
}

}  // namespace vorn::validators
