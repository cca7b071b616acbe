// Conversions of Variant values under the automation rules.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <type_traits>

#include "vorn/automation/datetime.h"
#include "vorn/automation/dispatch.h"
#include "vorn/automation/error.h"
#include "vorn/automation/safearray.h"
#include "vorn/automation/ustring.h"
#include "vorn/automation/variant.h"

namespace vorn {

namespace {

// The kind is checked once for all numeric conversions: the value as a
// double, or a failure for the kinds that have none.
double numberOf(const Variant& v) {
  if (v.isEmpty()) return 0;
  if (v.isNull()) raise(err::kInvalidUseOfNull);
  if (const auto* i = v.getIf<int16_t>()) return *i;
  if (const auto* i = v.getIf<int32_t>()) return *i;
  if (const auto* b = v.getIf<uint8_t>()) return *b;
  if (const auto* f = v.getIf<float>()) return *f;
  if (const auto* d = v.getIf<double>()) return *d;
  if (const auto* d = v.getIf<Date>()) return d->serial;
  if (const auto* b = v.getIf<VBool>()) return b->raw ? -1 : 0;
  if (const auto* s = v.stringIf()) {
    if (auto d = parseNumberText(*s)) return *d;
    raise(err::kTypeMismatch);
  }
  if (v.isObject()) return numberOf(v.valueOf());
  raise(err::kTypeMismatch);
}

double roundHalfEven(double d) { return std::nearbyint(d); }

template <class T>
T integerOf(const Variant& v) {
  if (const auto* i = v.getIf<T>()) return *i;
  // Narrower integers widen exactly: no rounding, no range check.
  if constexpr (sizeof(T) >= sizeof(int16_t) && std::is_signed_v<T>) {
    if (const auto* s = v.getIf<int16_t>()) return static_cast<T>(*s);
    if (const auto* b = v.getIf<uint8_t>()) return static_cast<T>(*b);
  }
  double r = roundHalfEven(numberOf(v));
  if (std::isnan(r) || r < static_cast<double>(std::numeric_limits<T>::min()) ||
      r > static_cast<double>(std::numeric_limits<T>::max()))
    raise(err::kOverflow);
  return static_cast<T>(r);
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

std::u16string_view trimBlanks(std::u16string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::optional<double> parseRadix(std::u16string_view digits, int radix) {
  if (digits.empty() || digits.size() > (radix == 16 ? 8u : 11u)) return std::nullopt;
  uint64_t value = 0;
  for (char16_t c : digits) {
    int d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (radix == 16 && c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (radix == 16 && c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else return std::nullopt;
    if (d >= radix) return std::nullopt;
    value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
  }
  if (value > 0xFFFFFFFFull) return std::nullopt;
  // Up to four hex digits (or a value that fits) read as a 16-bit integer.
  if (value <= 0xFFFF && (radix == 16 ? digits.size() <= 4 : value <= 0177777))
    return static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(value)));
  return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(value)));
}

}  // namespace

std::optional<double> parseNumberText(std::u16string_view s) {
  s = trimBlanks(s);
  if (s.size() >= 2 && s[0] == u'&') {
    if (s[1] == u'H' || s[1] == u'h') return parseRadix(s.substr(2), 16);
    if (s[1] == u'O' || s[1] == u'o') return parseRadix(s.substr(2), 8);
    return std::nullopt;
  }
  std::string ascii;
  size_t i = 0;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ascii += static_cast<char>(s[i++]);
  bool digits = false;
  while (i < s.size() && ((s[i] >= u'0' && s[i] <= u'9') || (s[i] == u',' && digits))) {
    if (s[i] != u',') ascii += static_cast<char>(s[i]);
    digits = true;
    ++i;
  }
  if (i < s.size() && s[i] == u'.') {
    ascii += '.';
    ++i;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
      ascii += static_cast<char>(s[i++]);
      digits = true;
    }
  }
  if (!digits) return std::nullopt;
  if (i < s.size() && (s[i] == u'E' || s[i] == u'e' || s[i] == u'D' || s[i] == u'd')) {
    ascii += 'e';
    ++i;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ascii += static_cast<char>(s[i++]);
    bool exp = false;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
      ascii += static_cast<char>(s[i++]);
      exp = true;
    }
    if (!exp) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  double d = std::strtod(ascii.c_str(), nullptr);
  if (std::isinf(d)) return std::nullopt;
  return d;
}

