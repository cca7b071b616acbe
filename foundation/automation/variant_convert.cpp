// Conversions of Variant values under the automation rules.
#include <cfloat>
#include <cmath>
#include <limits>
#include <type_traits>

#include "value_text.h"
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
  // True is -1 as a number, whatever nonzero raw value it carries.
  if (const auto* b = v.getIf<VBool>()) return b->raw ? -1 : 0;
  if (const auto* s = v.stringIf()) {
    if (auto d = parseNumberText(*s)) return *d;
    raise(err::kTypeMismatch);
  }
  // valueOf never returns an object, so this recurses only once.
  if (v.isObject()) return numberOf(v.valueOf());
  raise(err::kTypeMismatch);
}

// In the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
double roundHalfEven(double d) { return std::nearbyint(d); }

template <class T>
T integerOf(const Variant& v) {
  if (const auto* i = v.getIf<T>()) return *i;
  // Narrower integers widen exactly: no rounding, no range check.
  if constexpr (sizeof(T) >= sizeof(int16_t) && std::is_signed_v<T>) {
    if (const auto* s = v.getIf<int16_t>()) return static_cast<T>(*s);
    if (const auto* b = v.getIf<uint8_t>()) return static_cast<T>(*b);
  }
  // Rounding comes before the range check. For int16_t, 32767.4 becomes 32767 and passes, while
  // 32767.5 becomes 32768 and overflows. True is -1 and so overflows as uint8_t.
  double r = roundHalfEven(numberOf(v));
  // NaN is tested on its own because both range comparisons are false for it, and casting it to an
  // integer is undefined.
  if (std::isnan(r) || r < static_cast<double>(std::numeric_limits<T>::min()) ||
      r > static_cast<double>(std::numeric_limits<T>::max()))
    raise(err::kOverflow);
  return static_cast<T>(r);
}

}  // namespace

// Null gives false here, whereas the numeric conversions raise on it. Text is tried as the words
// True and False first, then as a number, so "0" is false and "2" is true.
bool Variant::toBool() const {
  if (isNull() || isEmpty()) return false;
  if (const auto* b = getIf<VBool>()) return b->raw != 0;
  if (const auto* s = stringIf()) {
    std::u16string_view t = detail::trimValueBlanks(*s);
    if (namesEqual(t, u"True")) return true;
    if (namesEqual(t, u"False")) return false;
    if (auto d = parseNumberText(t)) return *d != 0;
    raise(err::kTypeMismatch);
  }
  if (isObject()) return valueOf().toBool();
  return numberOf(*this) != 0;
}

VBool Variant::toVBool() const {
  // A held Boolean is returned as it is, which keeps its raw value; going through toBool would
  // rebuild it.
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
  // Checked before the cast, since a double beyond the range of float has no defined result. An
  // infinite double is refused too.
  if (std::fabs(d) > FLT_MAX) raise(err::kOverflow);
  return static_cast<float>(d);
}

Date Variant::toDate() const {
  if (const auto* d = getIf<Date>()) return *d;
  if (const auto* s = stringIf()) {
    // Only date text is a date: number text such as "36925" is not.
    if (auto d = parseDateText(*s)) return *d;
    raise(err::kTypeMismatch);
  }
  if (isObject()) return valueOf().toDate();
  Date d{numberOf(*this)};
  // Called only for the error it raises; the parts it returns are dropped.
  splitDate(d);  // range check
  return d;
}

// Booleans, floats and dates are handled before the general number case, because numberOf accepts
// them too and would turn True into "-1" and a date into its serial.
std::u16string Variant::toStr() const {
  if (const auto* s = stringIf()) return *s;
  if (isEmpty()) return {};
  if (isNull()) raise(err::kInvalidUseOfNull);
  if (const auto* b = getIf<VBool>()) return b->raw ? u"True" : u"False";
  // Seven digits are what a float holds reliably; widened to double, 0.1f would otherwise show
  // digits such as 0.100000001.
  if (const auto* f = getIf<float>()) return generalNumberText(*f, 7);
  if (const auto* d = getIf<Date>()) return generalDateText(*d);
  if (isObject()) return valueOf().toStr();
  if (isArray() || isMissing()) raise(err::kTypeMismatch);
  return generalNumberText(numberOf(*this));
}

// Does not convert: an empty reference raises kNoObject, and a value that is no object raises
// kObjectRequired.
Ref<Dispatch> Variant::toObject() const {
  if (const auto* r = getIf<Ref<Dispatch>>()) {
    if (!*r) raise(err::kNoObject);
    return *r;
  }
  raise(err::kObjectRequired);
}

// Follows default members until the value is no longer an object. At most eight calls are made; if
// the eighth still returns an object, a type mismatch is raised, which stops objects that refer to
// each other in a circle.
Variant Variant::valueOf() const {
  Variant v = *this;
  for (int depth = 0; v.isObject(); ++depth) {
    Dispatch* d = v.objectIf();
    if (!d) raise(err::kNoObject);
    if (depth == 8) raise(err::kTypeMismatch);
    // v still holds its reference during the call, so the object stays alive until the result has
    // arrived.
    Variant next = d->invoke(kDefaultMember, kGet, {});
    v = std::move(next);
  }
  return v;
}

// Each target type uses the matching conversion above, with its errors. Array types are not
// offered and raise a type mismatch.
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
