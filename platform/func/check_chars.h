// Character helpers of the field checks: blanks, half-width and full-width
// forms, display width in half-width units.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorn::func {

// ASCII blank, tab and the ideographic blank.
bool isBlank(char16_t c);
// The text without blanks at either end.
std::u16string_view trimBlanks(std::u16string_view s);

// Full-width ASCII forms (U+FF01-FF5E), the ideographic blank and the
// minus and hyphen signs become their ASCII forms; everything else is kept.
std::u16string asciiForms(std::u16string_view s);

// As asciiForms, then full-width katakana and the Japanese punctuation that
// has a half-width form become half-width katakana (a voiced katakana
// becomes its base followed by the voicing mark).
std::u16string halfWidth(std::u16string_view s);

// ASCII (blank to "~") becomes full-width, half-width katakana becomes
// full-width (a base followed by a voicing mark combines into one character).
std::u16string fullWidth(std::u16string_view s);

// Hiragana become katakana.
std::u16string katakanaOf(std::u16string_view s);

// True for the characters that take one byte in the system code page's
// Japanese form: ASCII and half-width katakana.
bool isHalfWidth(char16_t c);
// Length in half-width units: a half-width character counts 1, any other 2.
size_t displayWidth(std::u16string_view s);

}  // namespace vorn::func
