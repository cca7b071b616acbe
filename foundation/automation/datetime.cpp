/*
 * Converts between calendar fields and a serial date, whose whole part counts days and whose
 * fraction is the time of day. makeDate() checks the fields and builds the serial, splitDate()
 * takes it apart again to the nearest second, and generalDateText() formats what splitDate()
 * returns. For negative serials the fraction still counts forward in time although it is
 * subtracted, and both directions must keep to that.
 */
#include "vorn/automation/datetime.h"

#include <cmath>
#include <cstdio>

#include "vorn/automation/error.h"
#include "vorn/automation/ustring.h"

namespace vorn {

namespace {

using calendar::daysFromCivil;

// Takes days since 1970-01-01 and counts from 0000-03-01 in blocks of 146097 days, or 400 years.
// Years start in March here, so the leap day comes last. For z = 0: era 4, doe 135080, yoe 369,
// doy 306, mp 10, which gives 1970-01-01.
void civilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  // Division rounds toward zero, so negative values are shifted first to land in the block below.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

constexpr double kMinSerial = -657434.0;            // 0100-01-01
constexpr double kMaxSerial = 2958465.99999999;     // 9999-12-31 23:59:59

}  // namespace

int daysInMonth(int year, int month) noexcept { return calendar::daysInMonth(year, month); }

bool validDate(int year, int month, int day) noexcept { return calendar::validDate(year, month, day); }

int DateParts::weekday() const {
  int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  // Adding 7 keeps the remainder positive for days before 1970. Day 0 gives 4 + 1 = 5, Thursday,
  // with Sunday as 1.
  return static_cast<int>(((days % 7) + 7 + 4) % 7) + 1;  // 1970-01-01 was a Thursday
}

int64_t daySerial(int year, int month, int day) noexcept { return calendar::daySerial(year, month, day); }

Date makeDate(const DateParts& p) {
  if (!validDate(p.year, p.month, p.day) || p.hour < 0 || p.hour > 23 || p.minute < 0 ||
      p.minute > 59 || p.second < 0 || p.second > 59)
    raise(err::kInvalidProcedureCall);
  auto days = static_cast<double>(daySerial(p.year, p.month, p.day));
  double t = (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0;
  // Day -1 at 06:00 becomes -1.25, not -0.75, which would read back as day 0 at 18:00.
  return Date{days >= 0 ? days + t : days - t};
}

DateParts splitDate(Date d) {
  // The negated form also rejects NaN. The lower limit is one day further down because times on
  // the first day lie below its whole number: 18:00 is -657434.75.
  if (!(d.serial >= kMinSerial - 1 && d.serial <= kMaxSerial)) raise(err::kOverflow);
  double dayPart = std::trunc(d.serial);
  int64_t secs = std::llround(std::fabs(d.serial - dayPart) * 86400.0);
  int64_t day = static_cast<int64_t>(dayPart);
  // Rounding can reach a full day: 2.999999 gives 86400 seconds, which becomes day 3 at 0:00:00.
  if (secs >= 86400) {
    secs -= 86400;
    day += 1;
  }
  DateParts p;
  civilFromDays(day + calendar::kSerialEpoch, p.year, p.month, p.day);
  p.hour = static_cast<int>(secs / 3600);
  p.minute = static_cast<int>(secs / 60 % 60);
  p.second = static_cast<int>(secs % 60);
  return p;
}

std::u16string generalDateText(Date d) {
  DateParts p = splitDate(d);
  bool hasTime = p.hour || p.minute || p.second;
  // Day 0 with a time prints the time alone, so 0.5 gives 12:00:00. Serial 0 has no time and
  // prints as a date, so the text is not empty.
  bool hasDate = std::trunc(d.serial) != 0 || !hasTime;
  char buf[48];
  if (hasDate && hasTime)
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
  else if (hasDate)
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", p.year, p.month, p.day);
  else
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", p.hour, p.minute, p.second);
  return fromUtf8(buf);
}

}  // namespace vorn
