// The shared calendar code against the standard civil calendar over the
// whole range of day numbers.
#include "vorn/calendar/calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "vorn/automation/ustring.h"

namespace vorn::testing {
namespace {

namespace chr = std::chrono;
using calendar::Ymd;

// Day 1 is 1 January of the year 1.
const chr::sys_days kDayZero = chr::sys_days{chr::year{1} / chr::January / 1} - chr::days{1};

// kDayZero is the day before 0001.01.01, so adding a day number needs no further offset: day 1
// gives 0001.01.01.
chr::year_month_day civilOf(int32_t day) { return chr::year_month_day{kDayZero + chr::days{day}}; }

// Zero-padded to the ten-character form, so the year 1 prints as 0001.
std::u16string expectedText(const chr::year_month_day& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d.%02u.%02u", int(d.year()), unsigned(d.month()), unsigned(d.day()));
  return fromUtf8(buf);
}

TEST(Calendar, EveryDayOfTheRangeMatchesTheCivilCalendar) {
  int failures = 0;
  // Stops after ten failures, since one broken rule could otherwise report for millions of days.
  for (int32_t n = calendar::kFirstDay; n <= calendar::kLastDay && failures < 10; ++n) {
    auto civil = civilOf(n);
    Ymd want{int(civil.year()), int(unsigned(civil.month())), int(unsigned(civil.day()))};
    auto got = calendar::dateOfDay(n);
    // got is tested before it is dereferenced. dateOfDay and dayNumber must undo each other, so
    // both directions are compared with the civil date.
    bool ok = got && *got == want && calendar::dayNumber(want) == n &&
              calendar::weekday(n) == int(chr::weekday{kDayZero + chr::days{n}}.c_encoding());
    // The text form is checked on a sample: every 97th day, the first of each month and the last
    // day of the range.
    if (ok && (n % 97 == 0 || civil.day() == chr::day{1} || n == calendar::kLastDay)) {
      // The text form, and reading it back without a correction.
      auto text = calendar::dateText(want);
      auto read = calendar::readDateText(text);
      ok = text == expectedText(civil) && read && read->date == want && !read->corrected && read->text == text;
    }
    if (!ok) {
      ++failures;
      ADD_FAILURE() << "day " << n << " civil " << toUtf8(expectedText(civil));
    }
  }
  // The range ends at 9999.12.31, and day numbers just outside either end give no date rather than
  // a wrapped one.
  EXPECT_EQ(calendar::dayNumber({9999, 12, 31}), calendar::kLastDay);
  EXPECT_FALSE(calendar::dateOfDay(0));
  EXPECT_FALSE(calendar::dateOfDay(-1));
  EXPECT_FALSE(calendar::dateOfDay(calendar::kLastDay + 1));
}

// Century years are leap only when divisible by 400: 1900 and 2100 are not, 2000 and 2400 are. The
// table is itself checked against std::chrono. The month numbers 0 and 13 have length 0 instead of
// raising an error.
TEST(Calendar, LeapYearsAndMonthLengths) {
  struct Case {
    int year;
    bool leap;
  } cases[] = {{1, false}, {4, true}, {100, false}, {400, true}, {1900, false},
               {1996, true}, {1999, false}, {2000, true}, {2100, false}, {2400, true}};
  for (auto c : cases) {
    EXPECT_EQ(calendar::isLeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(calendar::monthLength(c.year, 2), c.leap ? 29 : 28) << c.year;
    EXPECT_EQ(chr::year{c.year}.is_leap(), c.leap) << c.year;
    // 1 March follows the last day of February.
    EXPECT_EQ(calendar::dayNumber({c.year, 3, 1}), calendar::dayNumber({c.year, 2, c.leap ? 29 : 28}) + 1);
  }
  EXPECT_EQ(calendar::monthLength(2001, 0), 0);
  EXPECT_EQ(calendar::monthLength(2001, 13), 0);
}

TEST(Calendar, WeekdayNames) {
  const char16_t* en[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
  const char16_t* jp[] = {u"日曜日", u"月曜日", u"火曜日", u"水曜日", u"木曜日", u"金曜日", u"土曜日"};
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(calendar::weekdayName(k), en[k]);
    EXPECT_EQ(calendar::weekdayNameJp(k), jp[k]);
  }
  // Indexes run from 0 for Sunday to 6 for Saturday; one past either end gives an empty name.
  EXPECT_EQ(calendar::weekdayName(7), u"");
  EXPECT_EQ(calendar::weekdayNameJp(-1), u"");
}

TEST(Calendar, ReadingDateTexts) {
  // The year comes from the first four characters, the month from the two after a separator, and
  // the day from the last two of the text, which is why 2000.2.05 still reads. In 2000.02.30 12:00
  // the last two are 00, and day 0 becomes the month's last, 29. A year or month of 0 and a
  // negative part are refused.
  struct Case {
    std::u16string text;
    bool valid;
    Ymd date;
    std::u16string after;
  } cases[] = {
      {u"2000.11.05", true, {2000, 11, 5}, u"2000.11.05"},
      {u"2000/11/05", true, {2000, 11, 5}, u"2000/11/05"},      // any separator
      {u"  99.01.01", true, {99, 1, 1}, u"  99.01.01"},         // leading blanks
      {u"2000. 2. 9", true, {2000, 2, 9}, u"2000. 2. 9"},
      {u"2000.2.05", true, {2000, 2, 5}, u"2000.2.05"},         // nine characters still read apart
      {u"2000.02.30", true, {2000, 2, 29}, u"2000.02.29"},
      {u"2001.02.30", true, {2001, 2, 28}, u"2001.02.28"},
      {u"2000.11.00", true, {2000, 11, 30}, u"2000.11.30"},
      {u"2000.11.9x", true, {2000, 11, 9}, u"2000.11.9x"},      // reading stops at the x
      {u"2000.11.x9", true, {2000, 11, 30}, u"2000.11.30"},     // nothing read: day 0
      {u"2000.02.30 12:00", true, {2000, 2, 29}, u"2000.02.29"}, // day from the last two
      {u"2000.13.01", false, {}, u""},
      {u"2000.00.01", false, {}, u""},
      {u"0000.01.01", false, {}, u""},
      {u"-001.01.01", false, {}, u""},
      {u"2000.11.-1", false, {}, u""},
      {u"abcd.ef.gh", false, {}, u""},
      {u"20001105", false, {}, u""},  // too short: the day would overlap the month
      {u"", false, {}, u""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.text));
    auto r = calendar::readDateText(c.text);
    ASSERT_EQ(r.has_value(), c.valid);
    // A row that is rightly refused has no date or text left to compare.
    if (!r) continue;
    EXPECT_EQ(r->date, c.date);
    EXPECT_EQ(r->text, c.after);
    // corrected must agree with whether the text changed: 2000.11.9x keeps its text and is not
    // marked, 2000.11.x9 is rewritten and is.
    EXPECT_EQ(r->corrected, c.after != c.text);
  }
}

}  // namespace
}  // namespace vorn::testing
