// Stepping through the rows of an ODBC result: one row per fetch, a
// rowset per fetch, or a batch of rows fetched one at a time into slots
// of their own, and a step within the rowset or batch.
#include <algorithm>
#include <exception>
#include <utility>

#include "platform/rdo/odbc/odbc_diagnostics.h"
#include "platform/rdo/odbc/odbc_statement.h"

namespace vorn::rdo::odbc {

namespace {

// The rows of a rowset, and the memory its buffers may take at most (the
// bound buffers and lengths of all of its rows).
constexpr size_t kRowsetRows = 1000;
constexpr size_t kRowsetBytes = size_t{1} << 20;
// The rows of a batch, and the memory of its slots at most.
constexpr size_t kBatchRows = 64;
constexpr size_t kBatchBytes = size_t{256} << 10;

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

// A batch on the SQLite drivers, where a rowset cannot be read again
// (no SQL_GD_BLOCK) and a fetch of one row is nearly all of their work:
// the driver's fetches of up to 64 rows run one after another, each row's
// values made as it arrives, and the rows are read after them. The driver
// does the same work as with a fetch before every row; the driver's code
// and the reader's each stay in the processor's caches for a whole batch
// (half the instruction-cache misses, a few per cent less time:
// docs/benchmarks.md). Only when every column is
// bound: a value SQLGetData reads alone needs the cursor on its row.
bool OdbcStatement::batchable() const { return session_->family == DriverFamily::Sqlite; }

size_t OdbcStatement::batchRowsFor(size_t slotBytes) const {
  const size_t rows = std::min(kBatchRows, kBatchBytes / std::max<size_t>(slotBytes, 1));
  return rows < 2 ? 1 : rows;
}

[[gnu::hot]] bool OdbcStatement::step() {
  if (!executed_) session_->failWith("HY010", u"the statement has not been executed");
  if (onRow_ && rowset_.at + 1 < rowset_.fetched) {
    ++rowset_.at;
  } else if (!cursorOpen_) {
    return endOfResult();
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
  if (rowset_.batch) return fetchBatch();
  SQLRETURN rc;
  rowset_.fetched = 0;
  rowset_.at = rowset_.positioned = 0;
  {
    TimedCall timed(*session_->clock, h());
    rc = SQLFetch(h());
  }
  if (rc == SQL_NO_DATA) {
    closeCursor(true);
    rowset_.endAfterFailure = endedByAnotherFailure();
    return endOfResult();
  }
  if (!succeeded(rc)) fetchFailed();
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

// Whether the end of the result may be the driver's closing of its cursor
// after another statement on the connection failed.
bool OdbcStatement::endedByAnotherFailure() const {
  return session_->cursorsEndOnFailure && session_->statementFailures != failuresAtExecute_;
}

// The failed fetch of the next row: the diagnostics are read before the
// cursor is closed, and raised.
void OdbcStatement::fetchFailed() {
  onRow_ = false;
  ++session_->statementFailures;
  ++failuresAtExecute_;  // its own failure: it ends this result with an error already
  try {
    fail(u"the driver failed to fetch the next row");
  } catch (...) {
    closeCursor();
    throw;
  }
}

// Rows fetched one at a time into successive slots, until the batch is
// full, the result ends or fails, or a row holds a value that must be read
// again from the driver: the batch ends with that row, the cursor on it.
// The end or failure met after the first row is kept for the step after
// the batch's last row.
[[gnu::hot]] bool OdbcStatement::fetchBatch() {
  rowset_.fetched = 0;
  rowset_.at = 0;
  for (size_t r = 0; r < rowset_.capacity; ++r) {
    bindOffset_ = r * slotBytes_;
    SQLRETURN rc;
    {
      TimedCall timed(*session_->clock, h());
      rc = SQLFetch(h());
    }
    const SQLULEN rows = rowset_.fetched;
    if (rc == SQL_NO_DATA) {
      closeCursor(true);
      rowset_.endAfterFailure = endedByAnotherFailure();
      rowset_.fetched = rows;
      break;
    }
    if (!succeeded(rc)) {
      try {
        fetchFailed();
      } catch (...) {
        rowset_.failure = std::current_exception();
      }
      rowset_.fetched = rows;
      break;
    }
    rowset_.status[r] = SQL_ROW_SUCCESS;
    rowset_.fetched = r + 1;
    if (!makeAhead(r)) break;
  }
  return rowset_.fetched > 0 || endOfResult();
}

// The step after the last row of a result whose cursor is closed: false,
// or the failure or early end met after the last row of a batch.
bool OdbcStatement::endOfResult() {
  onRow_ = false;
  rowset_.fetched = 0;
  if (std::exception_ptr failure = std::exchange(rowset_.failure, nullptr)) std::rethrow_exception(failure);
  if (std::exchange(rowset_.endAfterFailure, false))
    session_->failWith("24000",
                       u"the result ended after another statement on this connection failed; the driver may "
                       u"have closed its cursor early, so rows may be missing");
  return false;
}

// SQLGetData reads the row the cursor is on: within a rowset, the first
// until SQLSetPos moves it.
void OdbcStatement::positionForGetData() {
  if (rowset_.batch) {
    // Only a batch's last row may hold such a value (makeAhead), and the
    // cursor stays on it.
    if (!cursorOpen_ || rowset_.at + 1 != rowset_.fetched)
      session_->failWith("HY000", u"a value of a row fetched ahead cannot be read from the driver again");
    return;
  }
  if (rowset_.capacity == 1 || rowset_.positioned == rowset_.at) return;
  if (!succeeded(SQLSetPos(h(), static_cast<SQLSETPOSIROW>(rowset_.at + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE)))
    fail(u"the driver cannot position on a row of the rowset");
  rowset_.positioned = rowset_.at;
}

}  // namespace vorn::rdo::odbc