std::u16string generalNumberText(double d, int significantDigits) {
  if (d == 0) return u"0";
  if (std::isnan(d)) return u"NaN";
  if (std::isinf(d)) return d > 0 ? u"INF" : u"-INF";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*G", significantDigits, d);
  return fromUtf8(buf);
}

bool Variant::toBool() const {
  if (isNull() || isEmpty()) return false;
  if (const auto* b = getIf<VBool>()) return b->raw != 0;
  if (const auto* s = stringIf()) {
    std::u16string_view t = trimBlanks(*s);
    if (namesEqual(t, u"True")) return true;
    if (namesEqual(t, u"False")) return false;
    if (auto d = parseNumberText(t)) return *d != 0;
    raise(err::kTypeMismatch);
  }
  if (isObject()) return valueOf().toBool();
  return numberOf(*this) != 0;
}

VBool Variant::toVBool() const {
  if (const auto* b = getIf<VBool>()) return *b;
  return VBool(toBool());
}

uint8_t Variant::toUI1() const { return integerOf<uint8_t>(*this); }
int16_t Variant::toI2() const { return integerOf<int16_t>(*this); }
int32_t Variant::toI4() const { return integerOf<int32_t>(*this); }
double Variant::toR8() const { return numberOf(*this); }

float Variant::toR4() const {
  if (const auto* f = getIf<float>()) return *f;
  double d = numberOf(*this);
  if (std::fabs(d) > FLT_MAX) raise(err::kOverflow);
  return static_cast<float>(d);
}

Date Variant::toDate() const {
  if (const auto* d = getIf<Date>()) return *d;
  if (const auto* s = stringIf()) {
    if (auto d = parseDateText(*s)) return *d;
    if (auto n = parseNumberText(*s)) return Date{*n};
    raise(err::kTypeMismatch);
  }
  Date d{numberOf(*this)};
  splitDate(d);  // range check
  return d;
}

std::u16string Variant::toStr() const {
  if (const auto* s = stringIf()) return *s;
  if (isEmpty()) return {};
  if (isNull()) raise(err::kInvalidUseOfNull);
  if (const auto* b = getIf<VBool>()) return b->raw ? u"True" : u"False";
  if (const auto* f = getIf<float>()) return generalNumberText(*f, 7);
  if (const auto* d = getIf<Date>()) return generalDateText(*d);
  if (isObject()) return valueOf().toStr();
  if (isArray() || isMissing()) raise(err::kTypeMismatch);
  return generalNumberText(numberOf(*this));
}

Ref<Dispatch> Variant::toObject() const {
  if (const auto* r = getIf<Ref<Dispatch>>()) {
    if (!*r) raise(err::kNoObject);
    return *r;
  }
  raise(err::kObjectRequired);
}

Variant Variant::valueOf() const {
  Variant v = *this;
  for (int depth = 0; v.isObject(); ++depth) {
    Dispatch* d = v.objectIf();
    if (!d) raise(err::kNoObject);
    if (depth == 8) raise(err::kTypeMismatch);
    Variant next = d->invoke(kDefaultMember, kGet, {});
    v = std::move(next);
  }
  return v;
}

Variant Variant::convertTo(VarType t) const {
  switch (t) {
    case VarType::Empty: return Variant();
    case VarType::Null: return Variant(Null);
    case VarType::I2: return Variant(toI2());
    case VarType::I4: return Variant(toI4());
    case VarType::UI1: return Variant(toUI1());
    case VarType::R4: return Variant(toR4());
    case VarType::R8: return Variant(toR8());
    case VarType::Date: return Variant(toDate());
    case VarType::String: return Variant(toStr());
    case VarType::Bool: return Variant(toVBool());
    case VarType::Object: return Variant(toObject());
    case VarType::Variant: return *this;
    default: raise(err::kTypeMismatch);
  }
}

}  // namespace vorn
