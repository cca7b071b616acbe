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

namespace vorn::host {

bool toFlag(const Variant& v);
std::u16string toText(const Variant& v);
int32_t toLong(const Variant& v);
int16_t toShort(const Variant& v);
float toSingle(const Variant& v);
double toDouble(const Variant& v);
// An index argument (control-array index, list index, row, column).
int32_t toIndex(const Variant& v);

// True when argument i was given (present and not marked missing).
inline bool given(std::span<Variant> a, size_t i) { return i < a.size() && !a[i].isMissing(); }

// "TextBox.SelStart" style detail for messages.
std::u16string memberDetail(std::u16string_view owner, std::u16string_view member);
std::u16string numberText(double v);

[[noreturn]] void raiseInvalidValue(std::u16string_view detail);  // 380
[[noreturn]] void raiseBadIndex(std::u16string_view detail);      // 381
[[noreturn]] void raiseDesignOnly(std::u16string_view detail);    // 382
[[noreturn]] void raiseReadOnly(std::u16string_view detail);      // 383
[[noreturn]] void raiseNoElement(std::u16string_view name, int32_t index);  // 340
[[noreturn]] void raiseNotArray(std::u16string_view name);        // 343
[[noreturn]] void raiseNeedIndex(std::u16string_view name);       // 344
[[noreturn]] void raiseCannotFocus(std::u16string_view name);     // 5
[[noreturn]] void raiseCannotSize(std::u16string_view name);      // 384
[[noreturn]] void raiseNoCurrentRecord(std::u16string_view detail = {});  // 3021
[[noreturn]] void raiseItemNotFound(std::u16string_view detail);  // 3265
[[noreturn]] void raiseSubscript(std::u16string_view detail);     // 9

}  // namespace vorn::host
