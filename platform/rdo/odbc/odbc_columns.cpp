// The columns of an ODBC result: their description, their buffers, and how
// a value of the current row becomes a Variant (through values.h, the one
// mapping of every backend).
#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>

#include "platform/rdo/odbc/odbc_statement.h"
#include "platform/rdo/utf8_text.h"
#include "vorn/automation/ustring.h"

namespace vorn::rdo::odbc {

namespace {

// Bound text buffers, in UTF-16 units. A buffer holds the usual value
// whole; a longer one is read again with SQLGetData, so the buffer only
// decides how often that happens.
constexpr size_t kTextUnitsMin = 32;
constexpr size_t kTextUnitsMax = 1024;
constexpr size_t kLongTextUnits = 256;
constexpr size_t kDecimalUnits = 64;
// An integer or a date as text ("-9223372036854775808", "2024-01-05 13:45:00.123456").
constexpr size_t kCharsBytes = 40;
constexpr size_t kBinaryBytes = 256;
// A driver that cannot read a bound column again gets buffers for the
// declared size of the column, up to this much; larger and long columns
// are read with SQLGetData only.
constexpr size_t kExactUnitsMax = 4000;
// The piece of text or bytes SQLGetData reads while the length is unknown.
constexpr size_t kChunkUnits = 4096;

bool isDateKind(ColumnKind k) {
  return k == ColumnKind::Date || k == ColumnKind::Time || k == ColumnKind::Timestamp;
}

int32_t clampSize(SQLULEN size) {
  return size > static_cast<SQLULEN>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                           : static_cast<int32_t>(size);
}

}  // namespace

ColumnKind kindOfSqlType(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_BIT: return ColumnKind::Boolean;
    case SQL_TINYINT:
    case SQL_SMALLINT: return ColumnKind::SmallInt;
    case SQL_INTEGER: return ColumnKind::Integer;
    case SQL_BIGINT: return ColumnKind::BigInt;
    case SQL_NUMERIC:
    case SQL_DECIMAL: return ColumnKind::Decimal;
    case SQL_REAL: return ColumnKind::Real;
    case SQL_FLOAT:
    case SQL_DOUBLE: return ColumnKind::Double;
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR: return ColumnKind::Text;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR: return ColumnKind::LongText;
    case SQL_TYPE_DATE:
    case SQL_DATE: return ColumnKind::Date;  // SQL_DATE: the ODBC 2 code
    case SQL_TYPE_TIME:
    case SQL_TIME: return ColumnKind::Time;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return ColumnKind::Timestamp;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: return ColumnKind::Binary;
    default: return ColumnKind::Text;
  }
}

std::u16string OdbcStatement::attributeText(SQLUSMALLINT column, SQLUSMALLINT field) {
  std::u16string buf(256, u'\0');
  SQLSMALLINT bytes = 0;
  if (!succeeded(SQLColAttributeW(h(), column, field, wide(buf.data()),
                                  static_cast<SQLSMALLINT>(buf.size() * sizeof(char16_t)), &bytes, nullptr)))
    return {};
  buf.resize(std::min({static_cast<size_t>(std::max<SQLSMALLINT>(bytes, 0)) / sizeof(char16_t), buf.size() - 1,
                       buf.find(u'\0')}));
  return buf;
}

std::optional<DeclaredType> OdbcStatement::declaredTypeOf(SQLUSMALLINT column) {
  std::u16string table = attributeText(column, SQL_DESC_BASE_TABLE_NAME);
  std::u16string name = attributeText(column, SQL_DESC_BASE_COLUMN_NAME);
  if (table.empty() || name.empty()) return std::nullopt;
  SQLHSTMT catalog = SQL_NULL_HSTMT;
  if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, session_->dbc, &catalog))) return std::nullopt;
  Handle owner(SQL_HANDLE_STMT, catalog);
  if (!succeeded(SQLColumnsW(catalog, nullptr, 0, nullptr, 0, wide(table.data()), static_cast<SQLSMALLINT>(table.size()),
                             wide(name.data()), static_cast<SQLSMALLINT>(name.size()))))
    return std::nullopt;
  std::optional<DeclaredType> found;
  if (succeeded(SQLFetch(catalog))) {
    char typeName[128] = {};
    SQLLEN ind = 0;
    if (succeeded(SQLGetData(catalog, 6, SQL_C_CHAR, typeName, sizeof typeName, &ind)) && ind > 0)
      found = parseDeclaredType(typeName);  // TYPE_NAME: the type as declared, "NUMERIC(12,2)"
  }
  SQLFreeStmt(catalog, SQL_CLOSE);
  return found;
}

