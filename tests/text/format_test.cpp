// Format: tables of (value, pattern, expected text) per placeholder group,
// the value kinds against the pattern kinds, bad patterns, and the cache.
#include "vorn/text/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "vorn/automation/datetime.h"
#include "vorn/automation/error.h"
#include "vorn/automation/safearray.h"
#include "vorn/automation/ustring.h"

namespace vorn::text {
namespace {

struct Case {
  Variant value;
  std::u16string pattern;
  std::u16string expected;
};

void checkTable(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::u16string got = Format(c.value, c.pattern);
    EXPECT_EQ(toUtf8(got), toUtf8(c.expected))
        << "value " << c.value.debugString() << " pattern \"" << toUtf8(c.pattern) << "\"";
  }
}

Date at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return makeDate({y, mo, d, h, mi, s}); }

TEST(FormatDate, ClockAndFilePatterns) {
  checkTable({
      {at(2026, 12, 22, 17, 5, 9), u"yyyy.mm.dd ddd hh:mm:ss", u"2026.12.22 火 17:05:09"},
      {at(2026, 1, 4, 0, 0, 0), u"yyyy.mm.dd ddd hh:mm:ss", u"2026.01.04 日 00:00:00"},
      {at(2026, 3, 7, 9, 8, 7), u"yyyymmdd_hhmmss_", u"20260307_090807_"},
      {at(2026, 3, 7, 9, 8, 7), u"yyyy.mm.dd", u"2026.03.07"},
      {at(2026, 3, 7, 9, 8, 7), u"hh:mm:ss", u"09:08:07"},
      {at(2026, 3, 7, 9, 8, 7), u"YYYY/MM/DD HH:NN", u"2026/03/07 09:08"},
  });
}

TEST(FormatDate, Placeholders) {
  const Date d = at(2026, 12, 22, 17, 5, 9);  // a Tuesday
  checkTable({
      {d, u"yy", u"26"},         {d, u"y", u"356"},         {d, u"q", u"4"},
      {d, u"m", u"12"},          {d, u"mmm", u"12"},        {d, u"mmmm", u"12月"},
      {at(2026, 2, 3), u"m/d", u"2/3"},
      {at(2026, 2, 3), u"mm/dd", u"02/03"},
      {at(2026, 2, 3), u"mmmm", u"2月"},
      {d, u"d", u"22"},          {d, u"ddd", u"火"},        {d, u"dddd", u"火曜日"},
      {d, u"aaa", u"火"},        {d, u"aaaa", u"火曜日"},
      {d, u"ddddd", u"2026/12/22"},
      {d, u"dddddd", u"2026年12月22日"},
      {d, u"w", u"3"},           {d, u"ww", u"52"},
      {at(2026, 1, 1), u"ww", u"1"},
      {at(2026, 1, 4), u"ww", u"2"},  // 2026-01-01 is a Thursday; the 4th a Sunday
      {d, u"h:n:s", u"17:5:9"},  {d, u"hh:nn:ss", u"17:05:09"},
      {d, u"ttttt", u"17:05:09"},
      {d, u"h:m", u"17:5"},      {d, u"m:ss", u"5:09"},      // minutes beside hours or seconds
      {d, u"c", u"2026/12/22 17:05:09"},
      {at(2026, 12, 22), u"c", u"2026/12/22"},
      {Date{0.75}, u"c", u"18:00:00"},
      {at(2026, 6, 30), u"yyyy\\年m\"月\"d日", u"2026年6月30日"},
  });
}

TEST(FormatDate, TwelveHourClock) {
  checkTable({
      {at(2026, 1, 1, 17, 5, 0), u"h:nn AM/PM", u"5:05 PM"},
      {at(2026, 1, 1, 0, 5, 0), u"hh:nn am/pm", u"12:05 am"},
      {at(2026, 1, 1, 12, 0, 0), u"h A/P", u"12 P"},
      {at(2026, 1, 1, 11, 0, 0), u"h a/p", u"11 a"},
      {at(2026, 1, 1, 13, 0, 0), u"AMPM h時", u"午後 1時"},
      {at(2026, 1, 1, 9, 0, 0), u"ampm h", u"午前 9"},
  });
}

