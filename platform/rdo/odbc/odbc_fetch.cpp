// Stepping through the rows of an ODBC result: one row per fetch, or a
// rowset per fetch and a step within it.
#include <algorithm>

#include "platform/rdo/odbc/odbc_diagnostics.h"
#include "platform/rdo/odbc/odbc_statement.h"

namespace vorn::rdo::odbc {

namespace {

// The rows of a rowset, and the memory its buffers may take at most (the
// bound buffers and lengths of all of its rows).
constexpr size_t kRowsetRows = 1000;
constexpr size_t kRowsetBytes = size_t{1} << 20;

}  // namespace

// Rows per fetch: a rowset where it pays and a value the buffers cannot
// hold can still be read (SQLGetData on a row of a rowset: SQL_GD_BLOCK),
// on the PostgreSQL driver, where a fetch of one row costs a third more per
// row than a fetch of many; one row on the other drivers.
size_t OdbcStatement::rowsetRowsFor(size_t rowBytes) const {
  const Session& s = *session_;
  if (s.family != DriverFamily::PostgreSql || !s.getDataBlock || !s.getDataBound || !s.getDataAnyColumn ||
      !s.getDataAnyOrder)
    return 1;
  const size_t rows = std::min(kRowsetRows, kRowsetBytes / std::max<size_t>(rowBytes + sizeof(SQLUSMALLINT), 1));
  return rows < 2 ? 1 : rows;
}

[[gnu::hot]] bool OdbcStatement::step() {
  if (!executed_) session_->failWith("HY010", u"the statement has not been executed");
  if (!cursorOpen_) return false;
  if (onRow_ && rowset_.at + 1 < rowset_.fetched) {
    ++rowset_.at;
  } else if (!fetchRowset()) {
    return false;
  }
  if (rowset_.status[rowset_.at] == SQL_ROW_ERROR) {
    onRow_ = false;
    ++session_->statementFailures;
    ++failuresAtExecute_;
    closeCursor();
    session_->failWith("HY000", u"the driver failed to fetch the next row");
  }
  onRow_ = true;
  ++row_;
  return true;
}

// The next rowset (or row); false at the end of the result.
[[gnu::hot]] bool OdbcStatement::fetchRowset() {
  SQLRETURN rc;
  rowset_.fetched = 0;
  rowset_.at = rowset_.positioned = 0;
  {
    TimedCall timed(*session_->clock, h());
    rc = SQLFetch(h());
  }
  if (rc == SQL_NO_DATA) {
    closeCursor(true);
    if (session_->cursorsEndOnFailure && session_->statementFailures != failuresAtExecute_)
      session_->failWith("24000",
                         u"the result ended after another statement on this connection failed; the driver may "
                         u"have closed its cursor early, so rows may be missing");
    return false;
  }
  if (!succeeded(rc)) {
    onRow_ = false;
    ++session_->statementFailures;
    ++failuresAtExecute_;  // its own failure: it ends this result with an error already
    // Fetch the diagnostics before the cursor is closed.
    try {
      fail(u"the driver failed to fetch the next row");
    } catch (...) {
      closeCursor();
      throw;
    }
  }
  if (rowset_.capacity == 1) {
    rowset_.fetched = 1;
    rowset_.status[0] = SQL_ROW_SUCCESS;
  } else if (rowset_.fetched == 0) {
    // A driver that reports rows without counting them: the end.
    closeCursor(true);
    return false;
  }
  return true;
}

// SQLGetData reads the row the cursor is on: within a rowset, the first
// until SQLSetPos moves it.
void OdbcStatement::positionForGetData() {
  if (rowset_.capacity == 1 || rowset_.positioned == rowset_.at) return;
  if (!succeeded(SQLSetPos(h(), static_cast<SQLSETPOSIROW>(rowset_.at + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE)))
    fail(u"the driver cannot position on a row of the rowset");
  rowset_.positioned = rowset_.at;
}

}  // namespace vorn::rdo::odbc
