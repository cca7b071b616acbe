// The one mapping between database values and Variants, and between column
// kinds and the type codes callers read, used by every backend.
//
//   integers      fit in 16 bits (SmallInt) -> I2, fit in 32 bits -> I4,
//                 larger -> their exact decimal text
//   Decimal       exact text of the number ("1234.50" as the database gives it)
//   Real / Double -> R4 / R8
//   Text          -> string (UTF-16)
//   Date, Time, Timestamp -> Date (text that is not a date stays text)
//   Boolean       -> Boolean (-1 / 0)
//   Binary        -> array of bytes
//   SQL NULL      -> Null
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <vector>

#include "platform/rdo/backend.h"
#include "vorn/automation/datetime.h"
#include "vorn/export/vornrdo.h"

namespace vorn::rdo {

VORNRDO_INTERNAL Variant integerValue(ColumnKind kind, int64_t v);
// A float from the database; a Decimal column gives its shortest exact text.
VORNRDO_INTERNAL Variant floatValue(ColumnKind kind, double v);
// A number stored in a column declared with a scale (numeric(12,2)) as the
// text a server's decimal type gives: exactly `scale` decimals ("4500.50").
VORNRDO_INTERNAL Variant scaledDecimalValue(double v, int scale);
VORNRDO_INTERNAL Variant scaledDecimalValue(int64_t v, int scale);
Variant decimalValue(std::u16string text);
// Parts that no Date can hold (a year before 100, a month 0) give the text
// "yyyy-mm-dd hh:mm:ss", so a row is never unreadable for one odd value.
VORNRDO_INTERNAL Variant dateValue(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// Date or timestamp text as databases write it ("2024-01-05", "2024-01-05 13:45:00",
// "2024-01-05T13:45:00.123", "13:45:00"); anything else stays the text it was.
VORNRDO_INTERNAL Variant dateTextValue(std::u16string text);
// The Date of 8-bit text (UTF-8 or ASCII, as a driver hands it out) in the
// forms dateTextValue reads; Empty when the text is no date, which then
// stays text. Nothing is allocated.
VORNRDO_INTERNAL Variant isoDateValue(std::string_view text);
VORNRDO_INTERNAL Variant binaryValue(std::span<const uint8_t> bytes);

// The text of what the functions above map a value to, appended without
// making the value (the direct reads of a CSV export): exactly what the
// mapped Variant's toStr() gives.
//   appendIntegerText         an integer of any kind but Boolean, Real and
//                             Double (integerValue's sized integer or text)
//   appendScaledDecimalText   scaledDecimalValue; false, nothing appended,
//                             for a double that is not finite (no text)
//   appendIsoDateText         the Date of a stored date alone
//                             ("2024-01-05" -> "2024/01/05"); false, nothing
//                             appended, for any other text
VORNRDO_INTERNAL void appendIntegerText(std::u16string& out, int64_t v);
VORNRDO_INTERNAL void appendScaledDecimalText(std::u16string& out, int64_t v, int scale);
VORNRDO_INTERNAL bool appendScaledDecimalText(std::u16string& out, double v, int scale);
VORNRDO_INTERNAL bool appendIsoDateText(std::u16string& out, std::string_view text);

// The kind of a declared column type name ("INTEGER", "varchar(20)",
// "NUMERIC(10,2)", "DATE", "TIMESTAMP"...), by the usual affinity rules.
VORNRDO_INTERNAL ColumnKind kindOfDeclaredType(std::string_view declared);
// The kind with the size and scale the declaration gives: the length of
// "VARCHAR(20)", precision and scale of "NUMERIC(10,2)", the usual precision
// of the fixed-size kinds (10 for INTEGER, 19 for a timestamp...).
struct DeclaredType {
  ColumnKind kind = ColumnKind::Dynamic;
  int32_t size = 0;
  int16_t scale = 0;
};
VORNRDO_INTERNAL DeclaredType parseDeclaredType(std::string_view declared);

// Type code of a column as an rdoColumn reports it (the ODBC SQL type
// numbering: rdTypeCHAR 1, NUMERIC 2, DECIMAL 3, INTEGER 4, SMALLINT 5,
// FLOAT 6, REAL 7, DOUBLE 8, DATE 9, TIME 10, TIMESTAMP 11, VARCHAR 12,
// LONGVARCHAR -1, VARBINARY -3, BIGINT -5, BIT -7).
int16_t rdoTypeCode(const ColumnInfo& c);
// Type code of the same column as a data control's Fields(i).Type reports
// it (131 numeric, 3 integer, 2 small integer, 20 big integer, 4 single,
// 5 double, 133 date, 134 time, 135 timestamp, 202 text, 203 long text,
// 11 Boolean, 204 binary).
int16_t fieldTypeCode(const ColumnInfo& c);

// A Variant as a statement parameter: what kind of value to bind.
struct Parameter {
  enum class Kind : uint8_t { Null, Integer, Boolean, Double, Text, Timestamp, Bytes } kind = Kind::Null;
  int64_t integer = 0;          // Integer; Boolean as 1 (true) or 0
  double number = 0;
  std::u16string text;          // Text; Timestamp as "yyyy-mm-dd hh:mm:ss"
  DateParts date;               // Timestamp
  std::vector<uint8_t> bytes;   // Bytes
};
// Empty and Null bind NULL; integers bind integers; Booleans bind as
// Booleans (SQL_BIT 1/0 on ODBC, the integers 1/0 on SQLite); floats bind doubles; strings bind text; dates bind timestamps; byte
// arrays bind bytes. Objects use their default value; other arrays fail with 13.
VORNRDO_INTERNAL Parameter parameterOf(const Variant& v);

// A date parameter as SQLite keeps dates (text), the same through the native
// backend and the SQLite ODBC drivers: a date alone "yyyy-mm-dd", a time of
// day alone (the date of day zero) "hh:mm:ss", both "yyyy-mm-dd hh:mm:ss",
// the forms SQLite's own date functions write and compare with.
std::u16string sqliteDateText(const Parameter& p);

// The text of a number that SQLite keeps in a column declared with a scale
// (numeric(12,2)), as the SQLite ODBC drivers hand it out ("1234.5",
// "1234", "1.0e+20"): the number with exactly `scale` decimals, as
// scaledDecimalValue writes it ("1234.50", "1234.00"), the way the native
// backend reads the same value. Text that is no number stays as it is.
VORNRDO_INTERNAL Variant sqliteDecimalTextValue(std::u16string text, int scale);
// The same from the driver's bytes (a column bound as SQL_C_CHAR).
VORNRDO_INTERNAL Variant sqliteDecimalCharsValue(std::string_view text, int scale);

}  // namespace vorn::rdo
