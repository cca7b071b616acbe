/*
 * Runs one prepared statement through a cycle of bind, execute and close. bind() hands the driver
 * addresses inside heap slots owned by the statement, execute() runs it and leaves either an open
 * cursor or a row count, and closeCursor() returns it to a state where it can run again. Both
 * bind() and execute() close an open result first. The session shared with other statements
 * supplies the driver family, the time limit and the count of failures.
 */
#include "platform/rdo/odbc/odbc_statement.h"

#include <limits>

#include "vorn/automation/ustring.h"

namespace vorn::rdo::odbc {

namespace {

constexpr size_t kLongTextUnits = 4000;   // longer text binds as long varchar
constexpr size_t kLongBinaryBytes = 8000;  // longer bytes bind as long varbinary

}  // namespace

OdbcStatement::OdbcStatement(std::shared_ptr<Session> session, Handle stmt, std::u16string sql)
    : session_(std::move(session)), stmt_(std::move(stmt)), sql_(std::move(sql)) {
  // The driver's count fixes the range bind() accepts, 1 to n; each slot stays null until its
  // parameter is bound.
  SQLSMALLINT n = 0;
  if (!succeeded(SQLNumParams(h(), &n))) fail(u"the driver cannot count the parameters of the statement");
  parameterCount_ = n;
  parameters_.resize(static_cast<size_t>(n));
}

OdbcStatement::~OdbcStatement() {
  if (cursorOpen_) SQLFreeStmt(h(), SQL_CLOSE);
}

void OdbcStatement::fail(std::u16string_view otherwise) { session_->fail(SQL_HANDLE_STMT, h(), otherwise); }

// The re-prepare flag is decided first, while cursorOpen_ still tells whether a result was left
// midway. SQL_CLOSE drops the cursor but keeps the prepared statement and its bindings. The
// fetched count and any kept failure are cleared too, so fetchBatch() restores or sets them after
// this call.
void OdbcStatement::closeCursor(bool atEnd) {
  if (cursorOpen_ && !atEnd && session_->family == DriverFamily::Sqlite) prepareAgain_ = true;
  if (cursorOpen_) SQLFreeStmt(h(), SQL_CLOSE);
  cursorOpen_ = false;
  onRow_ = false;
  rowset_.fetched = 0;
  rowset_.failure = nullptr;
  rowset_.endAfterFailure = false;
}

void OdbcStatement::bind(int index, const Variant& value) {
  // Parameters count from 1. The check precedes closeCursor(), so a wrong number leaves an open
  // result as it was.
  if (index < 1 || index > parameterCount_)
    session_->failWith("07009", u"the statement has no parameter number " + fromUtf8(std::to_string(index)));
  // New values end the result that is open.
  closeCursor();

  // A fresh slot, given to the driver below; the one bound before stays
  // alive until the driver has let go of it.
  auto slot = std::make_unique<ParameterSlot>();
  // The driver gets pointers into this object. Moving the unique_ptr into parameters_ later does
  // not move the object itself, so those pointers stay valid.
  ParameterSlot& s = *slot;
  s.value = parameterOf(value);
  const Parameter& p = s.value;

  // These defaults are what a Null binds with: a wide varchar of size 1, its indicator set to
  // SQL_NULL_DATA.
  SQLSMALLINT cType = SQL_C_WCHAR;
  SQLSMALLINT sqlType = SQL_WVARCHAR;
  SQLULEN size = 1;
  SQLSMALLINT digits = 0;
  SQLPOINTER data = nullptr;
  SQLLEN bufferLength = 0;
  static char16_t kEmpty[1] = {u'\0'};

  // The column size counts UTF-16 units, the buffer length and indicator count bytes: "abc" gives
  // 3 and 6. Text of 4000 units is still SQL_WVARCHAR, 4001 is long. An empty text binds with size
  // 1, indicator 0 and a pointer that is not null, which keeps it distinct from Null.
  auto text = [&](std::u16string& t) {
    cType = SQL_C_WCHAR;
    sqlType = t.size() > kLongTextUnits ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
    size = std::max<size_t>(t.size(), 1);
    data = t.empty() ? static_cast<SQLPOINTER>(kEmpty) : static_cast<SQLPOINTER>(t.data());
    bufferLength = static_cast<SQLLEN>(t.size() * sizeof(char16_t));
    s.indicator = bufferLength;
  };

  switch (p.kind) {
    case Parameter::Kind::Null:
      data = kEmpty;
      s.indicator = SQL_NULL_DATA;
      break;
    case Parameter::Kind::Integer:
      // 2147483647 binds as SQL_INTEGER, 2147483648 as SQL_BIGINT.
      if (p.integer >= std::numeric_limits<SQLINTEGER>::min() && p.integer <= std::numeric_limits<SQLINTEGER>::max()) {
        // 32 bits where they suffice: servers resolve functions and
        // operators by the parameter's type, and most take an integer.
        s.i32 = static_cast<SQLINTEGER>(p.integer);
        cType = SQL_C_SLONG;
        sqlType = SQL_INTEGER;
        size = 10;
        data = &s.i32;
      } else {
        cType = SQL_C_SBIGINT;
        sqlType = SQL_BIGINT;
        size = 19;
        data = &s.value.integer;
      }
      s.indicator = 0;
      break;
    case Parameter::Kind::Boolean:
      // SQL_BIT: servers with a Boolean type take it for a Boolean column
      // (PostgreSQL refuses an integer there).
      s.bit = static_cast<SQLCHAR>(p.integer);
      cType = SQL_C_BIT;
      sqlType = SQL_BIT;
      size = 1;
      data = &s.bit;
      s.indicator = 0;
      break;
    case Parameter::Kind::Double:
      cType = SQL_C_DOUBLE;
      sqlType = SQL_DOUBLE;
      size = 15;
      data = &s.value.number;
      s.indicator = 0;
      break;
    case Parameter::Kind::Text: text(s.value.text); break;
    case Parameter::Kind::Timestamp:
      if (session_->family == DriverFamily::Sqlite) {
        // The text is kept in the slot, not in a local, because the driver reads it only at
        // SQLExecute.
        s.text = sqliteDateText(p);
        text(s.text);
      } else {
        s.ts.year = static_cast<SQLSMALLINT>(p.date.year);
        s.ts.month = static_cast<SQLUSMALLINT>(p.date.month);
        s.ts.day = static_cast<SQLUSMALLINT>(p.date.day);
        s.ts.hour = static_cast<SQLUSMALLINT>(p.date.hour);
        s.ts.minute = static_cast<SQLUSMALLINT>(p.date.minute);
        s.ts.second = static_cast<SQLUSMALLINT>(p.date.second);
        s.ts.fraction = 0;
        cType = SQL_C_TYPE_TIMESTAMP;
        sqlType = SQL_TYPE_TIMESTAMP;
        // The length of yyyy-mm-dd hh:mm:ss; with digits at 0 and the fraction at 0, only whole
        // seconds are sent.
        size = 19;
        data = &s.ts;
        bufferLength = sizeof s.ts;
        s.indicator = 0;
      }
      break;
    case Parameter::Kind::Bytes:
      cType = SQL_C_BINARY;
      // 8000 bytes bind as varbinary, 8001 as long varbinary; as with text, an empty value has
      // size 1 and indicator 0.
      sqlType = s.value.bytes.size() > kLongBinaryBytes ? SQL_LONGVARBINARY : SQL_VARBINARY;
      size = std::max<size_t>(s.value.bytes.size(), 1);
      data = s.value.bytes.empty() ? static_cast<SQLPOINTER>(kEmpty) : static_cast<SQLPOINTER>(s.value.bytes.data());
      bufferLength = static_cast<SQLLEN>(s.value.bytes.size());
      s.indicator = bufferLength;
      break;
  }
  SQLRETURN rc = SQLBindParameter(h(), static_cast<SQLUSMALLINT>(index), SQL_PARAM_INPUT, cType, sqlType, size,
                                  digits, data, bufferLength, &s.indicator);
  if (!succeeded(rc)) fail(u"the driver refuses the parameter");
  parameters_[static_cast<size_t>(index - 1)] = std::move(slot);
}

void OdbcStatement::execute() {
  closeCursor();
  rowsAffected_ = -1;
  if (prepareAgain_) {
    if (!succeeded(session_->prepare(h(), sql_))) fail(u"the driver cannot prepare the statement again");
    // Cleared only after the prepare succeeded, so a failed one is tried again at the next
    // execute().
    prepareAgain_ = false;
  }
  // The attribute is sent only when the session's limit differs from the one this statement last
  // gave the driver.
  if (const int32_t limit = session_->clock->timeoutSeconds; limit != timeoutSet_) {
    SQLSetStmtAttrW(h(), SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(limit)), 0);
    timeoutSet_ = limit;
  }
  SQLRETURN rc;
  {
    TimedCall timed(*session_->clock, h());
    rc = SQLExecute(h());
  }
  // SQL_NO_DATA: an update or delete that matched no row.
  if (!succeeded(rc) && rc != SQL_NO_DATA) {
    ++session_->statementFailures;  // the server may have aborted its transaction
    fail(u"the statement failed");
  }
  executed_ = true;
  SQLSMALLINT n = 0;
  if (!succeeded(SQLNumResultCols(h(), &n))) fail(u"the driver cannot count the columns of the result");
  if (n > 0) {
    // A statement run again usually has the same columns, already bound.
    if (static_cast<size_t>(n) != columns_.size()) describeColumns(n);
    cursorOpen_ = true;
    // The baseline for endedByAnotherFailure(): a session count that differs from it when the rows
    // end means another statement failed while this result was open.
    failuresAtExecute_ = session_->statementFailures;
    return;
  }
  columns_.clear();
  SQLLEN count = -1;
  // No matching row is a known 0 and needs no SQLRowCount. A negative count, or a failed call,
  // leaves -1 for unknown, as does a result with columns.
  if (rc == SQL_NO_DATA)
    rowsAffected_ = 0;
  else if (succeeded(SQLRowCount(h(), &count)))
    rowsAffected_ = count < 0 ? -1 : static_cast<int64_t>(count);
  SQLFreeStmt(h(), SQL_CLOSE);
}

// Bound parameters stay, so execute() can follow without binding again.
void OdbcStatement::reset() { closeCursor(); }

const ColumnInfo& OdbcStatement::column(int index) const {
  // Columns count from 0, unlike the parameters of bind().
  if (index < 0 || index >= columnCount())
    throw AutomationError(kObjectClosed, u"no column number " + fromUtf8(std::to_string(index)));
  return columns_[static_cast<size_t>(index)].info;
}

}  // namespace vorn::rdo::odbc
