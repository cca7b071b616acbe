// The system code page: conversion between component strings (UTF-16) and
// the 8-bit text of files, CP932 (Windows-31J) unless the components'
// configuration names another ([settings] codepage= in the registration
// file).
//
// Conversions never fail and never crash. What they do with what does not
// convert is documented in docs/text.md; a lossy conversion reports how many
// characters or bytes it could not carry, so that a writer can refuse or
// warn instead of losing data silently.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "vorn/export/vorntext.h"

namespace vorn::text {

// A conversion adds what it could not carry to `lost`, so one report can
// gather several conversions.
struct Conversion {
  size_t lost = 0;  // characters (to bytes) or byte sequences (to UTF-16) that did not convert
  explicit operator bool() const noexcept { return lost == 0; }
};

// How code-page bytes are read. Default maps every byte the code page gives
// a character (for CP932 also its five single bytes without a JIS
// character: 0x80 U+0080, 0xA0 U+F8F0, 0xFD-0xFF U+F8F1-U+F8F3); Strict
// refuses 0xA0 and 0xFD-0xFF as undefined (read as U+FFFD and counted lost),
// as a converter asked to fail on invalid characters does. Writing always
// gives those characters their bytes.
enum class Reading { Default, Strict };

// UTF-16 to code-page bytes.
VORNTEXT_EXPORT std::string toCodePage(std::u16string_view s, Conversion* report = nullptr);
// The same, added to the end of `out` (no allocation once `out` has room).
VORNTEXT_EXPORT void appendCodePage(std::string& out, std::u16string_view s, Conversion* report = nullptr);
// Code-page bytes to UTF-16.
VORNTEXT_EXPORT std::u16string fromCodePage(std::string_view bytes, Conversion* report = nullptr,
                            Reading reading = Reading::Default);
// The same, added to the end of `out`.
VORNTEXT_EXPORT void appendFromCodePage(std::u16string& out, std::string_view bytes, Conversion* report = nullptr,
                        Reading reading = Reading::Default);
// True when every character of `s` has a code-page form.
VORNTEXT_EXPORT bool representable(std::u16string_view s);
// The text `s` reads back as once written in the code page: the seven
// characters CP932 writes as the bytes of their full-width twins come back
// as those twins (U+301C as U+FF5E ...), a character with two byte forms as
// itself. A character without a form stays as it is.
VORNTEXT_EXPORT std::u16string asWritten(std::u16string_view s);

// UTF-8 with the same reports as the code page (for files that say they are
// UTF-8 whatever the code page): ill-formed input reads as U+FFFD, a lone
// surrogate writes as '?'.
VORNTEXT_EXPORT std::string toUtf8Bytes(std::u16string_view s, Conversion* report = nullptr);
VORNTEXT_EXPORT std::u16string fromUtf8Bytes(std::string_view bytes, Conversion* report = nullptr);

// The code page in use (932 by default) and a way to set it (for tests and
// hosts; the registration file's setting is read on first use).
// setCodePage fails with error 5 for a code page that cannot be used;
// setCodePage(0) goes back to the registration file's setting.
VORNTEXT_EXPORT int codePage();
VORNTEXT_EXPORT void setCodePage(int cp);

}  // namespace vorn::text
