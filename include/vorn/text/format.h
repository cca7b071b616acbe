// Value formatting with the host runtime's pattern language: date and time
// placeholders, digit placeholders, literal and quoted text, string
// placeholders, sections separated by ";", and the named formats
// ("General Number", "Currency", "Short Date", ...). docs/format.md lists
// every placeholder.
#pragma once

#include <string>
#include <string_view>

#include "vorn/automation/variant.h"
#include "vorn/export/vorntext.h"

namespace vorn::text {

// Format(value, pattern): an empty pattern gives the value's general text.
// Null formats as "" (or the fourth section of a numeric pattern).
VORNTEXT_EXPORT std::u16string Format(const Variant& value, std::u16string_view pattern = {});

// Number text with a leading blank for the sign when not negative
// (" 12", "-12"), as progress lines show counts.
VORNTEXT_EXPORT std::u16string signedNumberText(double n);

}  // namespace vorn::text
