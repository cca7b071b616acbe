// The column format of a grid setting: an optional alignment marker followed
// by a width in width units, as the program and private INI files hold it
// ("<12", ">7.5", "|20", "12", "abc").
//
// The marker counts only as the very first character. The number is read the
// way a numeric-prefix conversion reads it: leading blanks skipped, an
// optional sign, digits and one decimal point; the first other character
// ends it, and no number at all is 0 ("12abc" is 12, "abc" is 0). A width
// unit is half a row height, and every formatted column gets a margin of a
// third of a row height (the row height rounded to a whole number, divided
// by 3, truncated).
//
// Private to vornsub.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vorn/automation/variant.h"

#pragma GCC visibility push(hidden)

namespace vorn::layout {

enum class ColumnMarker : uint8_t { None, Left, Right, Centre };

struct ColumnFormat {
  ColumnMarker marker = ColumnMarker::None;
  std::u16string_view width;  // the value without its marker
};

// Splits a non-empty setting into its marker and the width text.
ColumnFormat splitColumnFormat(std::u16string_view value) noexcept;

// The number at the start of `text` (0 when there is none).
double leadingNumber(std::u16string_view text);

// number x (rowHeight / 2) + (rowHeight \ 3). A row height that does not
// convert to a 32-bit integer fails with the conversion's error.
double columnWidth(double number, const Variant& rowHeight);

// The setting that reads back as a column of this width and alignment: the
// marker (">" right, "|" centre, none otherwise, so left is never written
// as "<") and the width in whole units, rounded up unless it lies less than
// a tenth of a unit above one, at least 1. A width set from a whole number
// by columnWidth gives that number back.
std::u16string columnSetting(int16_t alignment, double width, const Variant& rowHeight);

}  // namespace vorn::layout

#pragma GCC visibility pop
