// Calendar arithmetic of automation dates (days since 30 December 1899).
//
// A negative serial counts days before the epoch while its fraction still
// counts forwards into the day: -1.25 is 29 December 1899, 06:00.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vorn/automation/variant.h"
#include "vorn/export/vornauto.h"

namespace vorn {

struct VORNAUTO_EXPORT DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
  int weekday() const;  // 1 = Sunday ... 7 = Saturday
};

// The calendar arithmetic in line, for code that makes a date of every value
// it reads (a database walk); validDate, daySerial and daysInMonth below are
// these.
namespace calendar {

constexpr bool leapYear(int year) noexcept { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// At namespace scope: a table local to the function is built on the stack at every call.
inline constexpr int kDaysOfMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr int daysInMonth(int year, int month) noexcept {
  if (month < 1 || month > 12) return 0;
  return kDaysOfMonth[month - 1] + (month == 2 && leapYear(year) ? 1 : 0);
}

constexpr bool validDate(int year, int month, int day) noexcept {
  return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
}

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) noexcept {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Day 0 of automation dates, 30 December 1899, in days since 1970-01-01.
inline constexpr int64_t kSerialEpoch = daysFromCivil(1899, 12, 30);

constexpr int64_t daySerial(int year, int month, int day) noexcept {
  return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kSerialEpoch;
}

}  // namespace calendar

// Fails with 5 when a part is out of range (the year must be 100..9999).
VORNAUTO_EXPORT Date makeDate(const DateParts& p);
// Fails with 6 outside the representable range.
VORNAUTO_EXPORT DateParts splitDate(Date d);
VORNAUTO_EXPORT bool validDate(int year, int month, int day) noexcept;
// Days from 30 December 1899 to a calendar date (proleptic Gregorian): the
// whole part of its Date, what makeDate gives for midnight of a validDate.
VORNAUTO_EXPORT int64_t daySerial(int year, int month, int day) noexcept;
VORNAUTO_EXPORT int daysInMonth(int year, int month) noexcept;

// General-date text: "yyyy/mm/dd", "h:nn:ss" or both, as the date holds.
VORNAUTO_EXPORT std::u16string generalDateText(Date d);
// Reads date text: y/m/d (separators "/", "-" or ".") or y年m月d日, also
// after a Japanese era (平成13年2月3日, H13.2.3), optionally followed by a
// time h:n[:s] or h時[n分[s秒]] with 午前/午後; or a time alone. nullopt when
// it is not a date: number text ("36925") is not date text.
VORNAUTO_EXPORT std::optional<Date> parseDateText(std::u16string_view s);

}  // namespace vorn