TEST(FormatNamed, DateAndTimeNames) {
  const Date d = at(2026, 12, 22, 17, 5, 9);
  checkTable({
      {d, u"General Date", u"2026/12/22 17:05:09"},
      {d, u"long date", u"2026年12月22日"},
      {d, u"Medium Date", u"26-12-22"},
      {d, u"SHORT DATE", u"2026/12/22"},
      {d, u"Long Time", u"17:05:09"},
      {d, u"Medium Time", u"午後 05:05"},
      {d, u"Short Time", u"17:05"},
  });
}

TEST(FormatNumber, DigitsGroupingAndRounding) {
  checkTable({
      {1234.5, u"#,##0.00", u"1,234.50"},
      {1234567.891, u"#,##0.00", u"1,234,567.89"},
      {0.5, u"#,##0.00", u"0.50"},
      {999.999, u"#,##0.00", u"1,000.00"},
      {7, u"0000", u"0007"},
      {int32_t{123456}, u"0000", u"123456"},
      {5, u"00", u"05"},
      {2.5, u"0", u"3"},             // halves round away from zero
      {3.5, u"0", u"4"},
      {-2.5, u"0", u"-3"},
      {0.125, u"0.00", u"0.13"},
      {1.005, u"0.00", u"1.01"},     // the shown digits decide, not the binary tail
      {1.5, u"0.0#", u"1.5"},
      {1.25, u"0.0#", u"1.25"},
      {5, u"#.##", u"5."},
      {0.5, u"#.##", u".5"},
      {0, u"#", u""},
      {12.5, u".00", u"12.50"},
      {1234567, u"000-0000", u"123-4567"},
      {12, u"000-0000", u"000-0012"},
      {1234, u"\\$#,##0", u"$1,234"},
      {1234, u"(#,##0) 円", u"(1,234) 円"},
      {1234567, u"#,##0,", u"1,235"},       // trailing comma divides by 1000
      {1234567890, u"#,##0,,", u"1,235"},
      {1500, u"0,.0", u"1.5"},
      {0.256, u"0.0%", u"25.6%"},
      {0.5, u"%", u"50%"},
      {1e20, u"#,##0", u"100,000,000,000,000,000,000"},
      {1.5e-10, u"0.00", u"0.00"},
      {12345.678, u"0.00E+00", u"1.23E+04"},
      {0.000123, u"0.00E+00", u"1.23E-04"},
      {0.000123, u"0.0e-0", u"1.2e-4"},
      {12345.678, u"0.0E-00", u"1.2E04"},
      {9.999, u"0.00E+00", u"1.00E+01"},
      {0, u"0.00E+00", u"0.00E+00"},
      {123456, u"00.0E+0", u"12.3E+4"},
      {float{0.1f}, u"0.0000000000", u"0.1000000000"},  // a single keeps its 7 digits
      {VBool(true), u"0", u"-1"},
      {int16_t{-7}, u"+0;-0", u"-7"},
  });
}

