// The columns of an ODBC result: their description, their buffers, and how
// a value of the current row becomes a Variant (through values.h, the one
// mapping of every backend).
#include <algorithm>
#include <limits>

#include "platform/rdo/odbc/odbc_statement.h"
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
  }
  bindColumns();
}

void OdbcStatement::bindColumns() {
  const Session& s = *session_;
  const bool rereadable = s.getDataBound && s.getDataAnyColumn;
  bool bindable = true;  // without SQL_GD_ANY_COLUMN only the columns before the first unbound one bind
  for (size_t i = 0; i < columns_.size(); ++i) {
    Column& c = columns_[i];
    const auto declared = static_cast<size_t>(std::max(c.info.size, 0));
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLPOINTER target = nullptr;
    SQLLEN length = 0;
    switch (c.transfer) {
      case Transfer::Long: cType = SQL_C_SLONG; target = &c.fixed.i32; length = sizeof c.fixed.i32; break;
      case Transfer::BigInt: cType = SQL_C_SBIGINT; target = &c.fixed.i64; length = sizeof c.fixed.i64; break;
      case Transfer::Double: cType = SQL_C_DOUBLE; target = &c.fixed.f64; length = sizeof c.fixed.f64; break;
      case Transfer::Date: cType = SQL_C_TYPE_DATE; target = &c.fixed.date; length = sizeof c.fixed.date; break;
      case Transfer::Time: cType = SQL_C_TYPE_TIME; target = &c.fixed.time; length = sizeof c.fixed.time; break;
      case Transfer::Timestamp:
        cType = SQL_C_TYPE_TIMESTAMP;
        target = &c.fixed.ts;
        length = sizeof c.fixed.ts;
        break;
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
          c.digits.assign(units + 1, '\0');
          cType = SQL_C_CHAR;
          target = c.digits.data();
          length = static_cast<SQLLEN>(c.digits.size());
          break;
        }
        c.text.assign(units + 1, u'\0');
        target = c.text.data();
        length = static_cast<SQLLEN>(c.text.size() * sizeof(char16_t));
        break;
      }
      case Transfer::Binary: {
        size_t bytes = rereadable ? kBinaryBytes : 0;
        if (bytes == 0) break;
        c.bytes.assign(bytes, 0);
        cType = SQL_C_BINARY;
        target = c.bytes.data();
        length = static_cast<SQLLEN>(c.bytes.size());
        break;
      }
    }
    if (!target || !bindable) {
      if (!s.getDataAnyColumn) bindable = false;
      continue;
    }
    if (!succeeded(SQLBindCol(h(), static_cast<SQLUSMALLINT>(i + 1), cType, target, length, &c.indicator)))
      fail(u"the driver refuses to bind a column of the result");
    c.bound = true;
  }
}

Variant OdbcStatement::value(int index) {
  column(index);  // fails for a column that does not exist
  if (!onRow_) throw AutomationError(kNoCurrentRow, u"no current row");
  Column& c = columns_[static_cast<size_t>(index)];
  if (c.cachedRow == row_) return c.cached;
  if (!c.bound) return readWithGetData(index);

  const bool rereadable = session_->getDataBound && session_->getDataAnyColumn;
  auto keep = [&](Variant v) {
    c.cached = std::move(v);
    c.cachedRow = row_;
    return c.cached;
  };
  if (c.indicator == SQL_NULL_DATA) {
    // The SQLite drivers hand out text they cannot read as a date as NULL;
    // its text is then the value, as the native backend gives it.
    if (session_->family == DriverFamily::Sqlite && isDateKind(c.info.kind) && rereadable) {
      std::optional<std::u16string> t = readText(index);
      return keep(t ? textValue(c, std::move(*t)) : Variant(Null));
    }
    return Variant(Null);
  }
  switch (c.transfer) {
    case Transfer::Text: {
      if (!c.digits.empty() && c.indicator >= 0 && static_cast<size_t>(c.indicator) < c.digits.size())
        return textValue(c, std::u16string(c.digits.data(), c.digits.data() + c.indicator));
      if (!c.digits.empty()) {
        if (!rereadable)
          session_->failWith("22001", u"the value of column \"" + c.info.name +
                                          u"\" is longer than the driver declares it and cannot be read whole");
        std::optional<std::u16string> t = readText(index);
        return keep(t ? textValue(c, std::move(*t)) : Variant(Null));
      }
      const size_t capacity = c.text.size() - 1;
      if (c.indicator != SQL_NO_TOTAL && c.indicator >= 0 &&
          static_cast<size_t>(c.indicator) / sizeof(char16_t) <= capacity)
        return textValue(c, std::u16string(c.text.data(), static_cast<size_t>(c.indicator) / sizeof(char16_t)));
      if (!rereadable)
        session_->failWith("22001", u"the value of column \"" + c.info.name +
                                        u"\" is longer than the driver declares it and cannot be read whole");
      std::optional<std::u16string> t = readText(index);
      return keep(t ? textValue(c, std::move(*t)) : Variant(Null));
    }
    case Transfer::Binary: {
      if (c.indicator != SQL_NO_TOTAL && c.indicator >= 0 && static_cast<size_t>(c.indicator) <= c.bytes.size())
        return binaryValue(std::span<const uint8_t>(c.bytes.data(), static_cast<size_t>(c.indicator)));
      std::optional<std::vector<uint8_t>> b = readBytes(index);
      return keep(b ? binaryValue(*b) : Variant(Null));
    }
    default: return fixedValue(c);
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
    case Transfer::Long: cType = SQL_C_SLONG; length = sizeof c.fixed.i32; break;
    case Transfer::BigInt: cType = SQL_C_SBIGINT; length = sizeof c.fixed.i64; break;
    case Transfer::Double: cType = SQL_C_DOUBLE; length = sizeof c.fixed.f64; break;
    case Transfer::Date: cType = SQL_C_TYPE_DATE; length = sizeof c.fixed.date; break;
    case Transfer::Time: cType = SQL_C_TYPE_TIME; length = sizeof c.fixed.time; break;
    case Transfer::Timestamp: cType = SQL_C_TYPE_TIMESTAMP; length = sizeof c.fixed.ts; break;
    case Transfer::Text:
    case Transfer::Binary: break;  // read by readText / readBytes
  }
  SQLRETURN rc = SQLGetData(h(), static_cast<SQLUSMALLINT>(index + 1), cType, &c.fixed, length, &c.indicator);
  if (!succeeded(rc)) fail(u"the driver failed to read a value");
  if (c.indicator == SQL_NULL_DATA) return Variant(Null);
  return fixedValue(c);
}

std::optional<std::u16string> OdbcStatement::readText(int index) {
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

Variant OdbcStatement::fixedValue(const Column& c) const {
  const auto& f = c.fixed;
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
  if (c.info.kind == ColumnKind::Decimal) return decimalValue(std::move(text));
  if (isDateKind(c.info.kind)) return dateTextValue(std::move(text));
  return Variant(std::move(text));
}

}  // namespace vorn::rdo::odbc
