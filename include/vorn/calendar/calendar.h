// Calendar arithmetic with day numbers: days of the Gregorian calendar
// extended backwards, 1 January of the year 1 being day 1. The range runs
// to 31 December 9999 (day 3,652,059). Date texts are "yyyy.mm.dd".
//
// Both the web component's CalcDate/CalcDays and the common-function
// component's CalcDate are the Variant-level entry points at the bottom;
// they share every rule here, so the two components agree on each date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vorn/automation/variant.h"
#include "vorn/export/vornauto.h"

namespace vorn::calendar {

inline constexpr int32_t kFirstDay = 1;
inline constexpr int32_t kLastDay = 3652059;  // 9999.12.31

struct Ymd {
  int year = 1, month = 1, day = 1;
  friend bool operator==(const Ymd&, const Ymd&) = default;
};

// Divisible by 4 and not by 100, or divisible by 400.
VORNAUTO_EXPORT bool isLeapYear(int year) noexcept;
// 1..12; 0 for a month outside that range.
VORNAUTO_EXPORT int monthLength(int year, int month) noexcept;
// Leap days in the years 1 to `years` (0 for years <= 0).
VORNAUTO_EXPORT int32_t leapDaysThrough(int years) noexcept;

// The day number of a valid date (year >= 1, month 1..12, day 1..length).
VORNAUTO_EXPORT int32_t dayNumber(const Ymd& d) noexcept;
// The date of a day number; nullopt outside kFirstDay..kLastDay.
VORNAUTO_EXPORT std::optional<Ymd> dateOfDay(int32_t day) noexcept;

// 0 = Sunday ... 6 = Saturday (day 1 is a Monday).
VORNAUTO_EXPORT int weekday(int32_t day) noexcept;
// "Sun".."Sat" and "日曜日".."土曜日" for 0..6; empty outside.
VORNAUTO_EXPORT std::u16string_view weekdayName(int wd) noexcept;
VORNAUTO_EXPORT std::u16string_view weekdayNameJp(int wd) noexcept;

// "yyyy.mm.dd", each part zero-filled.
VORNAUTO_EXPORT std::u16string dateText(const Ymd& d);

// What reading a date text gives.
struct ReadDate {
  Ymd date;             // the day pulled back to the month's last day if needed
  bool corrected = false;
  std::u16string text;  // the text, its day rewritten when corrected
};
// Reads year (characters 1-4), month (characters 6-7) and day (the last two
// characters), each as an integer: leading blanks skipped, an optional sign,
// then digits up to the first other character (none gives 0). The separators
// may be any characters. nullopt when the year is below 1, the month outside
// 1..12, the day negative, or the text too short for the day's characters to
// stand apart from the month's (fewer than 9 characters). A day of 0 or one
// beyond the month's end becomes the month's last day; the text becomes its
// first eight characters followed by that day in two digits.
VORNAUTO_EXPORT std::optional<ReadDate> readDateText(std::u16string_view text);

// CalcDate: the day number of the date text in `dt` (an I4), 0 when it is
// not a date. A corrected day is written back into `dt` as text. `yb` gets
// the weekday number (I4), `ybnm`/`ybjp` its names; 0 and empty texts when
// the date is invalid. Text is taken from a string, from a number or Boolean
// through its automation text, and from an object through its default
// value; anything else (Null, empty, arrays, an object without a default)
// is not a date. Never fails.
VORNAUTO_EXPORT Variant calcDate(Variant& dt, Variant& yb, Variant& ybnm, Variant& ybjp);

// CalcDays: the date text "yyyy.mm.dd" of the day number in `days`, with
// the weekday outputs as for calcDate; the empty string and neutral outputs
// when `days` is not a number from 1 to kLastDay. A fractional day number
// is rounded half to even after the range check. Never fails.
VORNAUTO_EXPORT Variant calcDays(Variant& days, Variant& yb, Variant& ybnm, Variant& ybjp);

}  // namespace vorn::calendar
