// Number text and date text: what reads as a number, what reads as a date,
// and what each conversion refuses.
#include <gtest/gtest.h>

#include <optional>

#include "support/error_of.h"
#include "vorn/automation/datetime.h"
#include "vorn/automation/japanese_era.h"
#include "vorn/automation/ustring.h"
#include "vorn/automation/variant.h"

namespace vorn {
namespace {

using testing::errorOf;

// Expected dates go through makeDate, so a row compares the text reader with makeDate, not with a
// fixed serial. Left-out time parts are 0, which means midnight.
Date at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return makeDate({y, mo, d, h, mi, s}); }

struct DateCase {
  const char16_t* in;
  std::optional<Date> out;  // nullopt: not a date
};

template <size_t N>
void checkDates(const DateCase (&cases)[N]) {
  for (const DateCase& c : cases) {
    SCOPED_TRACE(toUtf8(c.in));
    std::optional<Date> got = parseDateText(c.in);
    // Both sides must agree on whether there is a date before either is dereferenced. On a
    // mismatch ASSERT_EQ returns from this helper, and the remaining rows of that table are
    // skipped.
    ASSERT_EQ(got.has_value(), c.out.has_value());
    if (got) {
      // Times are fractions of a day, such as 13:04:05 as 47045 / 86400, which binary cannot hold
      // exactly, so a few units in the last place are allowed.
      EXPECT_DOUBLE_EQ(got->serial, c.out->serial);
    }
  }
}

// A leading minus, a trailing minus and a pair of parentheses each negate, and two together are
// refused, as in (-12) and -12-. The currency sign comes before the digits, on either side of a
// leading minus or inside the parentheses, not in front of them. Blanks are accepted around the
// whole text but not inside it.
TEST(NumberText, SignsAroundTheNumberAndTheCurrencySign) {
  struct Case { const char16_t* in; std::optional<double> out; };
  const Case cases[] = {
      {u"(12)", -12},          {u"12-", -12},           {u" (1,234.5) ", -1234.5}, {u"1.5e2-", -150},
      {u"¥1,234", 1234},       {u"￥1,234", 1234},      {u"-¥1,234", -1234},       {u"¥-1,234", -1234},
      {u"(¥1,234)", -1234},    {u"¥1,234-", -1234},     {u"(0)", -0.0},
      {u"(-12)", std::nullopt}, {u"-12-", std::nullopt}, {u"(12", std::nullopt},   {u"12)", std::nullopt},
      {u"()", std::nullopt},   {u"12+", std::nullopt},   {u"¥", std::nullopt},      {u"12¥", std::nullopt},
      {u"¥(12)", std::nullopt}, {u"$12", std::nullopt},  {u"( 12)", std::nullopt},  {u"12 -", std::nullopt},
      {u"1e-999", 0},          {u"1e999", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.in));
    // Optionals compare by value and -0.0 == 0, so the (0) row holds for a zero of either sign.
    // Too small a magnitude becomes 0 (1e-999); too large a one gives no number (1e999).
    EXPECT_EQ(parseNumberText(c.in), c.out);
  }
}

TEST(NumberText, EveryConversionFromTextReadsTheSameForms) {
  EXPECT_EQ(Variant(u"(12)").toI2(), -12);
  EXPECT_EQ(Variant(u"12-").toI4(), -12);
  EXPECT_EQ(Variant(u"¥1,234").toR8(), 1234);
  EXPECT_EQ(Variant(u"￥1,234").toR4(), 1234.0f);
  EXPECT_TRUE(Variant(u"(1)").toBool());
  EXPECT_TRUE(Variant(int16_t{-12}) == Variant(u"(12)"));
  EXPECT_TRUE(Variant(1234.0) == Variant(u"¥1,234"));
  EXPECT_EQ(errorOf([] { Variant(u"(12").toR8(); }), err::kTypeMismatch);
}

TEST(NumberText, DigitsKeepEveryDigitOfTheText) {
  // The value is 0.digits times ten to the power of point, with outer zeros dropped: -0.00120 is
  // 0.12 x 10^-2 and 0012e3 is 0.12 x 10^5. Zero has no digits and point 0 but keeps its sign.
  struct Case { const char16_t* in; bool negative; const char* digits; long point; };
  const Case cases[] = {
      {u"123456789012345678", false, "123456789012345678", 18},
      {u"-0.00120", true, "12", -2},
      {u"(1,234.50)", true, "12345", 4},
      {u"0012e3", false, "12", 5},
      {u"-0", true, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.in));
    std::optional<NumberDigits> d = numberDigitsOfText(c.in);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->negative, c.negative);
    EXPECT_EQ(d->digits, c.digits);
    EXPECT_EQ(d->point, c.point);
  }
  EXPECT_FALSE(numberDigitsOfText(u"&H10"));
  EXPECT_FALSE(numberDigitsOfText(u"1e999"));
}

// Number text is not date text: a number converts to a date as a number,
// with the range check, and text only when it reads as a date.
TEST(DateText, OnlyDateTextConvertsToADate) {
  // Several of these read as numbers, yet none becomes a date by way of its number. The text 1e300
  // is therefore a type mismatch, where the number 1e300 below is an overflow.
  for (const char16_t* text : {u" 12 ", u"36925", u"1234.5", u"1e300", u"(12)", u"-1", u"&H10", u"2001"}) {
    SCOPED_TRACE(toUtf8(text));
    EXPECT_EQ(errorOf([&] { Variant(text).toDate(); }), err::kTypeMismatch);
  }
  EXPECT_EQ(Variant(36925.0).toDate().serial, at(2001, 2, 3).serial);
  EXPECT_EQ(Variant(int16_t{12}).toDate().serial, 12);
  EXPECT_EQ(errorOf([] { Variant(1e300).toDate(); }), err::kOverflow);
  EXPECT_EQ(errorOf([] { Variant(-1e7).toDate(); }), err::kOverflow);
  EXPECT_EQ(Variant(u"2001/02/03").toDate().serial, at(2001, 2, 3).serial);
}

