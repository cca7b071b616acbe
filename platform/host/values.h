// Conversions and error helpers shared by the model's property setters.
//
// A property write converts its value the way the control would: Booleans
// from anything Boolean-convertible, text from anything string-convertible,
// numbers from numbers and numeric text; an object converts through its
// default value. A value that does not convert fails with 13; Null fails
// with 94 (a control cannot hold it).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "vorn/automation/variant.h"
#include "vorn/export/vornhost.h"

namespace vorn::host {

VORNHOST_INTERNAL bool toFlag(const Variant& v);
VORNHOST_INTERNAL std::u16string toText(const Variant& v);
VORNHOST_INTERNAL int32_t toLong(const Variant& v);
VORNHOST_INTERNAL int16_t toShort(const Variant& v);
VORNHOST_INTERNAL float toSingle(const Variant& v);
VORNHOST_INTERNAL double toDouble(const Variant& v);
// An index argument (control-array index, list index, row, column).
VORNHOST_INTERNAL int32_t toIndex(const Variant& v);

// True when argument i was given (present and not marked missing).
inline bool given(std::span<Variant> a, size_t i) { return i < a.size() && !a[i].isMissing(); }

// "TextBox.SelStart" style detail for messages.
VORNHOST_INTERNAL std::u16string memberDetail(std::u16string_view owner, std::u16string_view member);
VORNHOST_INTERNAL std::u16string numberText(double v);

[[noreturn]] VORNHOST_INTERNAL void raiseInvalidValue(std::u16string_view detail);  // 380
[[noreturn]] VORNHOST_INTERNAL void raiseBadIndex(std::u16string_view detail);      // 381
[[noreturn]] VORNHOST_INTERNAL void raiseDesignOnly(std::u16string_view detail);    // 382
[[noreturn]] VORNHOST_INTERNAL void raiseReadOnly(std::u16string_view detail);      // 383
[[noreturn]] VORNHOST_INTERNAL void raiseNoElement(std::u16string_view name, int32_t index);  // 340
[[noreturn]] VORNHOST_INTERNAL void raiseNotArray(std::u16string_view name);        // 343
[[noreturn]] VORNHOST_INTERNAL void raiseNeedIndex(std::u16string_view name);       // 344
[[noreturn]] VORNHOST_INTERNAL void raiseCannotFocus(std::u16string_view name);     // 5
[[noreturn]] VORNHOST_INTERNAL void raiseCannotSize(std::u16string_view name);      // 384
[[noreturn]] VORNHOST_INTERNAL void raiseNoCurrentRecord(std::u16string_view detail = {});  // 3021
[[noreturn]] VORNHOST_INTERNAL void raiseItemNotFound(std::u16string_view detail);  // 3265
[[noreturn]] VORNHOST_INTERNAL void raiseSubscript(std::u16string_view detail);     // 9

}  // namespace vorn::host
