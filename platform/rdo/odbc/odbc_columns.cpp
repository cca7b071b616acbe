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

  size_t rows = rowsetRowsFor(rowBytes);
  rowset_ = Rowset{};
  rowset_.status.assign(rows, SQL_ROW_SUCCESS);
  // Column-wise binding, the rows fetched and their status; a driver that
  // refuses any of it fetches one row at a time.
  if (rows > 1 &&
      !(succeeded(SQLSetStmtAttrW(h(), SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0)) &&
        succeeded(SQLSetStmtAttrW(h(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0)) &&
        succeeded(SQLSetStmtAttrW(h(), SQL_ATTR_ROWS_FETCHED_PTR, &rowset_.fetched, 0)) &&
        succeeded(SQLSetStmtAttrW(h(), SQL_ATTR_ROW_STATUS_PTR, rowset_.status.data(), 0))))
    rows = 1;
  if (rows == 1) {
    // (Also after a rowset of an earlier execution: the driver keeps no pointer of ours.)
    SQLSetStmtAttrW(h(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN{1}), 0);
    SQLSetStmtAttrW(h(), SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    SQLSetStmtAttrW(h(), SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
    rowset_.status.assign(1, SQL_ROW_SUCCESS);
  }
  rowset_.capacity = rows;
  for (size_t i = 0; i < columns_.size(); ++i) {
    Column& c = columns_[i];
    const Binding& b = plan[i];
    c.bound = false;
    if (b.cType == 0) continue;
    c.width = b.width;
    c.indicators.assign(rows, 0);
    SQLPOINTER target = nullptr;
    switch (b.cType) {
      case SQL_C_CHAR:
        c.chars.assign(b.width * rows, '\0');
        target = c.chars.data();
        break;
      case SQL_C_WCHAR:
        c.text.assign(b.width * rows, u'\0');
        target = c.text.data();
        break;
      case SQL_C_BINARY:
        c.bytes.assign(b.width * rows, 0);
        target = c.bytes.data();
        break;
      default:
        c.fixed.assign(b.width * rows, 0);
        target = c.fixed.data();
        break;
    }
    if (!succeeded(SQLBindCol(h(), static_cast<SQLUSMALLINT>(i + 1), b.cType, target, static_cast<SQLLEN>(b.bytes),
                              c.indicators.data())))
      fail(u"the driver refuses to bind a column of the result");
    c.bound = true;
    if (c.asChars)
      c.fast = c.transfer == Transfer::Text ? Column::Fast::Utf8Text : Column::Fast::Chars;
    else if (b.cType == SQL_C_CHAR && c.transfer == Transfer::Text && c.info.kind == ColumnKind::Decimal &&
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
// date, a time or both as the native backend reads them (isoDateOf:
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
      if (std::optional<Date> d = isoDateOf(t)) return Variant(*d);
      return Variant();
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
    const SQLLEN n = c.fast != Column::Fast::None ? c.indicators[r] : -1;
    if (n >= 0 && static_cast<size_t>(n) < c.width && c.cachedRow != row_) {
      const char* p = c.chars.data() + r * c.width;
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

// UTF-8 text that fits its buffer, decoded on the stack and made once, at
// its size, in the Variant; text that is not well-formed the general way.
[[gnu::hot]] Variant OdbcStatement::utf8TextValue(int index, std::string_view whole) {
  char16_t units[256];
  if (whole.size() <= std::size(units))
    if (const char16_t* end =
            decodeUtf16OfWellFormed(reinterpret_cast<const unsigned char*>(whole.data()), whole.size(), units))
      return Variant(std::u16string_view(units, static_cast<size_t>(end - units)));
  return generalValue(index);
}

// Every value, the odd ones included: Null, values longer than their
// buffer, text that is not well-formed, values kept for the row.
Variant OdbcStatement::generalValue(int index) {
  if (static_cast<size_t>(index) >= columns_.size()) column(index);  // fails: no such column
  if (!onRow_) throw AutomationError(kNoCurrentRow, u"no current row");
  Column& c = columns_[static_cast<size_t>(index)];
  if (c.cachedRow == row_) return c.cached;
  if (!c.bound) return readWithGetData(index);

  auto keep = [&](Variant v) {
    c.cached = std::move(v);
    c.cachedRow = row_;
    return c.cached;
  };
  const size_t r = rowset_.at;
  const SQLLEN indicator = c.indicators[r];
  if (c.asChars) {
    if (indicator == SQL_NULL_DATA) return Variant(Null);
    const bool whole = indicator >= 0 && static_cast<size_t>(indicator) < c.width;
    const char* p = c.chars.data() + r * c.width;
    if (c.transfer == Transfer::Text) {
      std::u16string text;
      if (whole && utf16OfWellFormed(reinterpret_cast<const unsigned char*>(p), static_cast<size_t>(indicator), text))
        return Variant(std::move(text));
      std::optional<std::u16string> t = readText(index);
      return keep(t ? Variant(std::move(*t)) : Variant(Null));
    }
    return charsOrTypedValue(index, whole ? std::string_view(p, static_cast<size_t>(indicator)) : std::string_view());
  }
  if (indicator == SQL_NULL_DATA) {
    // The SQLite drivers hand out text they cannot read as a date as NULL;
    // its text is then the value, as the native backend gives it.
    if (session_->family == DriverFamily::Sqlite && isDateKind(c.info.kind) && session_->rereadsBound()) {
      std::optional<std::u16string> t = readText(index);
      return keep(t ? textValue(c, std::move(*t)) : Variant(Null));
    }
    return Variant(Null);
  }
  auto tooLong = [&]() -> Variant {
    if (!session_->rereadsBound())
      session_->failWith("22001", u"the value of column \"" + c.info.name +
                                      u"\" is longer than the driver declares it and cannot be read whole");
    std::optional<std::u16string> t = readText(index);
    return keep(t ? textValue(c, std::move(*t)) : Variant(Null));
  };
  switch (c.transfer) {
    case Transfer::Text: {
      if (!c.chars.empty()) {
        if (indicator >= 0 && static_cast<size_t>(indicator) < c.width) {
          const char* p = c.chars.data() + r * c.width;
          if (c.fast == Column::Fast::SqliteDecimal)
            return sqliteDecimalCharsValue(std::string_view(p, static_cast<size_t>(indicator)), c.info.scale);
          return textValue(c, std::u16string(p, p + indicator));
        }
        return tooLong();
      }
      if (indicator != SQL_NO_TOTAL && indicator >= 0 && static_cast<size_t>(indicator) / sizeof(char16_t) < c.width) {
        const char16_t* p = c.text.data() + r * c.width;
        return textValue(c, std::u16string(p, static_cast<size_t>(indicator) / sizeof(char16_t)));
      }
      return tooLong();
    }
    case Transfer::Binary: {
      if (indicator != SQL_NO_TOTAL && indicator >= 0 && static_cast<size_t>(indicator) <= c.width)
        return binaryValue(std::span<const uint8_t>(c.bytes.data() + r * c.width, static_cast<size_t>(indicator)));
      std::optional<std::vector<uint8_t>> b = readBytes(index);
      return keep(b ? binaryValue(*b) : Variant(Null));
    }
    default: {
      Fixed f{};
      std::memcpy(&f, c.fixed.data() + r * c.width, c.width);
      return fixedValue(c, f);
    }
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