TEST(FormatNumber, Sections) {
  const std::u16string p = u"#,##0;(#,##0);\\Z\\e\\r\\o;\"Null\"";
  checkTable({
      {1234, p, u"1,234"},
      {-1234, p, u"(1,234)"},
      {0, p, u"Zero"},
      {Variant(Null), p, u"Null"},
      {Variant(), p, u"Zero"},          // Empty is zero to a number pattern
      {-1234, u"#,##0", u"-1,234"},       // no negative section: the sign is written
      {-5, u"$0", u"-$5"},
      {-5, u"0;;\\z", u"-5"},             // an empty section falls back to the first
      {0, u"0.0;-0.0;", u"0.0"},
      // A negative whose shown digits round to zero keeps its sign and section.
      {-0.001, u"0.00", u"-0.00"},
      {-0.001, u"0.00;(0.00);\\z", u"(0.00)"},
      {-0.4, u"#,##0;(#,##0)", u"(0)"},
      {-0.4, u"0;-0;zero", u"-0"},
      {-0.4, u"0", u"-0"},
      {u"-0.4", u"0;(0)", u"(0)"},
      {0.4, u"0;-0;zero", u"0"},         // positive: the first section, not the zero one
      {-0.0, u"0.0;(0.0)", u"0.0"},       // negative zero is zero
      {u"-0", u"0;(0);\\z", u"z"},
      {-0.0, u"0;-0;zero", u"zero"},
      {Variant(Null), u"0.00", u""},
      {Variant(Null), u"0;-0;z", u""},
  });
}

TEST(FormatNumber, LiteralsEscapesAndQuotes) {
  checkTable({
      {12, u"\"No.\"000", u"No.012"},
      {12, u"0\\#", u"12#"},
      {12, u"0 - + ( )", u"12 - + ( )"},
      {12, u"\"a;b\"0", u"a;b12"},           // a quoted ';' does not split sections
      {12, u"0\\;0", u"1;2"},
      {3, u"0 \"mm\" cm", u"3 mm cm"},       // date letters are text in a number pattern
  });
}

TEST(FormatString, Placeholders) {
  checkTable({
      {u"abc", u"@@@@@", u"  abc"},
      {u"abc", u"&&&&&", u"abc"},
      {u"abc", u"!@@@@@", u"abc  "},
      {u"abcdef", u"@@@", u"abcdef"},
      {u"1234567", u"@@@-@@@@", u"123-4567"},
      {u"12", u"@@@-@@@@", u"   -  12"},
      {u"12", u"&&&-&&&&", u"-12"},
      {u"abcdef", u"!@@@-@", u"abc-def"},
      {u"Hello", u">", u"HELLO"},
      {u"Hello", u"<@@@@@@", u" hello"},
      {u"ｗｉｄｅ", u">", u"ＷＩＤＥ"},
      {u"abc", u"\"[\"@@@\"]\"", u"[abc]"},
      {u"", u"@@;\\(\\n\\o\\n\\e\\)", u"(none)"},
      {Variant(Null), u"@@;\"(null)\"", u"(null)"},
      {Variant(Null), u"@@@", u""},
      {u"", u"@@@", u"   "},
      {123, u"@@@@@", u"  123"},             // a number through a string pattern: its text
      {at(2026, 1, 2), u">@", u"2026/01/02"},
  });
}

TEST(FormatNamed, NumberNames) {
  checkTable({
      {1234.5, u"General Number", u"1234.5"},
      {1234.5, u"Currency", u"¥1,235"},
      {-1234.5, u"currency", u"-¥1,235"},
      {1234.567, u"Fixed", u"1234.57"},
      {1234.567, u"Standard", u"1,234.57"},
      {0.1234, u"Percent", u"12.34%"},
      {1234.5, u"Scientific", u"1.23E+03"},
      {2, u"Yes/No", u"Yes"},
      {0, u"Yes/No", u"No"},
      {VBool(true), u"True/False", u"True"},
      {0, u"on/off", u"Off"},
      {u"1,234", u"Standard", u"1,234.00"},   // number text counts as a number
      {u"abc", u"Standard", u"abc"},
      {u"abc", u"Yes/No", u"abc"},
      {Variant(Null), u"Currency", u""},
  });
}

