// What a connect string says to the native SQLite backend.
//
// "SQLITE=<path>" names the database file; "Create=Yes" allows a missing
// file to be created (without it a missing file is an error, never a new
// empty database). A plain path ending in .db, .sqlite or .sqlite3 means the
// same as "SQLITE=<path>".
#pragma once

#include <string>
#include <string_view>

#include "vorn/export/vornrdo.h"

namespace vorn::rdo::sqlite {

VORNRDO_INTERNAL bool isSqliteConnectString(std::u16string_view connect);

struct SqliteTarget {
  std::u16string path;  // "" when the string names no file
  bool create = false;
};
VORNRDO_INTERNAL SqliteTarget sqliteTarget(std::u16string_view connect);

}  // namespace vorn::rdo::sqlite
