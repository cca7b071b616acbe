#include "platform/rdo/sqlite/sqlite_database.h"

namespace vorn::rdo::sqlite {

std::string_view sqlStateOf(int resultCode) {
  switch (resultCode & 0xff) {
    case SQLITE_CONSTRAINT: return "23000";  // integrity constraint violation
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "HYT00";      // still locked when the busy timeout ran out
    case SQLITE_READONLY: return "25006";    // read-only transaction
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB: return "08001";      // unable to open the database
    case SQLITE_NOMEM: return "HY001";
    case SQLITE_INTERRUPT: return "HY008";
    case SQLITE_MISMATCH: return "22018";    // a value of the wrong type for its column
    case SQLITE_TOOBIG: return "22001";
    case SQLITE_RANGE: return "07009";       // no parameter of that number
    case SQLITE_AUTH: return "42000";
    default: return "HY000";
  }
}

std::u16string Database::message() const {
  const void* m = handle ? sqlite3_errmsg16(handle) : nullptr;
  std::u16string text = m ? std::u16string(static_cast<const char16_t*>(m)) : std::u16string(u"out of memory");
  return connect.redact(std::move(text));
}

void Database::fail(int resultCode, std::string_view state) const {
  raiseDbError(state.empty() ? sqlStateOf(resultCode) : state, message());
}

void Database::failWith(std::string_view state, std::u16string text) const {
  raiseDbError(state, connect.redact(std::move(text)));
}

}  // namespace vorn::rdo::sqlite
