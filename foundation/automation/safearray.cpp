/*
 * Stores an automation array of up to any number of dimensions as one flat block, in bytes_ when
 * the element type is UI1 and in Variant items_ otherwise; the other store stays empty. Each
 * access by index goes through offset, which checks the index and turns it into a position in that
 * block. Writes convert the value to the element type first, so a typed array keeps elements of
 * its own type. The bounds and the store have to change together, which is why redim builds a
 * whole new array and assigns it over the old one.
 */
#include "vorn/automation/safearray.h"

#include "vorn/automation/error.h"

namespace vorn {

SafeArray::SafeArray(VarType elem, std::vector<Bound> bounds) : elem_(elem), bounds_(std::move(bounds)) {
  // The product starts at 1 for the multiplications below, but an array without dimensions must
  // hold no elements, so it starts at 0. A dimension with count 0 is valid and makes the whole
  // array empty.
  size_t n = bounds_.empty() ? 0 : 1;
  for (auto& b : bounds_) {
    if (b.count < 0) raise(err::kSubscriptOutOfRange);
    n *= static_cast<size_t>(b.count);
  }
  if (elem_ == VarType::UI1) bytes_.assign(n, 0);
  else items_.assign(n, blank());
}

SafeArray SafeArray::vector(VarType elem, int32_t lower, int32_t upper) {
  return SafeArray(elem, {Bound{lower, upper - lower + 1}});
}

// The upper bound follows from the item count: three items from lower bound 1 give 1 To 3, and no
// items give upper = lower - 1, a count of 0. Items are stored directly, without coerce, because
// they are already strings.
SafeArray SafeArray::strings(std::initializer_list<std::u16string_view> items, int32_t lower) {
  SafeArray a = vector(VarType::String, lower, lower + static_cast<int32_t>(items.size()) - 1);
  size_t k = 0;
  for (auto s : items) a.items_[k++] = Variant(s);
  return a;
}

SafeArray SafeArray::bytes(std::vector<uint8_t> data) {
  // The bound has to be taken from data before the move on the next line empties it.
  SafeArray a(VarType::UI1, {Bound{0, static_cast<int32_t>(data.size())}});
  a.bytes_ = std::move(data);
  return a;
}

Variant SafeArray::blank() const {
  switch (elem_) {
    case VarType::String: return Variant(std::u16string());
    case VarType::I2: return Variant(int16_t{0});
    case VarType::I4: return Variant(int32_t{0});
    case VarType::R4: return Variant(0.0f);
    case VarType::R8: return Variant(0.0);
    case VarType::Bool: return Variant(vFalse);
    case VarType::Date: return Variant(Date{});
    case VarType::Object: return Variant(Ref<Dispatch>());
    default: return Variant();
  }
}

// Variant arrays keep the value with its own type; other arrays convert it, and a failed
// conversion raises before the element is touched.
Variant SafeArray::coerce(const Variant& v) const {
  if (elem_ == VarType::Variant) return v;
  return v.convertTo(elem_);
}

int32_t SafeArray::lbound(int dim) const {
  if (dim < 1 || dim > dims()) raise(err::kSubscriptOutOfRange);
  return bounds_[static_cast<size_t>(dim - 1)].lower;
}

int32_t SafeArray::ubound(int dim) const {
  if (dim < 1 || dim > dims()) raise(err::kSubscriptOutOfRange);
  return bounds_[static_cast<size_t>(dim - 1)].upper();
}

size_t SafeArray::size() const noexcept { return elem_ == VarType::UI1 ? bytes_.size() : items_.size(); }

// The last dimension varies fastest. With counts 3 and 4 and lower bounds 0 and 1, index (2, 3)
// gives 2, then 2 * 4 + 2 = 10. The number of indexes must equal the number of dimensions, so the
// one-index get and set raise on a two-dimensional array.
size_t SafeArray::offset(std::span<const int32_t> idx) const {
  if (idx.size() != bounds_.size()) raise(err::kSubscriptOutOfRange);
  size_t off = 0;
  for (size_t d = 0; d < idx.size(); ++d) {
    const Bound& b = bounds_[d];
    // Widened to 64 bits so that an index far from the lower bound cannot overflow before the
    // range check.
    int64_t k = static_cast<int64_t>(idx[d]) - b.lower;
    if (k < 0 || k >= b.count) raise(err::kSubscriptOutOfRange);
    off = off * static_cast<size_t>(b.count) + static_cast<size_t>(k);
  }
  return off;
}

Variant SafeArray::get(int32_t i) const { return get(std::span<const int32_t>(&i, 1)); }

Variant SafeArray::get(std::span<const int32_t> idx) const {
  size_t k = offset(idx);
  if (elem_ == VarType::UI1) return Variant(bytes_[k]);
  return items_[k];
}

void SafeArray::set(int32_t i, const Variant& v) { set(std::span<const int32_t>(&i, 1), v); }

void SafeArray::set(std::span<const int32_t> idx, const Variant& v) {
  size_t k = offset(idx);
  if (elem_ == VarType::UI1) bytes_[k] = v.toUI1();
  else items_[k] = coerce(v);
}

// Gives a pointer to the stored string, not a copy, so it must not be kept across a redim. A byte
// array has no strings and answers nullptr, though its index is still checked.
const std::u16string* SafeArray::stringAt(int32_t i) const {
  size_t k = offset(std::span<const int32_t>(&i, 1));
  return elem_ == VarType::UI1 ? nullptr : items_[k].stringIf();
}

void SafeArray::setString(int32_t i, std::u16string_view text) {
  size_t k = offset(std::span<const int32_t>(&i, 1));
  if (elem_ == VarType::String) {
    // Assigning in place can reuse the element's buffer; other element types go through set, which
    // converts the text.
    if (std::u16string* s = items_[k].getIf<std::u16string>()) {
      s->assign(text);
      return;
    }
  }
  set(i, Variant(text));
}

void SafeArray::redim(int32_t lower, int32_t upper, bool preserve) {
  redim({Bound{lower, upper - lower + 1}}, preserve);
}

void SafeArray::redim(std::vector<Bound> bounds, bool preserve) {
  for (auto& b : bounds)
    if (b.count < 0) raise(err::kSubscriptOutOfRange);
  // Preserving an array that has no dimensions yet is an ordinary redim, since there is nothing to
  // keep.
  if (preserve && !bounds_.empty()) {
    // Only the last dimension may change size; lower bounds stay.
    if (bounds.size() != bounds_.size()) raise(err::kSubscriptOutOfRange);
    for (size_t d = 0; d + 1 < bounds.size(); ++d)
      if (bounds[d].lower != bounds_[d].lower || bounds[d].count != bounds_[d].count)
        raise(err::kSubscriptOutOfRange);
    if (bounds.back().lower != bounds_.back().lower) raise(err::kSubscriptOutOfRange);
    SafeArray next(elem_, bounds);
    size_t oldLast = static_cast<size_t>(bounds_.back().count);
    size_t newLast = static_cast<size_t>(bounds.back().count);
    // The number of runs along the last dimension. The divisor is guarded because a last dimension
    // of 0 leaves no rows to copy.
    size_t rows = size() / (oldLast ? oldLast : 1);
    if (oldLast == 0) rows = 0;
    for (size_t r = 0; r < rows; ++r)
      for (size_t c = 0; c < std::min(oldLast, newLast); ++c) {
        // Each row starts at a new multiple when the last dimension changes. Growing it from 3 to
        // 5 moves row 1, column 2 from position 5 to position 7; columns beyond the old size keep
        // their blank value.
        if (elem_ == VarType::UI1) next.bytes_[r * newLast + c] = bytes_[r * oldLast + c];
        else next.items_[r * newLast + c] = std::move(items_[r * oldLast + c]);
      }
    *this = std::move(next);
    return;
  }
  *this = SafeArray(elem_, std::move(bounds));
}

std::span<uint8_t> SafeArray::byteData() {
  if (elem_ != VarType::UI1) raise(err::kTypeMismatch);
  return bytes_;
}

std::span<const uint8_t> SafeArray::byteData() const {
  if (elem_ != VarType::UI1) raise(err::kTypeMismatch);
  return bytes_;
}

void SafeArray::assignBytes(std::vector<uint8_t> data) {
  if (elem_ != VarType::UI1 || bounds_.size() > 1) raise(err::kTypeMismatch);
  if (data.size() > static_cast<size_t>(INT32_MAX)) raise(err::kOutOfMemory);
  // The existing lower bound is kept; an array without dimensions becomes one-dimensional from 0.
  int32_t lower = bounds_.empty() ? 0 : bounds_[0].lower;
  bounds_ = {Bound{lower, static_cast<int32_t>(data.size())}};
  bytes_ = std::move(data);
}

bool SafeArray::sameAs(const SafeArray& o) const {
  if (elem_ != o.elem_ || bounds_.size() != o.bounds_.size() || bytes_ != o.bytes_ ||
      items_.size() != o.items_.size())
    return false;
  for (size_t d = 0; d < bounds_.size(); ++d)
    if (bounds_[d].lower != o.bounds_[d].lower || bounds_[d].count != o.bounds_[d].count) return false;
  for (size_t k = 0; k < items_.size(); ++k)
    if (!items_[k].sameAs(o.items_[k])) return false;
  return true;
}

}  // namespace vorn
