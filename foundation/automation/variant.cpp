/*
 * Manages what a Variant owns and compares Variants. The value sits in a union tagged by kind_:
 * strings and object references are built in place, arrays live on the heap, and the remaining
 * kinds are plain data. Because a union runs no constructors or destructors itself, the copy, move
 * and drop helpers do so by hand and keep kind_ in step. There are two notions of equality: sameAs
 * wants the same kind and content, while compare and the operators built on it convert first.
 */
#include "vorn/automation/variant.h"

#include <cmath>

#include "vorn/automation/dispatch.h"
#include "vorn/automation/error.h"
#include "vorn/automation/safearray.h"
#include "vorn/automation/ustring.h"

namespace vorn {

Object::~Object() = default;

Variant::Variant(SafeArray a) {
  u_.arr = new SafeArray(std::move(a));
  kind_ = kArray;
}

// Expects a source of an owning kind, since the default branch takes it for an array. The array is
// copied in full, so the two Variants share no elements.
[[gnu::hot]] void Variant::copyOwned(const Variant& o) {
  switch (o.kind_) {
    case kString: new (&u_.s) std::u16string(o.u_.s); break;
    case kObject: new (&u_.obj) Ref<Dispatch>(o.u_.obj); break;
    default: u_.arr = new SafeArray(*o.u_.arr); break;
  }
  // Set after the value is built, so a failed allocation does not leave the tag claiming something
  // that was never constructed.
  kind_ = o.kind_;
}

// A moved-from Variant is Empty (so its own end costs nothing).
[[gnu::hot]] void Variant::moveOwned(Variant& o) noexcept {
  kind_ = o.kind_;
  switch (o.kind_) {
    case kString:
      new (&u_.s) std::u16string(std::move(o.u_.s));
      // The moved-from string must still be destroyed here: once the source is marked Empty,
      // nothing else will do it.
      o.u_.s.~basic_string();
      break;
    case kObject:
      new (&u_.obj) Ref<Dispatch>(std::move(o.u_.obj));
      o.u_.obj.~Ref();
      break;
    default: u_.arr = o.u_.arr; break;  // the array passes over whole
  }
  o.kind_ = kEmpty;
}

[[gnu::hot]] void Variant::moveAssignOwned(Variant& o) noexcept {
  if (this == &o) return;
  // Both strings already exist, so the target can take over the text without being torn down and
  // rebuilt.
  if (kind_ == kString && o.kind_ == kString) {
    u_.s = std::move(o.u_.s);
    o.u_.s.~basic_string();
    o.kind_ = kEmpty;
    return;
  }
  // Taken out first: what this Variant holds may own the source (an
  // element of its own array, the last reference to an object holding it).
  Variant taken(std::move(o));
  if (!plain(kind_)) dropOwned();
  // The source may be plain when only the target owned something.
  if (plain(taken.kind_))
    copyPlain(taken);
  else
    moveOwned(taken);
}

// Must not be called on a plain kind, because the default branch would delete whatever bits the
// union holds as an array pointer.
[[gnu::hot]] void Variant::dropOwned() noexcept {
  switch (kind_) {
    case kString: u_.s.~basic_string(); break;
    case kObject: u_.obj.~Ref(); break;
    default: delete u_.arr; break;
  }
  kind_ = kEmpty;
}

VarType Variant::type() const noexcept {
  switch (kind_) {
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
      // An array reports its element type combined with the Array flag.
      return static_cast<VarType>(static_cast<uint16_t>(VarType::Array) |
                                  static_cast<uint16_t>(u_.arr->elemType()));
  }
}

// Empty and Boolean count as numeric; a date does not, nor does text that reads as a number.
bool Variant::isNumeric() const noexcept {
  switch (kind_) {
    case 0: case 3: case 4: case 5: case 6: case 7: case 9: return true;
    default: return false;
  }
}

SafeArray& Variant::array() {
  if (kind_ == kArray) return *u_.arr;
  raise(err::kTypeMismatch);
}

const SafeArray& Variant::array() const {
  if (kind_ == kArray) return *u_.arr;
  raise(err::kTypeMismatch);
}

// Nothing is converted: an I2 of 1 and an I4 of 1 differ here, although operator== finds them
// equal. NaN matches NaN, so a copied value stays the same as its source.
bool Variant::sameAs(const Variant& o) const {
  if (kind_ != o.kind_) return false;
  switch (kind_) {
    case kI2: return u_.i2 == o.u_.i2;
    case kI4: return u_.i4 == o.u_.i4;
    case kUI1: return u_.ui1 == o.u_.ui1;
    case kR4: return u_.r4 == o.u_.r4 || (std::isnan(u_.r4) && std::isnan(o.u_.r4));
    case kR8: return u_.r8 == o.u_.r8 || (std::isnan(u_.r8) && std::isnan(o.u_.r8));
    case kDate: return u_.date == o.u_.date;
    case kBool: return u_.b.raw == o.u_.b.raw;
    case kString: return u_.s == o.u_.s;
    case kObject: return u_.obj == o.u_.obj;
    case kArray: return u_.arr->sameAs(*o.u_.arr);
    default: return true;  // Empty, Null, Missing
  }
}

std::string Variant::debugString() const {
  switch (kind_) {
    case 0: return "Empty";
    case 1: return "Null";
    case 2: return "Missing";
    case 10: return "\"" + toUtf8(u_.s) + "\"";
    case 11: {
      Dispatch* d = objectIf();
      return d ? "<" + toUtf8(d->className()) + ">" : "Nothing";
    }
    case 12: {
      const SafeArray& a = *u_.arr;
      std::string s = "Array(";
      for (int d = 1; d <= a.dims(); ++d) {
        if (d > 1) s += ", ";
        s += std::to_string(a.lbound(d)) + " To " + std::to_string(a.ubound(d));
      }
      return s + ")";
    }
    // Marks tell the types apart: 5 shows as 5% for I2 and 5& for I4, while R8 has no mark.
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
  // Tested before the type check, so Null against an array gives no result instead of an error.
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
      // The sign is worked out for number against text and flipped when the text stands on the
      // left. For "10" against 9, sign(9 - 10) is -1, so the answer is 1.
      int c = sign(num.toR8() - *d);
      return as ? -c : c;
    }
    return as ? 1 : -1;
  }
  // True counts as -1 here, so it equals the number -1 and not 1.
  return sign(a.toR8() - b.toR8());
}

bool operator==(const Variant& a, const Variant& b) {
  auto c = compare(a, b);
  return c && *c == 0;
}

// With Null on either side both operators answer false, so != is not the negation of ==.
bool operator!=(const Variant& a, const Variant& b) {
  auto c = compare(a, b);
  return c && *c != 0;
}

}  // namespace vorn
