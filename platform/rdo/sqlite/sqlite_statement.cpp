#include "platform/rdo/sqlite/sqlite_statement.h"

#include <span>
#include <string>
#include <string_view>

#include "platform/rdo/utf8_text.h"
#include "platform/rdo/values.h"
#include "vorn/automation/ustring.h"

namespace vorn::rdo::sqlite {

namespace {

bool isDateKind(ColumnKind k) {
  return k == ColumnKind::Date || k == ColumnKind::Time || k == ColumnKind::Timestamp;
}

}  // namespace

SqliteStatement::SqliteStatement(std::shared_ptr<Database> db, sqlite3_stmt* stmt)
    : db_(std::move(db)), stmt_(stmt) {
  describeColumns();
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

int SqliteStatement::parameterCount() const { return sqlite3_bind_parameter_count(stmt_); }

void SqliteStatement::describeColumns() {
  int n = sqlite3_column_count(stmt_);
  columns_.assign(static_cast<size_t>(n), ColumnInfo{});
  for (int i = 0; i < n; ++i) {
    ColumnInfo& c = columns_[static_cast<size_t>(i)];
    if (const void* name = sqlite3_column_name16(stmt_, i)) c.name = static_cast<const char16_t*>(name);
    const char* declared = sqlite3_column_decltype(stmt_, i);
    DeclaredType t = parseDeclaredType(declared ? declared : "");
    c.kind = t.kind;
    c.size = t.size;
    c.scale = t.scale;
    // A column taken straight from a table knows whether it takes NULL.
    const char* table = sqlite3_column_table_name(stmt_, i);
    const char* origin = sqlite3_column_origin_name(stmt_, i);
    if (table && origin) {
      int notNull = 0, primaryKey = 0, autoIncrement = 0;
      if (sqlite3_table_column_metadata(db_->handle, sqlite3_column_database_name(stmt_, i), table, origin,
                                        nullptr, nullptr, &notNull, &primaryKey, &autoIncrement) == SQLITE_OK)
        c.nullable = !notNull;
    }
  }
}

void SqliteStatement::bind(int index, const Variant& value) {
  if (state_ == State::FirstRow || state_ == State::OnRow) {
    // New values end the result that is open (the statement is busy).
    sqlite3_reset(stmt_);
    state_ = State::Ended;
  }
  Parameter p = parameterOf(value);
  int rc = SQLITE_OK;
  switch (p.kind) {
    case Parameter::Kind::Null: rc = sqlite3_bind_null(stmt_, index); break;
    case Parameter::Kind::Integer:
    case Parameter::Kind::Boolean: rc = sqlite3_bind_int64(stmt_, index, p.integer); break;
    case Parameter::Kind::Double: rc = sqlite3_bind_double(stmt_, index, p.number); break;
    case Parameter::Kind::Text:
    case Parameter::Kind::Timestamp: {
      // Bound as UTF-8: SQLite drops a leading U+FEFF of UTF-16 text as a
      // byte-order mark, and the character belongs to the value. data() of
      // an empty string is never null, so "" stays "" and not NULL.
      std::string text = toUtf8(p.kind == Parameter::Kind::Text ? p.text : sqliteDateText(p));
      rc = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    }
    case Parameter::Kind::Bytes:
      if (p.bytes.empty())
        rc = sqlite3_bind_zeroblob(stmt_, index, 0);  // empty bytes, not NULL
      else
        rc = sqlite3_bind_blob64(stmt_, index, p.bytes.data(), p.bytes.size(), SQLITE_TRANSIENT);
      break;
  }
  if (rc != SQLITE_OK) db_->fail(rc);
}

void SqliteStatement::execute() {
  sqlite3_reset(stmt_);  // its result code repeats the last step's error, already reported
  state_ = State::Ended;
  rowsAffected_ = -1;
  totalChangesBefore_ = sqlite3_total_changes64(db_->handle);
  db_->startClock();
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) {
    describeColumns();  // a changed schema may have changed the columns of "select *"
    state_ = State::FirstRow;
    return;
  }
  if (rc != SQLITE_DONE) failStep(rc);
  finishResult();
}

bool SqliteStatement::step() {
  switch (state_) {
    case State::NotRun:
      db_->failWith("HY010", u"the statement has not been executed");
    case State::FirstRow:
      state_ = State::OnRow;
      return true;
    case State::Ended:
      return false;
    case State::OnRow:
      break;
  }
  db_->startClock();
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  state_ = State::Ended;
  if (rc != SQLITE_DONE) failStep(rc);
  finishResult();
  return false;
}

void SqliteStatement::reset() {
  sqlite3_reset(stmt_);
  if (state_ != State::NotRun) state_ = State::Ended;
}

void SqliteStatement::finishResult() {
  state_ = State::Ended;
  if (!sqlite3_stmt_readonly(stmt_)) {
    // sqlite3_changes() keeps the count of the last insert, update or
    // delete; a statement that changed nothing (DDL, or no row matched)
    // leaves the total as it was and has changed 0 rows.
    rowsAffected_ = sqlite3_total_changes64(db_->handle) == totalChangesBefore_ ? 0 : sqlite3_changes64(db_->handle);
  }
  sqlite3_reset(stmt_);
}

void SqliteStatement::failStep(int rc) {
  state_ = State::Ended;
  std::u16string text = db_->message();  // before the reset
  sqlite3_reset(stmt_);
  db_->failIfTimedOut(rc);
  raiseDbError(sqlStateOf(rc), std::move(text));
}

const ColumnInfo& SqliteStatement::column(int index) const {
  if (index < 0 || index >= columnCount())
    throw AutomationError(kObjectClosed, u"no column number " + fromUtf8(std::to_string(index)));
  return columns_[static_cast<size_t>(index)];
}

// The column is read as one sqlite3_value, as appendText reads it (see there).
Variant SqliteStatement::value(int index) {
  const ColumnInfo& c = column(index);
  if (state_ != State::OnRow) throw AutomationError(kNoCurrentRow, u"no current row");
  sqlite3_value* v = sqlite3_column_value(stmt_, index);
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return Variant(Null);
    case SQLITE_INTEGER:
      if (c.kind == ColumnKind::Decimal && c.scale > 0) return scaledDecimalValue(static_cast<int64_t>(sqlite3_value_int64(v)), c.scale);
      return integerValue(c.kind, sqlite3_value_int64(v));
    case SQLITE_FLOAT:
      // SQLite keeps numeric(p,s) as a double: the declared scale gives its text.
      if (c.kind == ColumnKind::Decimal && c.scale > 0) return scaledDecimalValue(sqlite3_value_double(v), c.scale);
      return floatValue(c.kind, sqlite3_value_double(v));
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const uint8_t*>(sqlite3_value_blob(v));
      int n = sqlite3_value_bytes(v);
      return binaryValue(bytes ? std::span<const uint8_t>(bytes, static_cast<size_t>(n)) : std::span<const uint8_t>());
    }
    default: {  // SQLITE_TEXT
      std::u16string s;
      const unsigned char* utf8 = db_->utf8 ? sqlite3_value_text(v) : nullptr;
      if (db_->utf8 && !utf8) db_->fail(SQLITE_NOMEM);
      const auto bytes = utf8 ? static_cast<size_t>(sqlite3_value_bytes(v)) : 0;
      // A date is read from the stored bytes: no text is made for it.
      if (utf8 && isDateKind(c.kind))
        if (Variant d = isoDateValue(std::string_view(reinterpret_cast<const char*>(utf8), bytes)); !d.isEmpty())
          return d;
      // Decoded here: SQLite's own conversion (sqlite3_value_text16) makes
      // and frees a second copy of every text value of a UTF-8 file. Text
      // that is not well-formed, and a UTF-16 file, read through it as before.
      if (!utf8 || !utf16OfWellFormed(utf8, bytes, s)) {
        const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(v));
        if (!text) db_->fail(SQLITE_NOMEM);
        s.assign(text, static_cast<size_t>(sqlite3_value_bytes16(v)) / sizeof(char16_t));
      }
      if (isDateKind(c.kind)) return dateTextValue(std::move(s));
      if (c.kind == ColumnKind::Decimal) return decimalValue(std::move(s));
      return Variant(std::move(s));
    }
  }
}

