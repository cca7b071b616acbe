#include "shown_text.h"

#include <charconv>
#include <cmath>

#include "vorn/automation/datetime.h"

namespace vorn::csv {

namespace {

void appendInteger(std::u16string& out, int32_t n) {
  char buf[16];
  char* end = std::to_chars(buf, buf + sizeof buf, n).ptr;
  out.append(buf, end);  // ASCII digits widen one to one
}

// `n` with at least `width` digits (leading zeros).
void appendPadded(std::u16string& out, int n, int width) {
  char buf[16];
  char* end = std::to_chars(buf, buf + sizeof buf, n).ptr;
  for (int pad = width - static_cast<int>(end - buf); pad > 0; --pad) out += u'0';
  out.append(buf, end);
}

// The general date text: "yyyy/mm/dd", "h:nn:ss", or both with a blank
// between (the date when the serial has whole days or there is no time).
void appendDate(std::u16string& out, Date d) {
  DateParts p = splitDate(d);
  bool hasTime = p.hour || p.minute || p.second;
  bool hasDate = std::trunc(d.serial) != 0 || !hasTime;
  if (hasDate) {
    appendPadded(out, p.year, 4);
    out += u'/';
    appendPadded(out, p.month, 2);
    out += u'/';
    appendPadded(out, p.day, 2);
  }
  if (hasDate && hasTime) out += u' ';
  if (hasTime) {
    appendInteger(out, p.hour);
    out += u':';
    appendPadded(out, p.minute, 2);
    out += u':';
    appendPadded(out, p.second, 2);
  }
}

}  // namespace

void appendShown(std::u16string& out, const Variant& v) {
  if (const std::u16string* s = v.stringIf())
    out += *s;
  else if (v.isNull() || v.isEmpty())
    return;
  else if (const auto* i = v.getIf<int32_t>())
    appendInteger(out, *i);
  else if (const auto* h = v.getIf<int16_t>())
    appendInteger(out, *h);
  else if (const auto* d = v.getIf<Date>())
    appendDate(out, *d);
  else
    out += v.toStr();
}

}  // namespace vorn::csv
