// UTF-8 text as the layer's UTF-16, decoded where a driver hands text out
// as bytes (SQLite, the SQLite ODBC drivers bound as SQL_C_CHAR).
#pragma once

#include <cstddef>
#include <string>

#include "vorn/export/vornrdo.h"

namespace vorn::rdo {

// Well-formed UTF-8 as UTF-16 in `out`. False, and `out` unchanged, for
// anything else (a byte that starts no sequence, a cut or overlong
// sequence, a surrogate, U+FFFE or U+FFFF, beyond U+10FFFF): the caller
// then reads such text by its driver's own conversion, so it reads exactly
// as it always has.
VORNRDO_INTERNAL bool utf16OfWellFormed(const unsigned char* p, size_t n, std::u16string& out);
// The same decoded to `out`, which has room for n units (never more UTF-16
// units than UTF-8 bytes): the end of what was written, or nullptr.
VORNRDO_INTERNAL char16_t* decodeUtf16OfWellFormed(const unsigned char* p, size_t n, char16_t* out);
// The same appended to `out`; false, and `out` as it was, for text that is
// not well-formed.
VORNRDO_INTERNAL bool appendUtf16OfWellFormed(const unsigned char* p, size_t n, std::u16string& out);

}  // namespace vorn::rdo
