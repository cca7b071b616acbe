// Statement text as the SQLite ODBC drivers take it.
//
// The drivers refuse a text whose single statement is followed by a
// semicolon and a comment ("only one SQL statement allowed"), which the
// native SQLite backend runs: such a tail of blanks, semicolons and
// comments is cut before the text reaches them. Quoted text and
// identifiers ('...', "...", [...], `...`) are skipped whole, so a
// semicolon or dash inside them counts for nothing.
#pragma once

#include <string_view>

namespace vorn::rdo::odbc {

// The text without a closing run of blanks, semicolons and comments when
// that run holds a comment; otherwise the text as it is.
std::u16string_view withoutClosingComments(std::u16string_view sql);

}  // namespace vorn::rdo::odbc
