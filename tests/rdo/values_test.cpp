// The value mapping both backends share: database values to Variants,
// declared type names to column kinds, Variants to parameters.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/rdo/values.h"
#include "support/error_of.h"
#include "support/fake_object.h"
#include "vorn/automation/safearray.h"
#include "vorn/automation/ustring.h"

namespace vorn::rdo {
namespace {

using vorn::testing::errorOf;
using K = ColumnKind;

// Calls the mapping functions directly, without a database, and compares what they return with
// expected values. Tables of cases run through a loop that prints the failing case, with date()
// building the expected Dates and same() showing both sides of a mismatch. Scaled decimals are
// also compared with std::to_chars over a long generated sequence, which is the same on every run.
// The last test goes the other way, from Variants to the parameters a statement binds.
Variant date(int y, int m, int d, int h = 0, int n = 0, int s = 0) { return Variant(makeDate({y, m, d, h, n, s})); }

::testing::AssertionResult same(const Variant& actual, const Variant& expected) {
  if (actual.sameAs(expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << actual.debugString() << ", expected " << expected.debugString();
}

// The column kind picks the type and the size of the value may change it. 40000 does not fit 16
// bits, so a SmallInt column yields a 32-bit integer. A BigInt yields a 32-bit integer up to
// 2147483647 and text from 2147483648 on. Decimal and Text columns give text even for small
// integers.
TEST(ValueMapping, IntegersBySizeAndColumnKind) {
  struct Case {
    ColumnKind kind;
    int64_t value;
    Variant expected;
  };
  // The braced types matter: int16_t{-32768} and int32_t{7} make Variants of different types, so
  // the cases pin the type as well as the number.
  const Case cases[] = {
      {K::SmallInt, -32768, int16_t{-32768}},
      {K::SmallInt, 40000, int32_t{40000}},  // a SQLite SMALLINT column keeps what it is given
      {K::Integer, 7, int32_t{7}},
      {K::Dynamic, 7, int32_t{7}},
      {K::BigInt, 2147483647, int32_t{2147483647}},
      {K::BigInt, 2147483648, u"2147483648"},
      {K::BigInt, std::numeric_limits<int64_t>::min(), u"-9223372036854775808"},
      {K::BigInt, 9007199254740993, u"9007199254740993"},  // exact, where a double would round
      {K::Boolean, 1, vTrue},
      {K::Boolean, 0, vFalse},
      {K::Decimal, 100, u"100"},
      {K::Double, 3, 3.0},
      {K::Real, 3, 3.0f},
      {K::Text, -5, u"-5"},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(same(integerValue(c.kind, c.value), c.expected)) << static_cast<int>(c.kind) << " " << c.value;
}

// A Decimal becomes the shortest plain digits that read back as the same double: 0.07 gives
// "0.07", although 7 / 100 has no exact binary form. Negative zero loses its sign. Real narrows to
// single precision only where the value fits, so 1e300 stays a double.
TEST(ValueMapping, FloatsAndTheShortestDecimalText) {
  struct Case {
    ColumnKind kind;
    double value;
    Variant expected;
  };
  const Case cases[] = {
      {K::Decimal, 12.5, u"12.5"},
      {K::Decimal, 100.0, u"100"},
      {K::Decimal, 0.1, u"0.1"},
      {K::Decimal, 1234.56, u"1234.56"},
      {K::Decimal, -0.01, u"-0.01"},
      {K::Decimal, -0.0, u"0"},
      {K::Decimal, 1e20, u"100000000000000000000"},  // plain digits, never an exponent
      {K::Decimal, 0.000123, u"0.000123"},
      {K::Decimal, 0.07, u"0.07"},                      // 7 / 100 is not exact in binary
      {K::Decimal, 123456789012.34, u"123456789012.34"},
      {K::Decimal, 0.30000000000000004, u"0.30000000000000004"},  // no few-decimal text reads back as it
      {K::Decimal, 1e-7, u"0.0000001"},
      {K::Decimal, 999999999999999.9, u"999999999999999.9"},  // beyond the few-decimal path
      {K::Double, 0.1, 0.1},
      {K::Dynamic, 2.5, 2.5},
      {K::Integer, 1.5, 1.5},  // a float in an integer column is not cut off
      {K::Real, 1.5, 1.5f},
      {K::Real, 1e300, 1e300},  // too large for a single: kept whole
      {K::Boolean, 0.0, vFalse},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(same(floatValue(c.kind, c.value), c.expected)) << static_cast<int>(c.kind) << " " << c.value;
}

TEST(ValueMapping, DateTextAsDatabasesWriteIt) {
  struct Case {
    std::u16string_view text;
    Variant expected;
  };
  // The accepted forms are strict: two-digit months and days, hours below 24, a day that exists,
  // and digits after a decimal point. Whatever fails comes back unchanged, so no stored text is
  // lost.
  const Case cases[] = {
      {u"2024-01-05", date(2024, 1, 5)},
      {u"2024-01-05 13:45:00", date(2024, 1, 5, 13, 45)},
      {u"2024-01-05T13:45:07", date(2024, 1, 5, 13, 45, 7)},
      {u"2024-01-05 13:45:07.999", date(2024, 1, 5, 13, 45, 7)},  // fractions dropped, not rounded
      {u"2024-01-05 13:45", date(2024, 1, 5, 13, 45)},
      {u"13:45:00", date(1899, 12, 30, 13, 45)},  // a time alone: the time of day zero
      {u"2024-02-29", date(2024, 2, 29)},
      // Not a date: the text as it was.
      {u"2023-02-29", u"2023-02-29"},
      {u"2024-1-5", u"2024-1-5"},
      {u"2024-01-05 24:00:00", u"2024-01-05 24:00:00"},
      {u"2024-01-05 13:45:00+09:00", u"2024-01-05 13:45:00+09:00"},  // a zone is not silently dropped
      {u"2024-01-05 13:45:00.", u"2024-01-05 13:45:00."},
      {u"0099-01-01", u"0099-01-01"},
      {u"yesterday", u"yesterday"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(same(dateTextValue(std::u16string(c.text)), c.expected)) << toUtf8(c.text);
    // The same text as a driver's 8-bit bytes: a Date, or none when it stays text.
    Variant d = isoDateValue(toUtf8(c.text));
    EXPECT_TRUE(d.isDate() ? same(d, c.expected) : d.isEmpty() && c.expected.isString()) << toUtf8(c.text);
  }
  // A letter among the digits, slashes as separators and a month of 13 each give Empty rather than
  // an error.
  for (const char* text : {"2024-01-0x", "2024/01/05", "2024-13-05"}) EXPECT_TRUE(isoDateValue(text).isEmpty()) << text;
}

// A scaled decimal has exactly the digits of the general fixed-point
// conversion of the double, also where a quicker way is taken.
TEST(ValueMapping, ScaledDecimalsHaveTheDigitsOfTheFixedConversion) {
  // The reference result: the exact binary value rounded to the given scale. Comparing with 0 also
  // catches -0.0, which then prints as "0.00", while -0.001 is not zero and keeps its sign as
  // "-0.00".
  auto fixed = [](double v, int scale) {
    // The largest double has 309 digits before the point. With a sign, the point and at most 8
    // decimals it still fits.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v == 0 ? 0.0 : v, std::chars_format::fixed, scale);
    return fromUtf8(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
  };
  struct Case {
    double value;
    int scale;
    std::u16string_view text;
  };
  // Rounding follows the binary value, not the decimal literal. 0.125 is exact, a true tie, and
  // goes to the even digit: "0.12". 2.675 is stored slightly below and gives "2.67", 0.005
  // slightly above and gives "0.01". Near 90071992547409.99 neighbouring doubles are 1/64 apart,
  // and the nearest one ends in .984375, hence ".98".
  const Case cases[] = {
      {1234.5, 2, u"1234.50"},   {1047.29, 2, u"1047.29"}, {0.07, 2, u"0.07"},      {-0.25, 2, u"-0.25"},
      {0.0, 2, u"0.00"},         {-0.0, 2, u"0.00"},       {-0.001, 2, u"-0.00"},   {0.125, 2, u"0.12"},  // a tie
      {2.675, 2, u"2.67"},       {0.005, 2, u"0.01"},      {12.0, 0, u"12"},        {-7.5, 0, u"-8"},
      {1e-6, 6, u"0.000001"},    {1e20, 2, u"100000000000000000000.00"},            {123.456, 7, u"123.4560000"},
      {9007199254740.99, 2, u"9007199254740.99"},          {90071992547409.99, 2, u"90071992547409.98"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(same(scaledDecimalValue(c.value, c.scale), Variant(c.text))) << c.value << " " << c.scale;
    // The reference is held to the same written texts, so the generated comparison below rests on
    // a checked conversion.
    EXPECT_EQ(fixed(c.value, c.scale), c.text) << c.value << " " << c.scale;
  }
  // Prices, amounts and tiny or large values of every scale up to 8.
  uint64_t state = 88172645463325252u;
  // A xorshift generator with a fixed start, so a failing value turns up again on the next run.
  // The state must never be zero, because zero would only produce zeros.
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int i = 0; i < 200000; ++i) {
    int scale = static_cast<int>(next() % 9);
    // Powers of ten from -12 to 23.
    double magnitude = std::pow(10.0, static_cast<double>(next() % 36) - 12);
    // Gives -1000 to 1000 in steps of 0.001, times the magnitude. The cast to a signed type comes
    // before the subtraction, which would otherwise wrap around for small remainders.
    double v = static_cast<double>(static_cast<int64_t>(next() % 2000001) - 1000000) / 1000 * magnitude;
    // Every third value is one that the scale can express, as prices are: 104729 at scale 2
    // becomes 1047.29.
    if (i % 3 == 0) v = static_cast<double>(static_cast<int64_t>(next() % 100000000)) / std::pow(10.0, scale);
    // Puts a 5 just behind the last kept digit: 12.5 at scale 2 becomes 0.125. Only some of these
    // are exact ties in binary, the others lie slightly to one side. For multiples of 21 this
    // replaces the value set above.
    if (i % 7 == 0) v = (static_cast<double>(next() % 1000000) + 0.5) / std::pow(10.0, scale);  // ties
    Variant got = scaledDecimalValue(v, scale);
    // Must hold before the string is dereferenced below. ASSERT also ends the loop at the first
    // bad value instead of reporting thousands.
    ASSERT_TRUE(got.isString()) << v;
    ASSERT_EQ(*got.stringIf(), fixed(v, scale)) << v << " " << scale;
  }
}

// Parts that form no valid date are written out as text. The time is included even when the caller
// left it out, so February 30 becomes "2024-02-30 00:00:00".
TEST(ValueMapping, DatePartsNoDateCanHoldStayText) {
  EXPECT_TRUE(same(dateValue(2024, 1, 5, 13, 45, 30), date(2024, 1, 5, 13, 45, 30)));
  EXPECT_TRUE(same(dateValue(0, 0, 0), u"0000-00-00 00:00:00"));
  EXPECT_TRUE(same(dateValue(2024, 2, 30), u"2024-02-30 00:00:00"));
}

TEST(ValueMapping, BytesBecomeAByteArray) {
  const uint8_t bytes[] = {0, 1, 0xff};
  Variant v = binaryValue(bytes);
  ASSERT_TRUE(v.isArray());
  EXPECT_EQ(v.array().elemType(), VarType::UI1);
  auto data = v.array().byteData();
  EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.end()), (std::vector<uint8_t>{0, 1, 0xff}));
  // No bytes give an empty array, not Null.
  EXPECT_EQ(binaryValue({}).array().size(), 0u);
}

// Names match in any case and with spaces around the numbers. SMALLINT, tinyint and BIGINT also
// contain INT, so they must be recognised before the general rule that makes POINT an Integer. A
// length or precision in parentheses becomes the size, and a second number the scale. REAL maps to
// Double, not to the single-precision kind.
TEST(ValueMapping, DeclaredTypeNames) {
  struct Case {
    std::string_view declared;
    ColumnKind kind;
    int32_t size;
    int16_t scale;
  };
  const Case cases[] = {
      {"INTEGER", K::Integer, 10, 0},
      {"int", K::Integer, 10, 0},
      {"SMALLINT", K::SmallInt, 5, 0},
      {"tinyint", K::SmallInt, 5, 0},
      {"BIGINT", K::BigInt, 19, 0},
      {"UNSIGNED BIG INT", K::BigInt, 19, 0},
      {"POINT", K::Integer, 10, 0},  // the affinity rule: any name holding INT
      {"VARCHAR(20)", K::Text, 20, 0},
      {"character varying ( 30 )", K::Text, 30, 0},
      {"NCHAR(3)", K::Text, 3, 0},
      {"VARCHAR", K::Text, 0, 0},
      {"TEXT", K::LongText, 0, 0},
      {"CLOB", K::LongText, 0, 0},
      {"REAL", K::Double, 15, 0},
      {"FLOAT", K::Double, 15, 0},
      {"DOUBLE PRECISION", K::Double, 15, 0},
      {"NUMERIC(12,2)", K::Decimal, 12, 2},
      {"decimal( 10 , 3 )", K::Decimal, 10, 3},
      {"NUMERIC(8)", K::Decimal, 8, 0},
      {"NUMBER", K::Decimal, 0, 0},
      {"DATE", K::Date, 10, 0},
      {"TIME", K::Time, 8, 0},
      {"DATETIME", K::Timestamp, 19, 0},
      {"TIMESTAMP", K::Timestamp, 19, 0},
      {"BOOLEAN", K::Boolean, 1, 0},
      {"BLOB", K::Binary, 0, 0},
      {"VARBINARY(16)", K::Binary, 16, 0},
      {"", K::Dynamic, 0, 0},
      {"  ", K::Dynamic, 0, 0},
      {"MONEY", K::Dynamic, 0, 0},  // no known name: each value maps by what it is
  };
  for (const Case& c : cases) {
    DeclaredType t = parseDeclaredType(c.declared);
    EXPECT_EQ(t.kind, c.kind) << c.declared;
    EXPECT_EQ(t.size, c.size) << c.declared;
    EXPECT_EQ(t.scale, c.scale) << c.declared;
    // The shorter function, which returns only the kind, has to agree with the full parse on every
    // name.
    EXPECT_EQ(kindOfDeclaredType(c.declared), c.kind) << c.declared;
  }
}

TEST(ValueMapping, ParametersOfVariants) {
  using PK = Parameter::Kind;
  struct Case {
    Variant value;
    PK kind;
    int64_t integer;
    double number;
    std::u16string_view text;
  };
  // Each row also fixes the fields its kind does not use, which stay 0 or empty. Booleans travel
  // in the integer field as 1 or 0. A date without a time still gets "00:00:00" in its text.
  const Case cases[] = {
      {Variant(), PK::Null, 0, 0, u""},
      {Variant(Null), PK::Null, 0, 0, u""},
      {int16_t{-5}, PK::Integer, -5, 0, u""},
      {int32_t{70000}, PK::Integer, 70000, 0, u""},
      {uint8_t{200}, PK::Integer, 200, 0, u""},
      {vTrue, PK::Boolean, 1, 0, u""},
      {vFalse, PK::Boolean, 0, 0, u""},
      {1.5f, PK::Double, 0, 1.5, u""},
      {0.1, PK::Double, 0, 0.1, u""},
      {u"", PK::Text, 0, 0, u""},
      {u"日本", PK::Text, 0, 0, u"日本"},
      {date(2024, 1, 5, 13, 45, 30), PK::Timestamp, 0, 0, u"2024-01-05 13:45:30"},
      {date(2024, 1, 5), PK::Timestamp, 0, 0, u"2024-01-05 00:00:00"},
  };
  for (const Case& c : cases) {
    Parameter p = parameterOf(c.value);
    EXPECT_EQ(p.kind, c.kind) << c.value.debugString();
    EXPECT_EQ(p.integer, c.integer) << c.value.debugString();
    EXPECT_EQ(p.number, c.number) << c.value.debugString();
    EXPECT_EQ(p.text, c.text) << c.value.debugString();
  }
  // A timestamp carries its separate parts besides the text.
  Parameter stamp = parameterOf(date(2024, 1, 5, 13, 45, 30));
  EXPECT_EQ(stamp.date.year, 2024);
  EXPECT_EQ(stamp.date.second, 30);

  Parameter bytes = parameterOf(Variant(SafeArray::bytes({1, 2, 3})));
  EXPECT_EQ(bytes.kind, PK::Bytes);
  EXPECT_EQ(bytes.bytes, (std::vector<uint8_t>{1, 2, 3}));
  // Only byte arrays can be bound; an array of strings is a type mismatch.
  EXPECT_EQ(errorOf([] { parameterOf(Variant(SafeArray::strings({u"a"}))); }), err::kTypeMismatch);
  // Missing is an error of its own, unlike Empty and Null, which both bind as Null.
  EXPECT_EQ(errorOf([] { parameterOf(Variant(Missing)); }), err::kArgumentNotOptional);

  // An object binds its default value.
  auto field = make<vorn::testing::Bag>(u"rdoColumn", u"Value");
  field->prop(u"Value", int32_t{42});
  // The object is resolved first and its value then mapped like a plain one, so 42 arrives as an
  // Integer.
  Parameter p = parameterOf(Variant(Ref<Dispatch>(field)));
  EXPECT_EQ(p.kind, PK::Integer);
  EXPECT_EQ(p.integer, 42);
}

}  // namespace
}  // namespace vorn::rdo
