#include "vorn/automation/variant.h"

#include <cmath>

#include "vorn/automation/dispatch.h"
#include "vorn/automation/error.h"
#include "vorn/automation/safearray.h"
#include "vorn/automation/ustring.h"

namespace vorn {

Object::~Object() = default;

Variant::Variant(Ref<Dispatch> o) noexcept : v_(std::move(o)) {}
Variant::Variant(Dispatch* o) noexcept : v_(Ref<Dispatch>(o)) {}
void Variant::ArrayDelete::operator()(SafeArray* a) const noexcept { delete a; }

Variant::Variant(SafeArray a) : v_(ArrayBox{std::unique_ptr<SafeArray, ArrayDelete>(new SafeArray(std::move(a)))}) {}
Variant::~Variant() = default;
Variant::Variant(Variant&& o) noexcept = default;
Variant& Variant::operator=(Variant&& o) noexcept = default;

Variant::Variant(const Variant& o)
    : v_(std::visit(
          [](const auto& x) -> Storage {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, ArrayBox>)
              return ArrayBox{std::unique_ptr<SafeArray, ArrayDelete>(new SafeArray(*x.p))};
            else
              return x;
          },
          o.v_)) {}

Variant& Variant::operator=(const Variant& o) {
  if (this != &o) {
    Variant copy(o);
    *this = std::move(copy);
  }
  return *this;
}

VarType Variant::type() const noexcept {
  switch (v_.index()) {
    case 0: return VarType::Empty;
    case 1: return VarType::Null;
    case 2: return VarType::Error;
    case 3: return VarType::I2;
    case 4: return VarType::I4;
    case 5: return VarType::UI1;
    case 6: return VarType::R4;
    case 7: return VarType::R8;
    case 8: return VarType::Date;
    case 9: return VarType::Bool;
    case 10: return VarType::String;
    case 11: return VarType::Object;
    default:
      return static_cast<VarType>(static_cast<uint16_t>(VarType::Array) |
                                  static_cast<uint16_t>(std::get<ArrayBox>(v_).p->elemType()));
  }
}

bool Variant::isNumeric() const noexcept {
  switch (v_.index()) {
    case 0: case 3: case 4: case 5: case 6: case 7: case 9: return true;
    default: return false;
  }
}

SafeArray& Variant::array() {
  if (auto* box = std::get_if<ArrayBox>(&v_)) return *box->p;
  raise(err::kTypeMismatch);
}

const SafeArray& Variant::array() const {
  if (const auto* box = std::get_if<ArrayBox>(&v_)) return *box->p;
  raise(err::kTypeMismatch);
}

Dispatch* Variant::objectIf() const noexcept {
  const auto* r = std::get_if<Ref<Dispatch>>(&v_);
  return r ? r->get() : nullptr;
}

bool Variant::sameAs(const Variant& o) const {
  if (v_.index() != o.v_.index()) return false;
  return std::visit(
      [&](const auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        const T& y = std::get<T>(o.v_);
        if constexpr (std::is_same_v<T, ArrayBox>)
          return x.p->sameAs(*y.p);
        else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>)
          return x == y || (std::isnan(x) && std::isnan(y));
        else if constexpr (std::is_same_v<T, VBool>)
          return x.raw == y.raw;
        else
          return x == y;
      },
      v_);
}

std::string Variant::debugString() const {
  switch (v_.index()) {
    case 0: return "Empty";
    case 1: return "Null";
    case 2: return "Missing";
    case 10: return "\"" + toUtf8(std::get<std::u16string>(v_)) + "\"";
    case 11: {
      Dispatch* d = objectIf();
      return d ? "<" + toUtf8(d->className()) + ">" : "Nothing";
    }
    case 12: {
      const SafeArray& a = *std::get<ArrayBox>(v_).p;
      std::string s = "Array(";
      for (int d = 1; d <= a.dims(); ++d) {
        if (d > 1) s += ", ";
        s += std::to_string(a.lbound(d)) + " To " + std::to_string(a.ubound(d));
      }
      return s + ")";
    }
    case 8: return "#" + toUtf8(toStr()) + "#";
    case 3: return toUtf8(toStr()) + "%";
    case 4: return toUtf8(toStr()) + "&";
    case 6: return toUtf8(toStr()) + "!";
    default: return toUtf8(toStr());
  }
}

namespace {

int sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

int compareStrings(const std::u16string& a, const std::u16string& b) {
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

// Numbers (Empty, Boolean and dates included) compare by value, strings by
// code unit. A number against text compares numerically when the text is a
// number, otherwise the number orders first. Empty against text is "".
std::optional<int> compare(const Variant& a0, const Variant& b0) {
  Variant a = a0.valueOf(), b = b0.valueOf();
  if (a.isNull() || b.isNull()) return std::nullopt;
  if (a.isArray() || b.isArray() || a.isMissing() || b.isMissing()) raise(err::kTypeMismatch);
  const bool as = a.isString(), bs = b.isString();
  if (as && bs) return compareStrings(*a.stringIf(), *b.stringIf());
  if (as && b.isEmpty()) return compareStrings(*a.stringIf(), u"");
  if (bs && a.isEmpty()) return compareStrings(u"", *b.stringIf());
  if (as || bs) {
    const Variant& text = as ? a : b;
    const Variant& num = as ? b : a;
    if (auto d = parseNumberText(*text.stringIf())) {
      int c = sign(num.toR8() - *d);
      return as ? -c : c;
    }
    return as ? 1 : -1;
  }
  return sign(a.toR8() - b.toR8());
}

bool operator==(const Variant& a, const Variant& b) {
  auto c = compare(a, b);
  return c && *c == 0;
}

bool operator!=(const Variant& a, const Variant& b) {
  auto c = compare(a, b);
  return c && *c != 0;
}

}  // namespace vorn