// Number text keeps its own digits, more than a double holds (up to 28).
TEST(FormatNumber, LongNumberTextKeepsItsDigits) {
  checkTable({
      {u"123456789012345678", u"0", u"123456789012345678"},
      {u"123456789012345678", u"#,##0", u"123,456,789,012,345,678"},
      {u"-123456789012345678", u"0", u"-123456789012345678"},
      {u"(123456789012345678)", u"0;(0)", u"(123456789012345678)"},
      {u"00123456789012345678", u"000-0000", u"12345678901234-5678"},
      {u"1234567890123456.789", u"0.00", u"1234567890123456.79"},
      {u"9999999999999999999.5", u"0", u"10000000000000000000"},
      {u"1234567890123456789012345678", u"0", u"1234567890123456789012345678"},
      // Beyond 28 digits the text is taken as a double.
      {u"12345678901234567890123456789", u"0", u"12345678901234600000000000000"},
      {123456789012345678.0, u"0", u"123456789012346000"},
      {u"123456789012345678", u"General Number", u"123456789012345678"},
      {u"-0.00012345678901234567", u"General Number", u"-0.00012345678901234567"},
      {u"1,234,567,890,123,456.7890", u"general number", u"1234567890123456.789"},
      {u"1,234", u"General Number", u"1234"},
      {u"1e20", u"General Number", u"1E+20"},
      {u"(12)", u"General Number", u"-12"},
      {u"¥1,234", u"#,##0", u"1,234"},
      {u"12-", u"0.0", u"-12.0"},
  });
}

// Era placeholders: g the initial, gg the first character, ggg the name,
// e the year in the era, ee that year in two digits.
TEST(FormatDate, EraPlaceholders) {
  const Date d = at(2001, 2, 3);
  checkTable({
      {d, u"gggee年mm月dd日", u"平成13年02月03日"},
      {at(2019, 5, 1), u"gggee年mm月dd日", u"令和01年05月01日"},
      {at(2019, 5, 1), u"ggge年m月d日", u"令和1年5月1日"},
      {d, u"g", u"H"},   {d, u"gg", u"平"},  {d, u"ggg", u"平成"}, {d, u"GGGG", u"平成H"},
      {d, u"e", u"13"},  {d, u"ee", u"13"},  {d, u"geeee", u"H1313"},
      {at(1989, 1, 8), u"gee", u"H01"},
      {u"平成13年2月3日", u"yyyy/mm/dd", u"2001/02/03"},
      {u"2001/02/03", u"ge.m.d", u"H13.2.3"},
      {36925, u"ggge", u"平成13"},
      {at(1867, 12, 31), u"[ggg]e", u"[]1867"},  // before the first era: no era, the year
  });
}

// The first and the last day of each era.
TEST(FormatDate, EraBoundaries) {
  const std::u16string p = u"ggge年m月d日 gee";
  checkTable({
      {at(1868, 1, 1), p, u"明治1年1月1日 M01"},
      {at(1912, 7, 29), p, u"明治45年7月29日 M45"},
      {at(1912, 7, 30), p, u"大正1年7月30日 T01"},
      {at(1926, 12, 24), p, u"大正15年12月24日 T15"},
      {at(1926, 12, 25), p, u"昭和1年12月25日 S01"},
      {at(1989, 1, 7, 23, 59, 59), p, u"昭和64年1月7日 S64"},
      {at(1989, 1, 8), p, u"平成1年1月8日 H01"},
      {at(2019, 4, 30, 23, 59, 59), p, u"平成31年4月30日 H31"},
      {at(2019, 5, 1), p, u"令和1年5月1日 R01"},
      {at(9999, 12, 31), p, u"令和7981年12月31日 R7981"},
  });
}

