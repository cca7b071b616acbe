// Day numbers, month lengths, weekdays and the date texts of the calendar.
#include "vorn/calendar/calendar.h"

#include <array>
#include <cmath>

#include "vorn/automation/error.h"

namespace vorn::calendar {
namespace {

// February has its common-year length; monthLength handles the leap day.
constexpr std::array<int, 12> kMonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Indexed by day number modulo 7, so the order must start with Sunday: day 1 falls on a Monday.
constexpr std::array<std::u16string_view, 7> kNames = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
constexpr std::array<std::u16string_view, 7> kNamesJp = {u"日曜日", u"月曜日", u"火曜日", u"水曜日",
                                                         u"木曜日", u"金曜日", u"土曜日"};

// An integer at the start of `s`: blanks skipped, optional sign, digits up
// to the first other character. Only short fields are read, so no overflow.
int readInt(std::u16string_view s) {
  size_t k = 0;
  while (k < s.size() && (s[k] == u' ' || s[k] == u'\t' || s[k] == u'\r' || s[k] == u'\n')) ++k;
  bool negative = false;
  // The sign is consumed only if present. Without any digits the result is 0, which callers have
  // to treat as a missing field.
  if (k < s.size() && (s[k] == u'-' || s[k] == u'+')) negative = s[k++] == u'-';
  int v = 0;
  for (; k < s.size() && s[k] >= u'0' && s[k] <= u'9'; ++k) v = v * 10 + (s[k] - u'0');
  return negative ? -v : v;
}

// Writes only the last two digits, so dateText can pass the full year: 2024 / 100 writes 20 and
// 2024 itself writes 24.
void twoDigits(std::u16string& out, int v) {
  out.push_back(static_cast<char16_t>(u'0' + v / 10 % 10));
  out.push_back(static_cast<char16_t>(u'0' + v % 10));
}

void setWeekday(int32_t day, Variant& yb, Variant& ybnm, Variant& ybjp) {
  int wd = weekday(day);
  yb = Variant(int32_t(wd));
  ybnm = Variant(weekdayName(wd));
  ybjp = Variant(weekdayNameJp(wd));
}

void setNeutral(Variant& yb, Variant& ybnm, Variant& ybjp) {
  yb = Variant(int32_t(0));
  ybnm = Variant(std::u16string());
  ybjp = Variant(std::u16string());
}

// The text a date argument holds, or nullopt when it holds none.
std::optional<std::u16string> textOf(const Variant& v) {
  try {
    Variant value = v.valueOf();
    if (const auto* s = value.stringIf()) return *s;
    if (value.isEmpty() || value.isNull() || value.isMissing() || value.isArray()) return std::nullopt;
    return value.toStr();
  } catch (const AutomationError&) {
    return std::nullopt;
  }
}

}  // namespace

bool isLeapYear(int year) noexcept { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// An invalid month has length 0 instead of reading outside the table.
int monthLength(int year, int month) noexcept {
  if (month < 1 || month > 12) return 0;
  if (month == 2 && isLeapYear(year)) return 29;
  return kMonthDays[static_cast<size_t>(month - 1)];
}

// Counts the leap days in years 1 to years. For 2000 that is 500 - 20 + 5 = 485.
int32_t leapDaysThrough(int years) noexcept {
  if (years <= 0) return 0;
  return years / 4 - years / 100 + years / 400;
}

// Day 1 is 1 January of year 1. For 2000.03.01 the 1999 full years give 729635 + 484 = 730119
// days, and 31 + 29 + 1 more make 730180.
int32_t dayNumber(const Ymd& d) noexcept {
  int32_t y = d.year - 1;
  int32_t n = y * 365 + leapDaysThrough(y);
  for (int m = 1; m < d.month; ++m) n += monthLength(d.year, m);
  return n + d.day;
}

std::optional<Ymd> dateOfDay(int32_t day) noexcept {
  if (day < kFirstDay || day > kLastDay) return std::nullopt;
  // A year of 365 days overestimates the year by at most one in 1460
  // days; step back while the remainder lies within the leap days before.
  int year = day / 365 + 1;
  int32_t r = day % 365;
  // The test includes equality because the remainder must leave at least day 1. Day 730180 starts
  // as year 2001 with r = 180; as 180 <= 485, it steps back to 2000 with r = 545. Taking off 484
  // leaves 61, which is 1 March.
  while (r <= leapDaysThrough(year - 1)) {
    --year;
    r += 365;
  }
  int rest = r - leapDaysThrough(year - 1);
  int month = 1;
  while (rest > monthLength(year, month)) rest -= monthLength(year, month++);
  return Ymd{year, month, rest};
}

// The second modulo brings negative day numbers into 0 to 6 as well.
int weekday(int32_t day) noexcept { return ((day % 7) + 7) % 7; }

std::u16string_view weekdayName(int wd) noexcept {
  return wd >= 0 && wd < 7 ? kNames[static_cast<size_t>(wd)] : std::u16string_view();
}

std::u16string_view weekdayNameJp(int wd) noexcept {
  return wd >= 0 && wd < 7 ? kNamesJp[static_cast<size_t>(wd)] : std::u16string_view();
}

std::u16string dateText(const Ymd& d) {
  std::u16string out;
  out.reserve(10);
  twoDigits(out, d.year / 100);
  twoDigits(out, d.year);
  out.push_back(u'.');
  twoDigits(out, d.month);
  out.push_back(u'.');
  twoDigits(out, d.day);
  return out;
}

// Fields are read by position, year from the first four characters, month from the sixth on, and
// day from the last two; the separators are not checked. A day of 0 or past the month's end
// becomes the last day, so "2001/02/30" turns into "2001/02/28" with corrected set.
std::optional<ReadDate> readDateText(std::u16string_view text) {
  // Shorter texts would read the month's second character again as the day.
  if (text.size() < 9) return std::nullopt;
  ReadDate r;
  r.date.year = readInt(text.substr(0, 4));
  r.date.month = readInt(text.substr(5, 2));
  r.date.day = readInt(text.substr(text.size() - 2));
  if (r.date.year < 1 || r.date.month < 1 || r.date.month > 12 || r.date.day < 0) return std::nullopt;
  r.text = std::u16string(text);
  int last = monthLength(r.date.year, r.date.month);
  if (r.date.day == 0 || r.date.day > last) {
    r.date.day = last;
    r.corrected = true;
    r.text.resize(8);
    twoDigits(r.text, last);
  }
  return r;
}

// Returns the day number and fills the three weekday outputs. An unreadable date gives 0 and
// neutral outputs and leaves dt unchanged; dt is rewritten only when the day was corrected.
Variant calcDate(Variant& dt, Variant& yb, Variant& ybnm, Variant& ybjp) {
  auto text = textOf(dt);
  auto read = text ? readDateText(*text) : std::nullopt;
  if (!read) {
    setNeutral(yb, ybnm, ybjp);
    return Variant(int32_t(0));
  }
  if (read->corrected) dt = Variant(std::move(read->text));
  int32_t day = dayNumber(read->date);
  setWeekday(day, yb, ybnm, ybjp);
  return Variant(day);
}

// The reverse of calcDate: day number in, date text out, or an empty text when the number is out
// of range.
Variant calcDays(Variant& days, Variant& yb, Variant& ybnm, Variant& ybjp) {
  double n = 0;
  try {
    n = days.toR8();
  } catch (const AutomationError&) {
    n = 0;
  }
  // Written as a negated range test so that NaN, which fails both comparisons, is turned away too.
  if (!(n >= kFirstDay && n <= kLastDay)) {
    setNeutral(yb, ybnm, ybjp);
    return Variant(std::u16string());
  }
  auto day = static_cast<int32_t>(std::nearbyint(n));
  // Keeps the day within what dateOfDay accepts, so the dereference of date below has a value.
  if (day < kFirstDay) day = kFirstDay;
  if (day > kLastDay) day = kLastDay;
  auto date = dateOfDay(day);
  setWeekday(day, yb, ybnm, ybjp);
  return Variant(dateText(*date));
}

}  // namespace vorn::calendar
