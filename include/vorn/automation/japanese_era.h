// The Japanese eras from 明治 on, for reading and writing era dates.
//
// Each era starts on its first day and lasts until the day before the next
// one starts; the last runs on to the end of the date range. Dates before the
// first era have no era.
#pragma once

#include <span>
#include <string_view>

#include "vorn/automation/datetime.h"
#include "vorn/export/vornauto.h"

namespace vorn {

struct JapaneseEra {
  std::u16string_view name;  // 明治 ... 令和; its first character is the short name
  char16_t initial;          // M T S H R
  int year, month, day;      // the first day
};

// Oldest first.
VORNAUTO_EXPORT std::span<const JapaneseEra> japaneseEras() noexcept;
// The era of a date (its day counts, not its time); nullptr before the first.
VORNAUTO_EXPORT const JapaneseEra* eraOf(const DateParts& p) noexcept;
// The date's year counted in its era (1 in the era's first year).
inline int eraYear(const JapaneseEra& e, int year) noexcept { return year - e.year + 1; }
// True when y-m-d is on or after the era's first day.
VORNAUTO_EXPORT bool startsOnOrBefore(const JapaneseEra& e, int year, int month, int day) noexcept;

}  // namespace vorn