TEST(DateText, JapaneseForms) {
  // A time alone is a bare fraction of a day. 午後 adds twelve hours except to 12 itself, so 午後12:00
  // is 0.5 and 午後0時30分 is 12.5 / 24, while 午前12:00 is 0. Once units are used the last one is
  // required: 2001年2月3 and 13時4 fail. 元 means year 1 after an era's name, not after its initial.
  const DateCase cases[] = {
      {u"2001年2月3日", at(2001, 2, 3)},
      {u"2001年02月03日 13時4分5秒", at(2001, 2, 3, 13, 4, 5)},
      {u"2001年2月3日13時4分", at(2001, 2, 3, 13, 4)},
      {u"2001年2月3日 13:04:05", at(2001, 2, 3, 13, 4, 5)},
      {u"01年2月3日", at(2001, 2, 3)},
      {u"13時4分5秒", Date{(13 * 3600 + 4 * 60 + 5) / 86400.0}},
      {u"13時", Date{13 / 24.0}},
      {u"午後1:04", Date{(13 * 60 + 4) / 1440.0}},
      {u"午前 11:30:15", Date{(11 * 3600 + 30 * 60 + 15) / 86400.0}},
      {u"1:04 午後", Date{(13 * 60 + 4) / 1440.0}},
      {u"午前12:00", Date{0}},
      {u"午後12:00", Date{0.5}},
      {u"午後0時30分", Date{12.5 / 24}},
      {u"2001/02/03 午後1:04:05", at(2001, 2, 3, 13, 4, 5)},
      {u"2001/02/03午後1:04", at(2001, 2, 3, 13, 4)},
      {u"2001年2月3日 午前9時", at(2001, 2, 3, 9)},
      {u"平成13年2月3日", at(2001, 2, 3)},
      {u"平13年2月3日", at(2001, 2, 3)},
      {u"H13.2.3", at(2001, 2, 3)},
      {u"h13/2/3", at(2001, 2, 3)},
      {u"R1.5.1", at(2019, 5, 1)},
      {u"令和元年5月1日", at(2019, 5, 1)},
      {u"昭和64年1月7日 午後11時59分59秒", at(1989, 1, 7, 23, 59, 59)},
      {u"平成31年5月1日", at(2019, 5, 1)},  // an era's years run on past its end
      {u"2001年2月30日", std::nullopt},
      {u"2001年2月", std::nullopt},
      {u"2001年2月3", std::nullopt},
      {u"午後13:00", std::nullopt},
      {u"午後", std::nullopt},
      {u"13時4", std::nullopt},
      {u"平成0年2月3日", std::nullopt},
      {u"平成1年1月7日", std::nullopt},  // before the era's first day
      {u"H元.5.1", std::nullopt},
      {u"X13.2.3", std::nullopt},
      {u"平成13年2月3日X", std::nullopt},
      {u"2001/02/0313:04", std::nullopt},
  };
  checkDates(cases);
}

// Each era from its first day to its last, by name and by initial; the day
// before an era's first day belongs to the era before.
TEST(DateText, EraBoundaries) {
  // Year n of an era is its first calendar year plus n - 1: 昭和64 is 1926 + 63 = 1989. The refused
  // rows give year 1 with the day before the era began.
  const DateCase cases[] = {
      {u"明治元年1月1日", at(1868, 1, 1)},   {u"M1.1.1", at(1868, 1, 1)},
      {u"明治45年7月29日", at(1912, 7, 29)}, {u"M45.7.29", at(1912, 7, 29)},
      {u"大正元年7月30日", at(1912, 7, 30)}, {u"T1.7.30", at(1912, 7, 30)},
      {u"大正15年12月24日", at(1926, 12, 24)}, {u"T15.12.24", at(1926, 12, 24)},
      {u"昭和元年12月25日", at(1926, 12, 25)}, {u"S1.12.25", at(1926, 12, 25)},
      {u"昭和64年1月7日", at(1989, 1, 7)},   {u"S64.1.7", at(1989, 1, 7)},
      {u"平成元年1月8日", at(1989, 1, 8)},   {u"H1.1.8", at(1989, 1, 8)},
      {u"平成31年4月30日", at(2019, 4, 30)}, {u"H31.4.30", at(2019, 4, 30)},
      {u"令和元年5月1日", at(2019, 5, 1)},   {u"R1.5.1", at(2019, 5, 1)},
      {u"令和1年5月1日", at(2019, 5, 1)},
      {u"明治1年1月1日", at(1868, 1, 1)},
      {u"大正1年7月29日", std::nullopt},     {u"昭和1年12月24日", std::nullopt},
      {u"平成1年1月7日", std::nullopt},      {u"令和1年4月30日", std::nullopt},
  };
  checkDates(cases);
  ASSERT_EQ(japaneseEras().size(), 5u);
  // Dates before 1868/1/1 have no era, which eraOf reports as a null pointer, while the latest era
  // has no end and still covers the year 9999.
  EXPECT_EQ(eraOf({1867, 12, 31}), nullptr);
  EXPECT_EQ(eraOf({1868, 1, 1})->name, u"明治");
  EXPECT_EQ(eraOf({9999, 12, 31})->name, u"令和");
}

}  // namespace
}  // namespace vorn
