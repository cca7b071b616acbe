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