void OdbcStatement::describeColumns(SQLSMALLINT count) {
  SQLFreeStmt(h(), SQL_UNBIND);
  columns_.clear();
  columns_.resize(static_cast<size_t>(count));
  for (SQLSMALLINT i = 1; i <= count; ++i) {
    Column& c = columns_[static_cast<size_t>(i - 1)];
    const auto col = static_cast<SQLUSMALLINT>(i);
    std::u16string name(256, u'\0');
    SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = SQL_NULLABLE_UNKNOWN;
    SQLULEN size = 0;
    SQLRETURN rc = SQLDescribeColW(h(), col, wide(name.data()), static_cast<SQLSMALLINT>(name.size()), &nameLength,
                                   &type, &size, &digits, &nullable);
    if (succeeded(rc) && nameLength >= static_cast<SQLSMALLINT>(name.size())) {
      name.assign(static_cast<size_t>(nameLength) + 1, u'\0');
      rc = SQLDescribeColW(h(), col, wide(name.data()), static_cast<SQLSMALLINT>(name.size()), &nameLength, &type,
                           &size, &digits, &nullable);
    }
    if (!succeeded(rc)) fail(u"the driver cannot describe a column of the result");
    // The driver manager states the length of a narrow driver's name in
    // its bytes: the name ends at its terminator.
    name.resize(std::min({static_cast<size_t>(std::max<SQLSMALLINT>(nameLength, 0)), name.size(), name.find(u'\0')}));
    c.info.name = std::move(name);
    c.info.kind = kindOfSqlType(type);
    c.info.size = clampSize(size);
    c.info.scale = c.info.kind == ColumnKind::Decimal ? digits : 0;
    // The descriptor field is what the SQLite drivers fill in (their
    // SQLDescribeCol calls every column nullable).
    SQLLEN described = SQL_NULLABLE_UNKNOWN;
    if (!succeeded(SQLColAttributeW(h(), col, SQL_DESC_NULLABLE, nullptr, 0, nullptr, &described)))
      described = SQL_NULLABLE_UNKNOWN;
    c.info.nullable = nullable != SQL_NO_NULLS && described != SQL_NO_NULLS;

    if (session_->family == DriverFamily::Sqlite &&
        parseDeclaredType(toUtf8(attributeText(col, SQL_DESC_TYPE_NAME))).kind == ColumnKind::Decimal) {
      // The SQLite drivers report NUMERIC and DECIMAL columns as doubles
      // or text; their declared type says what they are, as the native
      // backend reads it, and the catalog has its precision and scale.
      c.info.kind = ColumnKind::Decimal;
      c.info.scale = 0;
      if (std::optional<DeclaredType> d = declaredTypeOf(col); d && d->kind == ColumnKind::Decimal) {
        c.info.size = d->size;
        c.info.scale = d->scale;
      }
    }
    switch (c.info.kind) {
      case ColumnKind::Boolean:
      case ColumnKind::SmallInt:
      case ColumnKind::Integer: c.transfer = Transfer::Long; break;
      case ColumnKind::BigInt: c.transfer = Transfer::BigInt; break;
      case ColumnKind::Real:
      case ColumnKind::Double: c.transfer = Transfer::Double; break;
      case ColumnKind::Date: c.transfer = Transfer::Date; break;
      case ColumnKind::Time: c.transfer = Transfer::Time; break;
      case ColumnKind::Timestamp: c.transfer = Transfer::Timestamp; break;
      case ColumnKind::Binary: c.transfer = Transfer::Binary; break;
      default: c.transfer = Transfer::Text; break;  // text, and decimals as their exact text
    }
    // The SQLite drivers keep every value as UTF-8 text: asked for a number
    // or a date they parse it again, asked for wide text they convert it
    // character by character (together most of the driver's cost beyond a
    // plain text fetch). Bound as that text, the value is read here; an odd
    // one (text in an integer column, a date in another form, text that is
    // no well-formed UTF-8) is asked for again as before.
    c.asChars = session_->family == DriverFamily::Sqlite && session_->rereadsBound() &&
                c.transfer != Transfer::Double && c.transfer != Transfer::Binary && c.info.kind != ColumnKind::Decimal;
  }
  bindColumns();
}