// The text of what value() gives, written from the column's own data for
// the values whose text needs no Variant: integers, scaled decimals, UTF-8
// text, dates stored alone. Everything else is left to value().
//
// The column is read as one sqlite3_value: each sqlite3_column_* call
// would find the column again. Its value is unprotected, which only
// matters to a connection that other threads use at the same time; these
// connections have no mutex (SQLITE_OPEN_NOMUTEX) and are used by one
// thread at a time.
bool SqliteStatement::appendText(int index, std::u16string& out) {
  const ColumnInfo& c = column(index);
  if (state_ != State::OnRow) throw AutomationError(kNoCurrentRow, u"no current row");
  sqlite3_value* v = sqlite3_column_value(stmt_, index);
  const bool scaled = c.kind == ColumnKind::Decimal && c.scale > 0;
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return true;
    case SQLITE_INTEGER: {
      if (c.kind == ColumnKind::Boolean || c.kind == ColumnKind::Real || c.kind == ColumnKind::Double) return false;
      const int64_t n = sqlite3_value_int64(v);
      if (scaled)
        appendScaledDecimalText(out, n, c.scale);
      else
        appendIntegerText(out, n);
      return true;
    }
    case SQLITE_FLOAT: return scaled && appendScaledDecimalText(out, sqlite3_value_double(v), c.scale);
    case SQLITE_TEXT: {
      const unsigned char* utf8 = db_->utf8 ? sqlite3_value_text(v) : nullptr;
      if (!utf8) return false;
      const auto bytes = static_cast<size_t>(sqlite3_value_bytes(v));
      if (isDateKind(c.kind)) return appendIsoDateText(out, std::string_view(reinterpret_cast<const char*>(utf8), bytes));
      return appendUtf16OfWellFormed(utf8, bytes, out);
    }
    default: return false;
  }
}

}  // namespace vorn::rdo::sqlite
