// SafeArray: an automation array with bounds.
//
// An array has an element kind (String, I2, I4, UI1, Variant, ...) and one or
// more dimensions, each with its own lower bound. Indexes are absolute (an
// array declared 1 To 5 is indexed 1..5); any index outside the bounds fails
// with error 9. Elements written are converted to the element kind. Arrays
// travel by reference: a method that receives one may fill or resize it and
// the caller sees the change. Byte arrays keep their bytes contiguous.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "vorn/automation/variant.h"
#include "vorn/export/vornauto.h"

namespace vorn {

class VORNAUTO_EXPORT SafeArray {
 public:
  struct Bound {
    int32_t lower = 0;
    int32_t count = 0;
    int32_t upper() const { return lower + count - 1; }
  };

  SafeArray() : SafeArray(VarType::Variant, {}) {}
  SafeArray(VarType elem, std::vector<Bound> bounds);
  // A one-dimensional array lower..upper (upper = lower - 1 gives no elements).
  static SafeArray vector(VarType elem, int32_t lower, int32_t upper);
  static SafeArray strings(std::initializer_list<std::u16string_view> items, int32_t lower = 0);
  static SafeArray bytes(std::vector<uint8_t> data);

  VarType elemType() const noexcept { return elem_; }
  int dims() const noexcept { return static_cast<int>(bounds_.size()); }
  const std::vector<Bound>& bounds() const noexcept { return bounds_; }
  // Bounds of dimension `dim` (1-based as LBound/UBound); 9 when out of range.
  int32_t lbound(int dim = 1) const;
  int32_t ubound(int dim = 1) const;
  size_t size() const noexcept;

  Variant get(int32_t i) const;
  Variant get(std::span<const int32_t> idx) const;
  void set(int32_t i, const Variant& v);
  void set(std::span<const int32_t> idx, const Variant& v);
  // Typed shortcuts for the common one-dimensional arrays.
  std::u16string str(int32_t i) const { return get(i).toStr(); }
  // Element i of a string array as a view of its text, without a copy
  // (nullptr when the array holds other kinds).
  const std::u16string* stringAt(int32_t i) const;
  // Writes text into element i; an element of a string array keeps its
  // storage, so a loop that refills an array allocates only as texts grow.
  void setString(int32_t i, std::u16string_view text);

  // ReDim: new bounds for dimension 1 of a vector. With `preserve` the
  // common elements stay; without it every element is reset.
  void redim(int32_t lower, int32_t upper, bool preserve);
  void redim(std::vector<Bound> bounds, bool preserve);

  // The bytes of a byte array, contiguous (13 for other element kinds).
  std::span<uint8_t> byteData();
  std::span<const uint8_t> byteData() const;
  // Replaces the bytes of a one-dimensional byte array; the lower bound
  // stays and the upper bound follows the new size.
  void assignBytes(std::vector<uint8_t> data);

  bool sameAs(const SafeArray& o) const;

 private:
  size_t offset(std::span<const int32_t> idx) const;
  Variant coerce(const Variant& v) const;
  Variant blank() const;

  VarType elem_;
  std::vector<Bound> bounds_;
  std::vector<Variant> items_;   // all kinds except UI1
  std::vector<uint8_t> bytes_;   // UI1
};

}  // namespace vorn
