// Variant: the automation value.
//
// A tagged union of every kind an automation argument can hold: empty, Null,
// 16- and 32-bit integers, byte, single and double floats, date, UTF-16
// string, Boolean (-1/0), object reference, array, and the "missing
// argument" marker of an omitted optional argument. Copies are deep for
// arrays (automation arrays are values); object references are counted.
//
// Conversions follow the automation rules: Null converts to false in a
// Boolean test and fails elsewhere (error 94), numbers round halves to even
// and fail outside their range (error 6), text that is not a number fails
// with a type mismatch (error 13), numbers become text in the general format.
// An object converts through its default member.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "vorn/automation/ref.h"
#include "vorn/export/vornauto.h"

namespace vorn {

class Dispatch;
class SafeArray;
VORNAUTO_EXPORT void refAdd(const Dispatch* p) noexcept;
VORNAUTO_EXPORT void refRelease(const Dispatch* p) noexcept;

// The kind codes that VarType reports (the automation numbering).
enum class VarType : uint16_t {
  Empty = 0, Null = 1, I2 = 2, I4 = 3, R4 = 4, R8 = 5, Date = 7, String = 8,
  Object = 9, Error = 10, Bool = 11, Variant = 12, UI1 = 17, Array = 0x2000,
};

// Automation Boolean: true is -1, false is 0; any non-zero value tests true.
struct VBool {
  int16_t raw = 0;
  constexpr VBool() = default;
  constexpr VBool(bool b) : raw(b ? -1 : 0) {}
  static constexpr VBool fromRaw(int16_t r) { VBool v; v.raw = r; return v; }
  constexpr explicit operator bool() const { return raw != 0; }
  constexpr bool operator!() const { return raw == 0; }
  friend constexpr bool operator==(VBool a, VBool b) { return (a.raw != 0) == (b.raw != 0); }
};
inline constexpr VBool vTrue{true};
inline constexpr VBool vFalse{false};

// An automation date: days since 30 December 1899, the fraction the time.
struct Date {
  double serial = 0;
  friend bool operator==(Date a, Date b) { return a.serial == b.serial; }
};

struct NullValue { friend bool operator==(NullValue, NullValue) { return true; } };
struct MissingValue { friend bool operator==(MissingValue, MissingValue) { return true; } };
inline constexpr NullValue Null{};
inline constexpr MissingValue Missing{};

class VORNAUTO_EXPORT Variant {
 public:
  Variant() noexcept = default;
  Variant(NullValue) noexcept : kind_(kNull) {}
  Variant(MissingValue) noexcept : kind_(kMissing) {}
  Variant(int16_t i) noexcept : kind_(kI2) { setPlain(i); }
  Variant(int32_t i) noexcept : kind_(kI4) { setPlain(i); }
  Variant(uint8_t b) noexcept : kind_(kUI1) { setPlain(b); }
  Variant(float f) noexcept : kind_(kR4) { setPlain(f); }
  Variant(double d) noexcept : kind_(kR8) { u_.r8 = d; }
  Variant(Date d) noexcept : kind_(kDate) { u_.date = d; }
  Variant(VBool b) noexcept : kind_(kBool) { setPlain(b); }
  Variant(bool b) noexcept : kind_(kBool) { setPlain(VBool(b)); }
  Variant(std::u16string s) noexcept : kind_(kString) { new (&u_.s) std::u16string(std::move(s)); }
  Variant(std::u16string_view s) : kind_(kString) { new (&u_.s) std::u16string(s); }
  Variant(const char16_t* s) : Variant(std::u16string_view(s)) {}
  Variant(Ref<Dispatch> o) noexcept : kind_(kObject) { new (&u_.obj) Ref<Dispatch>(std::move(o)); }
  Variant(Dispatch* o) noexcept : Variant(Ref<Dispatch>(o)) {}
  Variant(SafeArray a);