void OdbcStatement::bindColumns() {
  const Session& s = *session_;
  const bool rereadable = s.rereadsBound();
  // What one row of each column takes: its element type, width and C type.
  struct Binding {
    SQLSMALLINT cType = 0;  // 0: not bound
    size_t width = 0;       // elements per row
    size_t bytes = 0;       // bytes per row
  };
  std::vector<Binding> plan(columns_.size());
  size_t rowBytes = 0;
  bool bindable = true;  // without SQL_GD_ANY_COLUMN only the columns before the first unbound one bind
  for (size_t i = 0; i < columns_.size(); ++i) {
    Column& c = columns_[i];
    Binding& b = plan[i];
    const auto declared = static_cast<size_t>(std::max(c.info.size, 0));
    auto fixed = [&](SQLSMALLINT type, size_t size) {
      b.cType = type;
      b.width = b.bytes = size;
    };
    if (c.asChars && c.transfer == Transfer::Text) {
      // Up to three bytes of UTF-8 a UTF-16 unit.
      const size_t units = c.info.kind == ColumnKind::LongText ? kLongTextUnits
                                                                : std::clamp(declared, kTextUnitsMin, kTextUnitsMax);
      b.cType = SQL_C_CHAR;
      b.width = b.bytes = 3 * units + 1;
    } else if (c.asChars) {
      b.cType = SQL_C_CHAR;
      b.width = b.bytes = kCharsBytes;
    } else {
      switch (c.transfer) {
        case Transfer::Long: fixed(SQL_C_SLONG, sizeof(SQLINTEGER)); break;
        case Transfer::BigInt: fixed(SQL_C_SBIGINT, sizeof(SQLBIGINT)); break;
        case Transfer::Double: fixed(SQL_C_DOUBLE, sizeof(SQLDOUBLE)); break;
        case Transfer::Date: fixed(SQL_C_TYPE_DATE, sizeof(SQL_DATE_STRUCT)); break;
        case Transfer::Time: fixed(SQL_C_TYPE_TIME, sizeof(SQL_TIME_STRUCT)); break;
        case Transfer::Timestamp: fixed(SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT)); break;
        case Transfer::Text: {
          size_t units = 0;
          if (rereadable) {
            if (c.info.kind == ColumnKind::LongText) units = kLongTextUnits;
            else if (c.info.kind == ColumnKind::Decimal) units = kDecimalUnits;
            else units = std::clamp(declared, kTextUnitsMin, kTextUnitsMax);
          } else if (c.info.kind != ColumnKind::LongText && declared > 0 && declared <= kExactUnitsMax) {
            // Every character may take two units; decimals add sign, point and a leading zero.
            units = c.info.kind == ColumnKind::Decimal ? declared + 8 : 2 * declared;
          }
          if (units == 0) break;
          if (c.info.kind == ColumnKind::Decimal) {
            // A number's text is ASCII: read as bytes, the driver skips its
            // conversion to wide characters (a tenth of a walk of numbers).
            b.cType = SQL_C_CHAR;
            b.width = b.bytes = units + 1;
            break;
          }
          b.cType = SQL_C_WCHAR;
          b.width = units + 1;
          b.bytes = b.width * sizeof(char16_t);
          break;
        }
        case Transfer::Binary:
          if (rereadable) {
            b.cType = SQL_C_BINARY;
            b.width = b.bytes = kBinaryBytes;
          }
          break;
      }
    }
    if (b.cType == 0 || !bindable) {
      b.cType = 0;
      if (!s.getDataAnyColumn) bindable = false;
      continue;
    }
    rowBytes += b.bytes + sizeof(SQLLEN);
  }
  const bool allBound = std::all_of(plan.begin(), plan.end(), [](const Binding& b) { return b.cType != 0; });
  size_t rows = rowsetRowsFor(rowBytes);
  const bool batch = rows == 1 && allBound && batchable();

  // A slot per row: each bound value and then its length, at offsets
  // aligned for any of the C types; in a batch, after them the UTF-16
  // form of UTF-8 text, decoded as the row is fetched (its unit count,
  // then the units: never more than the bytes).
  constexpr size_t kAlign = 8;
  auto aligned = [&](size_t n) { return (n + kAlign - 1) / kAlign * kAlign; };
  size_t slotBytes = 0;
  for (size_t i = 0; i < columns_.size(); ++i) {
    Column& c = columns_[i];
    const Binding& b = plan[i];
    c.bound = false;  // until SQLBindCol below
    c.cType = b.cType;
    c.width = b.width;
    c.fast = Column::Fast::None;
    if (b.cType == 0) continue;
    c.dataAt = slotBytes;
    c.lengthAt = aligned(slotBytes + b.bytes);
    slotBytes = aligned(c.lengthAt + sizeof(SQLLEN));
    c.ahead = !c.asChars ? (c.transfer == Transfer::Text || c.transfer == Transfer::Binary ? Ahead::Checked : Ahead::Made)
                         : c.transfer == Transfer::Text ? Ahead::Decoded : Ahead::Made;
    if (batch && c.ahead == Ahead::Decoded) {
      c.unitsAt = slotBytes;
      slotBytes = aligned(slotBytes + sizeof(int32_t) + b.bytes * sizeof(char16_t));
    }
  }
  slotBytes_ = std::max(slotBytes, kAlign);

  size_t batchRows = batch ? batchRowsFor(slotBytes_) : 1;
  rowset_ = Rowset{};
  rowset_.status.assign(std::max(rows, batchRows), SQL_ROW_SUCCESS);
  // Row-wise binding, the rows fetched and their status; a driver that
  // refuses any of it fetches one row at a time.
  if (rows > 1 &&
      !(succeeded(SQLSetStmtAttrW(h(), SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(slotBytes_), 0)) &&
        succeeded(SQLSetStmtAttrW(h(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0)) &&
        succeeded(SQLSetStmtAttrW(h(), SQL_ATTR_ROWS_FETCHED_PTR, &rowset_.fetched, 0)) &&
        succeeded(SQLSetStmtAttrW(h(), SQL_ATTR_ROW_STATUS_PTR, rowset_.status.data(), 0))))
    rows = 1;
  if (rows == 1) {
    // (Also after a rowset of an earlier execution: the driver keeps no pointer of ours.)
    SQLSetStmtAttrW(h(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN{1}), 0);
    SQLSetStmtAttrW(h(), SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    SQLSetStmtAttrW(h(), SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
  }
  // A batch: each fetch writes its row at the offset given before it.
  bindOffset_ = 0;
  if (batchRows > 1 && !succeeded(SQLSetStmtAttrW(h(), SQL_ATTR_ROW_BIND_OFFSET_PTR, &bindOffset_, 0)))
    batchRows = 1;
  if (batchRows == 1) SQLSetStmtAttrW(h(), SQL_ATTR_ROW_BIND_OFFSET_PTR, nullptr, 0);
  rowset_.capacity = std::max(rows, batchRows);
  rowset_.batch = batchRows > 1;
  slots_.assign(rowset_.capacity * slotBytes_, 0);
  cells_.assign(rowset_.batch ? rowset_.capacity * columns_.size() : 0, Variant());

  for (size_t i = 0; i < columns_.size(); ++i) {
    Column& c = columns_[i];
    if (c.cType == 0) continue;
    if (!succeeded(SQLBindCol(h(), static_cast<SQLUSMALLINT>(i + 1), c.cType, slots_.data() + c.dataAt,
                              static_cast<SQLLEN>(plan[i].bytes),
                              reinterpret_cast<SQLLEN*>(slots_.data() + c.lengthAt))))
      fail(u"the driver refuses to bind a column of the result");
    c.bound = true;
    if (c.asChars)
      c.fast = c.transfer == Transfer::Text ? Column::Fast::Utf8Text : Column::Fast::Chars;
    else if (c.cType == SQL_C_CHAR && c.transfer == Transfer::Text && c.info.kind == ColumnKind::Decimal &&
             s.family == DriverFamily::Sqlite && c.info.scale > 0)
      c.fast = Column::Fast::SqliteDecimal;
  }
}

namespace {

// The integer of a text in the one form the SQLite drivers write it: an
// optional "-" and digits. Up to 18 digits are read here, more by
// from_chars (which finds those beyond 64 bits).
[[gnu::hot]] std::optional<int64_t> plainInteger(std::string_view t) {
  const bool negative = !t.empty() && t[0] == '-';
  const size_t first = negative ? 1 : 0;
  if (t.size() == first) return std::nullopt;
  if (t.size() - first > 18) {
    int64_t v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
  }
  int64_t v = 0;
  for (size_t i = first; i < t.size(); ++i) {
    const unsigned d = static_cast<unsigned>(static_cast<unsigned char>(t[i])) - unsigned{'0'};
    if (d > 9) return std::nullopt;
    v = v * 10 + static_cast<int64_t>(d);
  }
  return negative ? -v : v;
}

}  // namespace

// An integer in the one form the SQLite drivers write it ("-12"), or a
// date, a time or both as the native backend reads them (isoDateValue:
// "2024-01-05", "13:45:00", "2024-01-05 13:45:00.123") when the text has
// the column's form: a date alone in a date column (the driver reads only
// the date of "2024-01-05 13:45:00" there), a time alone in a time column.
// Anything else (text kept in such a column) is none (Empty, which no
// value read is), and is read again typed.
[[gnu::hot]] Variant OdbcStatement::charsValue(const Column& c, std::string_view t) const {
  switch (c.transfer) {
    case Transfer::Long:
    case Transfer::BigInt: {
      std::optional<int64_t> v = plainInteger(t);
      if (!v) return Variant();
      return integerValue(c.info.kind, *v);  // beyond 32 bits (SQLite's INTEGER has 64): its exact text
    }
    case Transfer::Date:
    case Transfer::Time:
    case Transfer::Timestamp: {
      if (c.transfer == Transfer::Date && t.size() != 10) return Variant();
      if (c.transfer == Transfer::Time && (t.size() < 3 || t[2] != ':')) return Variant();
      return isoDateValue(t);
    }
    default: return Variant();
  }
}

// A bound integer or date column read again as its typed value, as the
// driver reads it (" 12" is 12, 1.5 is 1); a value the driver cannot read
// as one (it answers NULL) is its text, as the native backend keeps it.
Variant OdbcStatement::typedValue(int index) {
  Column& c = columns_[static_cast<size_t>(index)];
  Variant v = readFixed(index);
  if (v.isNull()) {
    std::optional<std::u16string> t = readText(index);
    if (t) v = textValue(c, std::move(*t));
  }
  c.cached = v;
  c.cachedRow = row_;
  return v;
}

// A bound integer or date column's value from the driver's text, or read
// again typed (whole empty: the text did not fit its buffer). The value is
// made in the caller's Variant: one named Variant, never moved.
[[gnu::hot]] Variant OdbcStatement::charsOrTypedValue(int index, std::string_view whole) {
  Variant v = whole.empty() ? Variant() : charsValue(columns_[static_cast<size_t>(index)], whole);
  if (v.isEmpty()) v = typedValue(index);
  return v;
}

[[gnu::hot]] Variant OdbcStatement::value(int index) {
  if (static_cast<size_t>(index) < columns_.size() && onRow_) {
    const Column& c = columns_[static_cast<size_t>(index)];
    const size_t r = rowset_.at;
    if (rowset_.batch) {
      // Made or decoded as the row was fetched.
      if (c.ahead == Ahead::Made) {
        const Variant& made = cells_[r * columns_.size() + static_cast<size_t>(index)];
        if (!made.isEmpty()) return made;
      } else if (c.ahead == Ahead::Decoded) {
        int32_t units;
        std::memcpy(&units, slot(r) + c.unitsAt, sizeof units);
        if (units >= 0)
          return Variant(std::u16string_view(
              reinterpret_cast<const char16_t*>(slot(r) + c.unitsAt + sizeof(int32_t)), static_cast<size_t>(units)));
      }
    }
    const SQLLEN n = c.fast != Column::Fast::None ? lengthOf(c, r) : -1;
    if (n >= 0 && static_cast<size_t>(n) < c.width && c.cachedRow != row_) {
      const char* p = charsOf(c, r);
      const std::string_view whole(p, static_cast<size_t>(n));
      // Each a tail call: this function keeps no registers of its own.
      switch (c.fast) {
        case Column::Fast::Utf8Text: return utf8TextValue(index, whole);
        case Column::Fast::Chars: return charsOrTypedValue(index, whole);
        case Column::Fast::SqliteDecimal: return sqliteDecimalCharsValue(whole, c.info.scale);
        case Column::Fast::None: break;
      }
    }
  }
  return generalValue(index);
}

namespace {

// Well-formed UTF-8 as a text Variant, Empty for anything else. Up to 256
// bytes (nearly every value) are decoded on the stack and the text made
// once, at its size, in the Variant.
[[gnu::hot]] Variant utf8Text(const unsigned char* p, size_t n) {
  char16_t units[256];
  if (n <= std::size(units)) {
    if (const char16_t* end = decodeUtf16OfWellFormed(p, n, units))
      return Variant(std::u16string_view(units, static_cast<size_t>(end - units)));
    return Variant();
  }
  std::u16string text;
  if (utf16OfWellFormed(p, n, text)) return Variant(std::move(text));
  return Variant();
}

}  // namespace

[[gnu::hot]] Variant OdbcStatement::utf8TextValue(int index, std::string_view whole) {
  Variant v = utf8Text(reinterpret_cast<const unsigned char*>(whole.data()), whole.size());
  if (v.isEmpty()) return generalValue(index);
  return v;
}

// Every value, the odd ones included: from its slot where it can be made
// there, else from the driver; a value read from the driver is kept for
// the row.
Variant OdbcStatement::generalValue(int index) {
  if (static_cast<size_t>(index) >= columns_.size()) column(index);  // fails: no such column
  if (!onRow_) throw AutomationError(kNoCurrentRow, u"no current row");
  const Column& c = columns_[static_cast<size_t>(index)];
  if (c.cachedRow == row_) return c.cached;
  if (c.bound)
    if (Variant v = slotValue(c, rowset_.at); !v.isEmpty()) return v;
  return driverValue(index);
}

// The value of a bound column in slot r, made from the slot alone; Empty
// (which no value is) where only the driver can give it: text or bytes
// longer than their buffer, text that is not well-formed UTF-8, an integer
// or date column holding text of another form, and the SQLite drivers'
// NULL for text they cannot read as a date.
Variant OdbcStatement::slotValue(const Column& c, size_t r) const {
  const SQLLEN n = lengthOf(c, r);
  if (n == SQL_NULL_DATA) return nullReadAgain(c) ? Variant() : Variant(Null);
  if (!whole(c, n)) return Variant();
  const auto size = static_cast<size_t>(n);
  const unsigned char* p = slot(r) + c.dataAt;
  const std::string_view chars(reinterpret_cast<const char*>(p), size);
  if (c.asChars) {
    if (c.transfer == Transfer::Text) return utf8Text(p, size);
    return size == 0 ? Variant() : charsValue(c, chars);
  }
  switch (c.transfer) {
    case Transfer::Text:
      if (c.cType == SQL_C_CHAR) {
        if (c.fast == Column::Fast::SqliteDecimal) return sqliteDecimalCharsValue(chars, c.info.scale);
        return textValue(c, std::u16string(chars.begin(), chars.end()));
      }
      return textValue(c, std::u16string(reinterpret_cast<const char16_t*>(p), size / sizeof(char16_t)));
    case Transfer::Binary: return binaryValue(std::span<const uint8_t>(p, size));
    default: {
      Fixed f{};
      std::memcpy(&f, p, c.width);
      return fixedValue(c, f);
    }
  }
}

// A value slotValue cannot make, read from the driver (on the row the
// cursor is on) and kept for the row.
Variant OdbcStatement::driverValue(int index) {
  Column& c = columns_[static_cast<size_t>(index)];
  if (!c.bound) return readWithGetData(index);
  if (c.asChars && c.transfer != Transfer::Text) return typedValue(index);
  if (c.transfer == Transfer::Binary) {
    std::optional<std::vector<uint8_t>> b = readBytes(index);
    c.cached = b ? binaryValue(*b) : Variant(Null);
  } else {
    if (!c.asChars && lengthOf(c, rowset_.at) != SQL_NULL_DATA && !session_->rereadsBound())
      session_->failWith("22001", u"the value of column \"" + c.info.name +
                                      u"\" is longer than the driver declares it and cannot be read whole");
    std::optional<std::u16string> t = readText(index);
    c.cached = !t ? Variant(Null) : c.asChars ? Variant(std::move(*t)) : textValue(c, std::move(*t));
  }
  c.cachedRow = row_;
  return c.cached;
}

// The values of slot r as the row is fetched, so that reading them asks
// nothing of the driver's cursor, which moves on: integers, dates and the
// other values of no text made, UTF-8 text decoded in the slot, other text
// and bytes found whole in it (made when read: a heap block apiece, which
// a batch of them would leave for the allocator's slower paths). False
// for a row with a value only the driver can give.
bool OdbcStatement::makeAhead(size_t r) {
  Variant* made = cells_.data() + r * columns_.size();
  bool readable = true;
  for (size_t i = 0; i < columns_.size(); ++i) {
    const Column& c = columns_[i];
    switch (c.ahead) {
      case Ahead::Made: {
        // An integer or date as the driver's text: its short path.
        const SQLLEN n = c.fast == Column::Fast::Chars ? lengthOf(c, r) : 0;
        made[i] = n > 0 && static_cast<size_t>(n) < c.width
                      ? charsValue(c, std::string_view(charsOf(c, r), static_cast<size_t>(n)))
                      : slotValue(c, r);
        readable = readable && !made[i].isEmpty();
        break;
      }
      case Ahead::Decoded: {
        unsigned char* at = slots_.data() + r * slotBytes_ + c.unitsAt;
        const SQLLEN n = lengthOf(c, r);
        int32_t units = -1;
        if (whole(c, n)) {
          auto* units16 = reinterpret_cast<char16_t*>(at + sizeof(int32_t));
          if (const char16_t* end = decodeUtf16OfWellFormed(slot(r) + c.dataAt, static_cast<size_t>(n), units16))
            units = static_cast<int32_t>(end - units16);
        }
        std::memcpy(at, &units, sizeof units);
        readable = readable && (units >= 0 || n == SQL_NULL_DATA);
        break;
      }
      case Ahead::Checked: {
        const SQLLEN n = lengthOf(c, r);
        readable = readable && (n == SQL_NULL_DATA ? !nullReadAgain(c) : whole(c, n));
        break;
      }
    }
  }
  return readable;
}

// The SQLite drivers hand out text they cannot read as a date as NULL;
// its text is then the value, as the native backend gives it.
bool OdbcStatement::nullReadAgain(const Column& c) const {
  return !c.asChars && isDateKind(c.info.kind) && session_->family == DriverFamily::Sqlite && session_->rereadsBound();
}

// Text and bytes whole in their buffer (a terminator after text); the
// fixed-size values always are.
bool OdbcStatement::whole(const Column& c, SQLLEN length) {
  if (length == SQL_NO_TOTAL || length < 0) return false;
  const auto n = static_cast<size_t>(length);
  switch (c.cType) {
    case SQL_C_CHAR: return n < c.width;
    case SQL_C_WCHAR: return n / sizeof(char16_t) < c.width;
    case SQL_C_BINARY: return n <= c.width;
    default: return true;
  }
}

Variant OdbcStatement::readWithGetData(int index) {
  if (!session_->getDataAnyOrder) {
    // Columns read with SQLGetData must then come in order: read the
    // earlier ones first and keep them for the row.
    for (int j = 0; j < index; ++j) {
      const Column& e = columns_[static_cast<size_t>(j)];
      if (!e.bound && e.cachedRow != row_) readWithGetData(j);
    }
  }
  Column& c = columns_[static_cast<size_t>(index)];
  Variant v;
  switch (c.transfer) {
    case Transfer::Text: {
      std::optional<std::u16string> t = readText(index);
      v = t ? textValue(c, std::move(*t)) : Variant(Null);
      break;
    }
    case Transfer::Binary: {
      std::optional<std::vector<uint8_t>> b = readBytes(index);
      v = b ? binaryValue(*b) : Variant(Null);
      break;
    }
    default: v = readFixed(index); break;
  }
  c.cached = std::move(v);
  c.cachedRow = row_;
  return c.cached;
}

Variant OdbcStatement::readFixed(int index) {
  Column& c = columns_[static_cast<size_t>(index)];
  SQLSMALLINT cType = SQL_C_SLONG;
  SQLLEN length = 0;
  switch (c.transfer) {
    case Transfer::Long: cType = SQL_C_SLONG; length = sizeof c.read.i32; break;
    case Transfer::BigInt: cType = SQL_C_SBIGINT; length = sizeof c.read.i64; break;
    case Transfer::Double: cType = SQL_C_DOUBLE; length = sizeof c.read.f64; break;
    case Transfer::Date: cType = SQL_C_TYPE_DATE; length = sizeof c.read.date; break;
    case Transfer::Time: cType = SQL_C_TYPE_TIME; length = sizeof c.read.time; break;
    case Transfer::Timestamp: cType = SQL_C_TYPE_TIMESTAMP; length = sizeof c.read.ts; break;
    case Transfer::Text:
    case Transfer::Binary: break;  // read by readText / readBytes
  }
  positionForGetData();
  SQLRETURN rc = SQLGetData(h(), static_cast<SQLUSMALLINT>(index + 1), cType, &c.read, length, &c.readIndicator);
  if (!succeeded(rc)) fail(u"the driver failed to read a value");
  if (c.readIndicator == SQL_NULL_DATA) return Variant(Null);
  return fixedValue(c, c.read);
}

std::optional<std::u16string> OdbcStatement::readText(int index) {
  positionForGetData();
  const auto col = static_cast<SQLUSMALLINT>(index + 1);
  std::u16string out;
  std::u16string buf(kChunkUnits + 1, u'\0');
  for (bool first = true;; first = false) {
    SQLLEN ind = 0;
    SQLRETURN rc = SQLGetData(h(), col, SQL_C_WCHAR, wide(buf.data()),
                              static_cast<SQLLEN>(buf.size() * sizeof(char16_t)), &ind);
    if (rc == SQL_NO_DATA) break;  // all of it read
    if (!succeeded(rc)) fail(u"the driver failed to read a text value");
    if (ind == SQL_NULL_DATA) {
      if (first) return std::nullopt;
      break;
    }
    const size_t room = buf.size() - 1;
    if (ind != SQL_NO_TOTAL && ind >= 0 && static_cast<size_t>(ind) / sizeof(char16_t) <= room) {
      out.append(buf.data(), static_cast<size_t>(ind) / sizeof(char16_t));
      break;
    }
    out.append(buf.data(), room);
    if (ind != SQL_NO_TOTAL && ind >= 0) {
      // The length of the rest is known: read it in one piece.
      const size_t rest = static_cast<size_t>(ind) / sizeof(char16_t) - room;
      if (rest + 1 > buf.size()) buf.assign(rest + 1, u'\0');
    }
  }
  return out;
}

std::optional<std::vector<uint8_t>> OdbcStatement::readBytes(int index) {
  positionForGetData();
  const auto col = static_cast<SQLUSMALLINT>(index + 1);
  std::vector<uint8_t> out;
  std::vector<uint8_t> buf(kChunkUnits * sizeof(char16_t));
  for (bool first = true;; first = false) {
    SQLLEN ind = 0;
    SQLRETURN rc = SQLGetData(h(), col, SQL_C_BINARY, buf.data(), static_cast<SQLLEN>(buf.size()), &ind);
    if (rc == SQL_NO_DATA) break;
    if (!succeeded(rc)) fail(u"the driver failed to read a binary value");
    if (ind == SQL_NULL_DATA) {
      if (first) return std::nullopt;
      break;
    }
    if (ind != SQL_NO_TOTAL && ind >= 0 && static_cast<size_t>(ind) <= buf.size()) {
      out.insert(out.end(), buf.begin(), buf.begin() + ind);
      break;
    }
    out.insert(out.end(), buf.begin(), buf.end());
    if (ind != SQL_NO_TOTAL && ind >= 0) {
      const size_t rest = static_cast<size_t>(ind) - buf.size();
      if (rest > buf.size()) buf.assign(rest, 0);
    }
  }
  return out;
}

Variant OdbcStatement::fixedValue(const Column& c, const Fixed& f) const {
  switch (c.transfer) {
    case Transfer::Long: return integerValue(c.info.kind, f.i32);
    case Transfer::BigInt: return integerValue(c.info.kind, f.i64);
    case Transfer::Double: return floatValue(c.info.kind, f.f64);
    case Transfer::Date: return dateValue(f.date.year, f.date.month, f.date.day);
    case Transfer::Time: return dateValue(1899, 12, 30, f.time.hour, f.time.minute, f.time.second);
    case Transfer::Timestamp:
      return dateValue(f.ts.year, f.ts.month, f.ts.day, f.ts.hour, f.ts.minute, f.ts.second);
    case Transfer::Text:
    case Transfer::Binary: break;
  }
  return Variant(Null);  // not reached: text and bytes have their own readers
}

Variant OdbcStatement::textValue(const Column& c, std::u16string text) const {
  if (c.info.kind == ColumnKind::Decimal && session_->family == DriverFamily::Sqlite && c.info.scale > 0)
    return sqliteDecimalTextValue(std::move(text), c.info.scale);
  if (c.info.kind == ColumnKind::Decimal) return decimalValue(std::move(text));
  if (isDateKind(c.info.kind)) return dateTextValue(std::move(text));
  return Variant(std::move(text));
}

}  // namespace vorn::rdo::odbc
