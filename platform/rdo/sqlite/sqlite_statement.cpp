#include "platform/rdo/sqlite/sqlite_statement.h"

#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "platform/rdo/values.h"
#include "vorn/automation/ustring.h"

namespace vorn::rdo::sqlite {

namespace {

// Well-formed UTF-8 as UTF-16, decoded here: SQLite's own conversion
// (sqlite3_column_text16) makes and frees a second copy of every text value
// of a UTF-8 file, a large part of walking a result. False for anything
// else (a byte that starts no sequence, a cut or overlong sequence, a
// surrogate, U+FFFE or U+FFFF, beyond U+10FFFF): such text is left to
// SQLite's conversion, so it reads exactly as it always has. A UTF-16 file
// is read with sqlite3_column_text16 as before.
//
// Text of up to 256 bytes (nearly every value) is decoded on the stack and
// copied into a string of its exact size: one allocation, no zero-filling.
bool utf16OfWellFormed(const unsigned char* p, size_t n, std::u16string& out) {
  char16_t local[256];
  std::u16string large;
  if (n > std::size(local)) large.resize(n);  // never more UTF-16 units than UTF-8 bytes
  char16_t* const start = n > std::size(local) ? large.data() : local;
  char16_t* d = start;
  size_t i = 0;
  while (i < n) {
    uint32_t c = p[i];
    if (c < 0x80) {
      // A run of ASCII: eight bytes at a time, then byte by byte to its end.
      for (; i + 8 <= n; i += 8, d += 8) {
        uint64_t eight;
        std::memcpy(&eight, p + i, 8);
        if (eight & 0x8080808080808080u) break;
        for (size_t k = 0; k < 8; ++k) d[k] = static_cast<char16_t>(p[i + k]);
      }
      for (; i < n && p[i] < 0x80; ++i) *d++ = static_cast<char16_t>(p[i]);
      continue;
    }
    if (((c >= 0xE1 && c <= 0xEC) || c == 0xEE) && i + 2 < n) {
      // Three bytes (nearly all of Japanese), led by a byte after which no
      // sequence is overlong, a surrogate or U+FFFE/U+FFFF: only the two
      // continuation bytes need a look. E0, ED and EF go the long way.
      uint32_t b1 = p[i + 1], b2 = p[i + 2];
      if (((b1 | (b2 << 8)) & 0xC0C0) != 0x8080) return false;
      *d++ = static_cast<char16_t>(((c & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
      i += 3;
      continue;
    }
    size_t len = c >= 0xF8 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (len == 0 || i + len > n) return false;
    c &= 0x7Fu >> len;
    for (size_t k = 1; k < len; ++k) {
      uint32_t t = p[i + k];
      if ((t & 0xC0) != 0x80) return false;
      c = (c << 6) | (t & 0x3F);
    }
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) return false;
    if (c >= 0x10000) {
      c -= 0x10000;
      *d++ = static_cast<char16_t>(0xD800 + (c >> 10));
      *d++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      *d++ = static_cast<char16_t>(c);
    }
    i += len;
  }
  auto units = static_cast<size_t>(d - start);
  if (start == local) {
    out = std::u16string(local, units);
  } else {
    large.resize(units);
    out = std::move(large);
  }
  return true;
}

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

Variant SqliteStatement::value(int index) {
  const ColumnInfo& c = column(index);
  if (state_ != State::OnRow) throw AutomationError(kNoCurrentRow, u"no current row");
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_NULL: return Variant(Null);
    case SQLITE_INTEGER:
      if (c.kind == ColumnKind::Decimal && c.scale > 0) return scaledDecimalValue(static_cast<int64_t>(sqlite3_column_int64(stmt_, index)), c.scale);
      return integerValue(c.kind, sqlite3_column_int64(stmt_, index));
    case SQLITE_FLOAT:
      // SQLite keeps numeric(p,s) as a double: the declared scale gives its text.
      if (c.kind == ColumnKind::Decimal && c.scale > 0) return scaledDecimalValue(sqlite3_column_double(stmt_, index), c.scale);
      return floatValue(c.kind, sqlite3_column_double(stmt_, index));
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, index));
      int n = sqlite3_column_bytes(stmt_, index);
      return binaryValue(bytes ? std::span<const uint8_t>(bytes, static_cast<size_t>(n)) : std::span<const uint8_t>());
    }
    default: {  // SQLITE_TEXT
      std::u16string s;
      const unsigned char* utf8 = db_->utf8 ? sqlite3_column_text(stmt_, index) : nullptr;
      if (db_->utf8 && !utf8) db_->fail(SQLITE_NOMEM);
      const auto bytes = utf8 ? static_cast<size_t>(sqlite3_column_bytes(stmt_, index)) : 0;
      // A date is read from the stored bytes: no text is made for it.
      if (utf8 && isDateKind(c.kind))
        if (auto d = isoDateOf(std::string_view(reinterpret_cast<const char*>(utf8), bytes))) return Variant(*d);
      if (!utf8 || !utf16OfWellFormed(utf8, bytes, s)) {
        const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(stmt_, index));
        if (!text) db_->fail(SQLITE_NOMEM);
        s.assign(text, static_cast<size_t>(sqlite3_column_bytes16(stmt_, index)) / sizeof(char16_t));
      }
      if (isDateKind(c.kind)) return dateTextValue(std::move(s));
      if (c.kind == ColumnKind::Decimal) return decimalValue(std::move(s));
      return Variant(std::move(s));
    }
  }
}

}  // namespace vorn::rdo::sqlite