  // Plain kinds (numbers, dates, Booleans, Empty, Null) are copied, moved
  // and dropped here, without a call; strings, objects and arrays out of
  // line. Moving a string, an object or an array leaves the source Empty.
  Variant(const Variant& o) {
    if (plain(o.kind_)) {
      copyPlain(o);
    } else {
      copyOwned(o);
    }
  }
  Variant(Variant&& o) noexcept {
    if (plain(o.kind_)) {
      copyPlain(o);
    } else {
      moveOwned(o);
    }
  }
  Variant& operator=(const Variant& o) {
    if (plain(kind_) && plain(o.kind_)) {
      copyPlain(o);
    } else if (this != &o) {
      Variant copy(o);
      *this = std::move(copy);
    }
    return *this;
  }
  Variant& operator=(Variant&& o) noexcept {
    if (plain(kind_) && plain(o.kind_)) {
      copyPlain(o);
    } else {
      moveAssignOwned(o);
    }
    return *this;
  }
  ~Variant() {
    if (!plain(kind_)) dropOwned();
  }

  VarType type() const noexcept;  // for arrays: Array | element type
  bool isEmpty() const noexcept { return kind_ == kEmpty; }
  bool isNull() const noexcept { return kind_ == kNull; }
  bool isMissing() const noexcept { return kind_ == kMissing; }
  bool isString() const noexcept { return kind_ == kString; }
  bool isObject() const noexcept { return kind_ == kObject; }
  bool isArray() const noexcept { return kind_ == kArray; }
  bool isBool() const noexcept { return kind_ == kBool; }
  bool isDate() const noexcept { return kind_ == kDate; }
  // True for the integer, float, Boolean and byte kinds (and empty).
  bool isNumeric() const noexcept;

  // Conversions; each fails with the automation error of its rule.
  bool toBool() const;
  // As toBool, but a held Boolean keeps its raw value (a non-zero 1 stays 1).
  VBool toVBool() const;
  uint8_t toUI1() const;
  int16_t toI2() const;
  int32_t toI4() const;
  float toR4() const;
  double toR8() const;
  Date toDate() const;
  std::u16string toStr() const;
  // The object held; a variant that holds none fails with 424.
  Ref<Dispatch> toObject() const;
  // The held value with objects replaced by their default value (repeatedly).
  Variant valueOf() const;
  // The value converted to another kind (the CVar/CStr/CInt family).
  Variant convertTo(VarType t) const;

  // Direct access to the held array; fails with 13 if none is held.
  SafeArray& array();
  const SafeArray& array() const;

  // The stored alternative, when the caller knows the kind: T is one of
  // int16_t, int32_t, uint8_t, float, double, Date, VBool, std::u16string
  // and Ref<Dispatch>.
  template <class T> const T* getIf() const noexcept { return kind_ == kindOf<T>() ? slot<T>() : nullptr; }
  template <class T> T* getIf() noexcept {
    return kind_ == kindOf<T>() ? const_cast<T*>(std::as_const(*this).slot<T>()) : nullptr;
  }
  const std::u16string* stringIf() const noexcept { return getIf<std::u16string>(); }
  Dispatch* objectIf() const noexcept { return kind_ == kObject ? u_.obj.get() : nullptr; }

  // Identity of kind and value, for tests and tables (no automation rules).
  bool sameAs(const Variant& o) const;

  // A short display, e.g. `"abc"`, `1%`, `Null` (diagnostics, vornctl).
  std::string debugString() const;

 private:
  // The kind held (VarType's order of the kinds, not its numbers).
  enum Kind : uint8_t { kEmpty, kNull, kMissing, kI2, kI4, kUI1, kR4, kR8, kDate, kBool, kString, kObject, kArray };
  // Kinds below kString hold at most eight bytes and nothing to free.
  static constexpr bool plain(uint8_t k) noexcept { return k < kString; }

  union Store {
    int16_t i2;
    int32_t i4;
    uint8_t ui1;
    float r4;
    double r8;
    Date date;
    VBool b;
    std::u16string s;
    Ref<Dispatch> obj;
    SafeArray* arr;
    Store() noexcept : r8(0) {}
    ~Store() {}
  };
  static_assert(sizeof(double) == 8 && sizeof(Date) == 8, "a plain kind is copied as eight bytes");

