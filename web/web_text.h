// Text helpers of the web methods: the page scripts' own operations on
// strings (1-based positions, blanks, case), written once for every folder
// of the web component.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vorn/automation/variant.h"

#pragma GCC visibility push(hidden)

namespace vorn::web {

// Position (1-based) of `what` in `s` at or after `start`, 0 when absent:
// a start beyond the text or an empty text gives 0, an empty `what` gives
// `start`.
size_t inStr(size_t start, std::u16string_view s, std::u16string_view what) noexcept;

// ASCII blanks removed at both ends.
std::u16string_view trimSpaces(std::u16string_view s) noexcept;

// Letters lower-cased: ASCII and their full-width forms.
std::u16string lowerCase(std::u16string_view s);

// A value as text where Null and Empty are "" (a text argument of a method
// that suppresses its errors); other kinds convert as the automation does.
std::u16string textOf(const Variant& v);

// True when `name` can be used as one file name inside a folder: not empty,
// and holding neither a separator ("\", "/"), a drive colon, "..", nor a
// control character.
bool safeFileName(std::u16string_view name) noexcept;

// The same steps returning owned text.
inline std::u16string trimmed(std::u16string_view s) { return std::u16string(trimSpaces(s)); }
inline std::u16string lowered(std::u16string_view s) { return lowerCase(s); }

}  // namespace vorn::web

#pragma GCC visibility pop
