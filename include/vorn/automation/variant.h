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
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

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
  Variant(NullValue) noexcept : v_(NullValue{}) {}
  Variant(MissingValue) noexcept : v_(MissingValue{}) {}
  Variant(int16_t i) noexcept : v_(i) {}
  Variant(int32_t i) noexcept : v_(i) {}
  Variant(uint8_t b) noexcept : v_(b) {}
  Variant(float f) noexcept : v_(f) {}
  Variant(double d) noexcept : v_(d) {}
  Variant(Date d) noexcept : v_(d) {}
  Variant(VBool b) noexcept : v_(b) {}
  Variant(bool b) noexcept : v_(VBool(b)) {}
  Variant(std::u16string s) noexcept : v_(std::move(s)) {}
  Variant(std::u16string_view s) : v_(std::u16string(s)) {}
  Variant(const char16_t* s) : v_(std::u16string(s)) {}
  Variant(Ref<Dispatch> o) noexcept;
  Variant(Dispatch* o) noexcept;
  Variant(SafeArray a);

  Variant(const Variant& o);
  Variant(Variant&& o) noexcept;
  Variant& operator=(const Variant& o);
  Variant& operator=(Variant&& o) noexcept;
  ~Variant();

  VarType type() const noexcept;  // for arrays: Array | element type
  bool isEmpty() const noexcept { return v_.index() == 0; }
  bool isNull() const noexcept { return std::holds_alternative<NullValue>(v_); }
  bool isMissing() const noexcept { return std::holds_alternative<MissingValue>(v_); }
  bool isString() const noexcept { return std::holds_alternative<std::u16string>(v_); }
  bool isObject() const noexcept { return std::holds_alternative<Ref<Dispatch>>(v_); }
  bool isArray() const noexcept { return std::holds_alternative<ArrayBox>(v_); }
  bool isBool() const noexcept { return std::holds_alternative<VBool>(v_); }
  bool isDate() const noexcept { return std::holds_alternative<Date>(v_); }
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

  // The stored alternative, when the caller knows the kind.
  template <class T> const T* getIf() const noexcept { return std::get_if<T>(&v_); }
  template <class T> T* getIf() noexcept { return std::get_if<T>(&v_); }
  const std::u16string* stringIf() const noexcept { return getIf<std::u16string>(); }
  Dispatch* objectIf() const noexcept;

  // Identity of kind and value, for tests and tables (no automation rules).
  bool sameAs(const Variant& o) const;

  // A short display, e.g. `"abc"`, `1%`, `Null` (diagnostics, vornctl).
  std::string debugString() const;

 private:
  struct ArrayDelete {
    void operator()(SafeArray* a) const noexcept;
  };
  struct ArrayBox {
    std::unique_ptr<SafeArray, ArrayDelete> p;
  };
  using Storage = std::variant<std::monostate, NullValue, MissingValue, int16_t, int32_t, uint8_t,
                               float, double, Date, VBool, std::u16string, Ref<Dispatch>, ArrayBox>;
  Storage v_;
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
