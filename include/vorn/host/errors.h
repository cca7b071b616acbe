// Run-time error numbers raised by the in-memory host model and the runtime,
// beyond the general ones of vorn/automation/error.h.
//
// The numbers are those a desktop form host raises for the same faults, so
// that component code probing by failure sees what it would see in use.
#pragma once

#include <cstdint>

namespace vorn::host::errors {

// SetFocus on a control that is disabled, hidden, or on a hidden or disabled form.
inline constexpr int32_t kCannotFocus = 5;
// A control array indexed with an index it has no element for.
inline constexpr int32_t kNoArrayElement = 340;
// An index given to a control that is not a control array (or Index read on it).
inline constexpr int32_t kNotAnArray = 343;
// A control array used without an index where one element is needed.
inline constexpr int32_t kNeedArrayIndex = 344;
// A property written with a value of the right type but outside its range.
inline constexpr int32_t kInvalidPropertyValue = 380;
// An indexed property (List, TextArray, ColWidth, Row ...) with an index out of range.
inline constexpr int32_t kInvalidPropertyIndex = 381;
// Show 1 (modal) on a form that is already shown.
inline constexpr int32_t kAlreadyShown = 400;
// A design-time property (Name, Index, Style ...) written at run time.
inline constexpr int32_t kSetNotAtRunTime = 382;
// A read-only property written.
inline constexpr int32_t kReadOnlyProperty = 383;
// A minimised or maximised form moved or sized.
inline constexpr int32_t kCannotSizeWindow = 384;
// A recordset at BOF/EOF (or empty) asked for its current record or moved past its end.
inline constexpr int32_t kNoCurrentRecord = 3021;
// A recordset's AbsolutePosition written outside 1 .. RecordCount.
inline constexpr int32_t kBadArgument = 3001;
// A recordset field asked for by a name or position it does not have.
inline constexpr int32_t kItemNotFound = 3265;
// Controls("name") for a name the form does not have.
inline constexpr int32_t kControlNotFound = 730;
// A cell grid asked to remove a fixed row or its last non-fixed row.
inline constexpr int32_t kCannotRemoveRow = 30015;

}  // namespace vorn::host::errors
