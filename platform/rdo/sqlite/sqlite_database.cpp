#include "platform/rdo/sqlite/sqlite_database.h"

#include <string>

#include "vorn/automation/ustring.h"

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

namespace {

// Checked every this many virtual-machine steps: well under a millisecond.
constexpr int kProgressSteps = 1000;

int onProgress(void* self) {
  auto* db = static_cast<Database*>(self);
  if (std::chrono::steady_clock::now() < db->deadline) return 0;
  db->timedOut = true;
  return 1;
}

}  // namespace

void Database::setQueryTimeout(int32_t seconds) {
  queryTimeout = seconds;
  sqlite3_progress_handler(handle, seconds > 0 ? kProgressSteps : 0, seconds > 0 ? onProgress : nullptr, this);
}

void Database::startClock() {
  timedOut = false;
  if (queryTimeout > 0) deadline = std::chrono::steady_clock::now() + std::chrono::seconds(queryTimeout);
}

void Database::failIfTimedOut(int resultCode) const {
  if ((resultCode & 0xff) != SQLITE_INTERRUPT || !timedOut) return;
  raiseDbError("HYT00", u"the statement ran longer than the query timeout of " +
                            fromUtf8(std::to_string(queryTimeout)) + u" seconds and was ended");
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
