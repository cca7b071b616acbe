#include "shown_text.h"

#include <charconv>
#include <cmath>

#include "vorn/automation/datetime.h"

namespace vorn::csv {

namespace {

// Digits are written into a small buffer of UTF-16 units and appended once.
struct Units {
  char16_t text[48];
  size_t size = 0;
  void put(char16_t c) { text[size++] = c; }
  // `n` (>= 0) with at least `width` digits (leading zeros).
  void digits(unsigned n, int width) {
    char buf[12];
    char* end = std::to_chars(buf, buf + sizeof buf, n).ptr;
    for (int pad = width - static_cast<int>(end - buf); pad > 0; --pad) put(u'0');
    for (const char* p = buf; p < end; ++p) put(static_cast<char16_t>(*p));
  }
  void integer(int32_t n) {
    if (n < 0) put(u'-');
    digits(n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n), 1);
  }
};

// The general date text: "yyyy/mm/dd", "h:nn:ss", or both with a blank
// between (the date when the serial has whole days or there is no time).
// False, with nothing written, for a year outside 0 .. 9999.
bool date(Units& u, Date d) {
  DateParts p = splitDate(d);
  if (p.year < 0 || p.year > 9999) return false;
  bool hasTime = p.hour || p.minute || p.second;
  bool hasDate = std::trunc(d.serial) != 0 || !hasTime;
  if (hasDate) {
    u.digits(static_cast<unsigned>(p.year), 4);
    u.put(u'/');
    u.digits(static_cast<unsigned>(p.month), 2);
    u.put(u'/');
    u.digits(static_cast<unsigned>(p.day), 2);
  }
  if (hasDate && hasTime) u.put(u' ');
  if (hasTime) {
    u.digits(static_cast<unsigned>(p.hour), 1);
    u.put(u':');
    u.digits(static_cast<unsigned>(p.minute), 2);
    u.put(u':');
    u.digits(static_cast<unsigned>(p.second), 2);
  }
  return true;
}

}  // namespace

void appendShown(std::u16string& out, const Variant& v) {
  if (const std::u16string* s = v.stringIf()) {
    out += *s;
    return;
  }
  if (v.isNull() || v.isEmpty()) return;
  Units u;
  if (const auto* i = v.getIf<int32_t>())
    u.integer(*i);
  else if (const auto* h = v.getIf<int16_t>())
    u.integer(*h);
  else if (const auto* d = v.getIf<Date>(); !d || !date(u, *d)) {
    out += v.toStr();
    return;
  }
  out.append(u.text, u.size);
}

}  // namespace vorn::csv
