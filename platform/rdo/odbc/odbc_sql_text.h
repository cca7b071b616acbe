// Statement text as the ODBC drivers take it.
//
// The SQLite drivers refuse a text whose single statement is followed by a
// semicolon and a comment ("only one SQL statement allowed"), which the
// native SQLite backend runs: such a tail of blanks, semicolons and
// comments is cut before the text reaches them.
//
// One text is one statement on every backend: the PostgreSQL driver would
// run every statement of a text, so a second one is refused before the
// text reaches any driver. Quotes and comments are read by the SQL scanner
// (vorn/text/sql_text.h) in the driver's dialect; a driver of another
// database is judged by every dialect the scanner knows.
#pragma once

#include <string_view>

#include "platform/rdo/odbc/odbc_connect_string.h"
#include "vorn/export/vornrdo.h"

namespace vorn::rdo::odbc {

// The text without a closing run of blanks, semicolons and comments when
// that run holds a comment; otherwise the text as it is.
VORNRDO_INTERNAL std::u16string_view withoutClosingComments(std::u16string_view sql);

// Whether the text holds a statement after a `;` outside quotes and comments.
bool holdsSecondStatement(std::u16string_view sql, DriverFamily family);

}  // namespace vorn::rdo::odbc
