// The rows of the benchmark table t(id, name, qty, price, day), as the data
// walks see them: every walker folds each row into one checksum, so that a
// walk through our layer and the plain loop over the same driver can be
// checked to have read the same data, not merely the same number of rows.
//
// A row contributes its id, the length of its name in UTF-16 units, its
// qty, its price in cents and its day as a day number (days from
// 30 December 1899, the origin of automation dates); a NULL contributes 0.
// The sum does not depend on the order of the rows, which a statement
// without "order by" does not fix.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorn::bench {

// Cents of decimal text ("1234.5", "1234.50", "-0.25", "12"); digits after
// the second decimal are ignored. Text that is no number gives what its
// leading digits give, which a checksum mismatch then shows.
template <class Char>
int64_t centsOf(std::basic_string_view<Char> text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == Char('-') || text[i] == Char('+'))) negative = text[i++] == Char('-');
  int64_t whole = 0;
  for (; i < text.size() && text[i] >= Char('0') && text[i] <= Char('9'); ++i) whole = whole * 10 + (text[i] - Char('0'));
  int64_t fraction = 0;
  int digits = 0;
  if (i < text.size() && text[i] == Char('.'))
    for (++i; i < text.size() && digits < 2 && text[i] >= Char('0') && text[i] <= Char('9'); ++i, ++digits)
      fraction = fraction * 10 + (text[i] - Char('0'));
  for (; digits < 2; ++digits) fraction *= 10;
  int64_t cents = whole * 100 + fraction;
  return negative ? -cents : cents;
}

// Day number of a calendar date (days from 1899-12-30; proleptic Gregorian).
constexpr int64_t dayNumber(int year, int month, int day) {
  // Days from 1970-01-01 by the usual era arithmetic, shifted to 1899-12-30.
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + 25569;
}
static_assert(dayNumber(1899, 12, 30) == 0 && dayNumber(1900, 1, 1) == 2 && dayNumber(2000, 1, 1) == 36526);

struct RowChecksum {
  uint64_t sum = 0;
  int64_t rows = 0;

  // One row's parts, in the column order of t.
  void add(int64_t id, int64_t nameUnits, int64_t qty, int64_t cents, int64_t day) {
    auto u = [](int64_t v) { return static_cast<uint64_t>(v); };
    sum += u(id) * 1000003u + u(nameUnits) * 10007u + u(qty) * 101u + u(cents) * 7u + u(day);
    ++rows;
  }
};

}  // namespace vorn::bench
