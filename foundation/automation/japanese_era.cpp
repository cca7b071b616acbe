/*
 * Finds the Japanese era of a date by searching a table of start dates from the newest back.
 */
#include "vorn/automation/japanese_era.h"

#include <array>
#include <tuple>

namespace vorn {

namespace {

// Must stay in ascending order of start date, because eraOf takes the first match from the end.
constexpr std::array<JapaneseEra, 5> kEras{{
    {u"明治", u'M', 1868, 1, 1},
    {u"大正", u'T', 1912, 7, 30},
    {u"昭和", u'S', 1926, 12, 25},
    {u"平成", u'H', 1989, 1, 8},
    {u"令和", u'R', 2019, 5, 1},
}};

}  // namespace

std::span<const JapaneseEra> japaneseEras() noexcept { return kEras; }

bool startsOnOrBefore(const JapaneseEra& e, int year, int month, int day) noexcept {
  return std::tie(e.year, e.month, e.day) <= std::tie(year, month, day);
}

// 1989-01-07 falls before 平成 and yields 昭和; a date before 1868-01-01 yields null.
const JapaneseEra* eraOf(const DateParts& p) noexcept {
  for (size_t k = kEras.size(); k-- > 0;)
    if (startsOnOrBefore(kEras[k], p.year, p.month, p.day)) return &kEras[k];
  return nullptr;
}

}  // namespace vorn