TEST(FormatValue, KindAgainstPattern) {
  checkTable({
      {Variant(), u"", u""},
      {Variant(Null), u"", u""},
      {VBool(false), u"", u"False"},
      {1.5, u"", u"1.5"},
      {at(2026, 12, 22), u"", u"2026/12/22"},
      {u"2026/12/22 17:05:09", u"yyyy.mm.dd hh:mm:ss", u"2026.12.22 17:05:09"},
      {u"abc", u"yyyy.mm.dd", u"abc"},        // not a date: the text comes back
      {u"2001年2月3日 午後1時4分", u"yyyy.mm.dd hh:mm", u"2001.02.03 13:04"},
      {u"abc", u"#,##0", u"abc"},
      {u" 1234.5 ", u"#,##0.00", u"1,234.50"},
      {46000, u"yyyy/mm/dd", u"2025/12/09"},  // a number is a date serial
      {at(2026, 12, 22, 12), u"0.00", u"46378.50"},  // a date is its serial to numbers
      {Variant(), u"yyyy/mm/dd", u"1899/12/30"},
      {1e300, u"yyyy", u"1E+300"},            // not a date serial: the number's text
      {std::numeric_limits<double>::infinity(), u"0.00", u"INF"},
      {std::numeric_limits<double>::quiet_NaN(), u"#,##0", u"NaN"},
  });
}

TEST(FormatValue, ArraysFailWithTypeMismatch) {
  try {
    Format(Variant(SafeArray(VarType::Variant, {{0, 3}})), u"0");
    FAIL() << "no error";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), err::kTypeMismatch);
  }
}

TEST(FormatPattern, BadPatternsHaveDefinedResults) {
  checkTable({
      {12, u"0\"abc", u"12abc"},        // an unbalanced quote runs to the end
      {12, u"0\\", u"12"},              // a lone backslash at the end is dropped
      {u"ab", u"@\"x", u"abx"},
      {at(2026, 1, 2), u"yyyy\"", u"2026"},
      {12, u";;;;;", u"12"},            // all sections empty: the general text
      {-12.5, u";;;;;", u"-12.5"},
      {12, u"0;0;0;0;extra", u"12"},    // sections after the fourth are ignored
      {12, u"E+0", u"1E+1"},
      {12, u"0E+", u"12E+"},            // E+ without exponent digits is text
  });
  const std::u16string zeros(10000, u'0');
  std::u16string got = Format(7, zeros);
  ASSERT_EQ(got.size(), 10000u);
  EXPECT_EQ(got.back(), u'7');
  EXPECT_EQ(got.find_first_not_of(u'0'), 9999u);
  EXPECT_EQ(Format(u"x", std::u16string(10000, u'@')).size(), 10000u);
  EXPECT_EQ(Format(1, u"0" + std::u16string(10000, u',')), u"0");
  EXPECT_EQ(Format(1e308, u"0").size(), 309u);
  std::u16string tiny = Format(1e-300, u"0." + std::u16string(400, u'0'));
  EXPECT_EQ(tiny.size(), 402u);
  EXPECT_EQ(tiny.find(u'1'), 301u);  // "0." and 299 zeros before the 1
}

TEST(FormatPattern, CacheKeepsPatternsApart) {
  // More distinct patterns than the cache holds, twice over: each result must
  // stay the one of its own pattern after evictions and reuse.
  for (int round = 0; round < 2; ++round)
    for (int k = 1; k <= 40; ++k) {
      std::u16string p(static_cast<size_t>(k), u'0');
      std::u16string expected = p;
      expected.back() = u'5';
      ASSERT_EQ(Format(5, p), expected) << k;
    }
  EXPECT_EQ(Format(1234.5, u"#,##0.00"), u"1,234.50");
  EXPECT_EQ(Format(at(2026, 12, 22), u"#,##0.00"), u"46,378.00");
}

TEST(SignedNumberText, BlankForTheSign) {
  EXPECT_EQ(signedNumberText(12), u" 12");
  EXPECT_EQ(signedNumberText(-12), u"-12");
  EXPECT_EQ(signedNumberText(0), u" 0");
  EXPECT_EQ(signedNumberText(-0.0), u" 0");
  EXPECT_EQ(signedNumberText(120), u" 120");
  EXPECT_EQ(signedNumberText(1.5), u" 1.5");
}

}  // namespace
}  // namespace vorn::text