  template <class T> static constexpr uint8_t kindOf() noexcept {
    if constexpr (std::is_same_v<T, int16_t>) return kI2;
    else if constexpr (std::is_same_v<T, int32_t>) return kI4;
    else if constexpr (std::is_same_v<T, uint8_t>) return kUI1;
    else if constexpr (std::is_same_v<T, float>) return kR4;
    else if constexpr (std::is_same_v<T, double>) return kR8;
    else if constexpr (std::is_same_v<T, Date>) return kDate;
    else if constexpr (std::is_same_v<T, VBool>) return kBool;
    else if constexpr (std::is_same_v<T, std::u16string>) return kString;
    else {
      static_assert(std::is_same_v<T, Ref<Dispatch>>, "not a kind a Variant holds");
      return kObject;
    }
  }
  template <class T> const T* slot() const noexcept {
    if constexpr (std::is_same_v<T, int16_t>) return &u_.i2;
    else if constexpr (std::is_same_v<T, int32_t>) return &u_.i4;
    else if constexpr (std::is_same_v<T, uint8_t>) return &u_.ui1;
    else if constexpr (std::is_same_v<T, float>) return &u_.r4;
    else if constexpr (std::is_same_v<T, double>) return &u_.r8;
    else if constexpr (std::is_same_v<T, Date>) return &u_.date;
    else if constexpr (std::is_same_v<T, VBool>) return &u_.b;
    else if constexpr (std::is_same_v<T, std::u16string>) return &u_.s;
    else return &u_.obj;
  }

  // A plain value narrower than eight bytes, stored with the zero bytes
  // above it in one eight-byte write: copyPlain reads the eight bytes as
  // one word, which the processor cannot forward from a narrower store
  // made just before (a stall of a dozen cycles per value made and copied).
  template <class T> void setPlain(T v) noexcept {
    static_assert(sizeof(T) < 8 && std::is_trivially_copyable_v<T>);
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof v);
    std::memcpy(static_cast<void*>(&u_), &bits, 8);
  }
  void copyPlain(const Variant& o) noexcept {
    std::memcpy(static_cast<void*>(&u_), static_cast<const void*>(&o.u_), 8);
    kind_ = o.kind_;
  }
  // Out of line (variant.cpp): the kinds that own what they hold. *this
  // holds nothing to free when copyOwned/moveOwned start.
  void copyOwned(const Variant& o);
  void moveOwned(Variant& o) noexcept;
  void moveAssignOwned(Variant& o) noexcept;
  void dropOwned() noexcept;

  Store u_;
  uint8_t kind_ = kEmpty;
};

// Automation equality: strings by code unit, numbers by value, an object by
// its default value. If either side is Null both `==` and `!=` are false.
VORNAUTO_EXPORT bool operator==(const Variant& a, const Variant& b);
VORNAUTO_EXPORT bool operator!=(const Variant& a, const Variant& b);
// Three-way comparison under the same rules; nullopt when either side is Null.
VORNAUTO_EXPORT std::optional<int> compare(const Variant& a, const Variant& b);

// Text of a number in the general format ("1.5", "1E+15", "-0.001"), with
// "." as the decimal point whatever the process locale.
VORNAUTO_EXPORT std::u16string generalNumberText(double d, int significantDigits = 15);
// Parses number text as automation does: blanks around; a sign before or a
// "-" after the number, or the number in parentheses ("-12", "12-", "(12)");
// the currency sign before the digits ("¥1,234", "￥1,234"); digits with
// optional thousands commas, decimal point, exponent; &H/&O prefixes. The
// decimal point is "." whatever the process locale.
VORNAUTO_EXPORT std::optional<double> parseNumberText(std::u16string_view s);

// Decimal number text taken apart (the &H/&O forms are not decimal): the
// value is -0.digits x 10^point when `negative`, else +0.digits x 10^point.
// `digits` holds the significant digits, without leading or trailing zeros
// ("" for zero). parseNumberText reads the same texts.
struct NumberDigits {
  bool negative = false;
  std::string digits;
  long point = 0;
};
VORNAUTO_EXPORT std::optional<NumberDigits> numberDigitsOfText(std::u16string_view s);

}  // namespace vorn
