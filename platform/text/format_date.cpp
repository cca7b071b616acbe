// Date and time text through a compiled date section, in the Japanese
// locale: weekday names 日 to 土 (abbreviated) and 日曜日 to 土曜日, the
// abbreviated month name is the month number and the full one ends in 月,
// the long date is "yyyy年m月d日", the short date "yyyy/mm/dd", the long time
// "h:nn:ss", and the locale's AM/PM designators are 午前 and 午後. The era
// placeholders write the Japanese era: g its initial (H), gg its first
// character (平), ggg its name (平成), e the year in it and ee that year in
// two digits; before the first era g writes nothing and e the year.
#include <cmath>

#include "format_pattern.h"
#include "vorn/automation/datetime.h"
#include "vorn/automation/error.h"
#include "vorn/automation/japanese_era.h"

namespace vorn::text::fmt {

namespace {

constexpr std::u16string_view kWeekdayAbbr[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
constexpr std::u16string_view kWeekdayFull[] = {u"日曜日", u"月曜日", u"火曜日", u"水曜日",
                                                u"木曜日", u"金曜日", u"土曜日"};

// The serial range that splitDate accepts (years 100 to 9999).
bool inRange(double serial) { return serial >= -657435.0 && serial <= 2958465.99999999; }

void appendInt(std::u16string& out, int v, int minWidth) {
  char16_t buf[12];
  int n = 0;
  unsigned u = static_cast<unsigned>(v < 0 ? -v : v);
  if (v < 0) out.push_back(u'-');
  do {
    buf[n++] = static_cast<char16_t>(u'0' + u % 10);
    u /= 10;
  } while (u > 0 && n < 12);
  for (int k = n; k < minWidth; ++k) out.push_back(u'0');
  while (n > 0) out.push_back(buf[--n]);
}

int dayOfYear(const DateParts& p) {
  int doy = p.day;
  for (int m = 1; m < p.month; ++m) doy += daysInMonth(p.year, m);
  return doy;
}

void appendShortDate(std::u16string& out, const DateParts& p) {
  appendInt(out, p.year, 4);
  out.push_back(u'/');
  appendInt(out, p.month, 2);
  out.push_back(u'/');
  appendInt(out, p.day, 2);
}

void appendLongDate(std::u16string& out, const DateParts& p) {
  appendInt(out, p.year, 4);
  out.push_back(u'年');
  appendInt(out, p.month, 1);
  out.push_back(u'月');
  appendInt(out, p.day, 1);
  out.push_back(u'日');
}

void appendLongTime(std::u16string& out, const DateParts& p) {
  appendInt(out, p.hour, 1);
  out.push_back(u':');
  appendInt(out, p.minute, 2);
  out.push_back(u':');
  appendInt(out, p.second, 2);
}

}  // namespace

std::u16string generalDate(double serial) {
  if (!inRange(serial)) return {};
  return generalDateText(Date{serial});
}

bool appendDate(const DateSection& s, double serial, std::u16string& out) {
  if (!inRange(serial)) return false;
  DateParts p;
  try {
    p = splitDate(Date{serial});
  } catch (const AutomationError&) {
    return false;
  }
  const bool pm = p.hour >= 12;
  const JapaneseEra* era = eraOf(p);
  for (const DateItem& it : s.items) {
    switch (it.kind) {
      case DateItem::Lit: out.append(it.text); break;
      case DateItem::Year4: appendInt(out, p.year, 4); break;
      case DateItem::Year2: appendInt(out, p.year % 100, 2); break;
      case DateItem::DayOfYear: appendInt(out, dayOfYear(p), 1); break;
      case DateItem::Quarter: appendInt(out, (p.month - 1) / 3 + 1, 1); break;
      case DateItem::Month:
      case DateItem::MonthAbbr: appendInt(out, p.month, 1); break;
      case DateItem::Month2: appendInt(out, p.month, 2); break;
      case DateItem::MonthFull:
        appendInt(out, p.month, 1);
        out.push_back(u'月');
        break;
      case DateItem::Day: appendInt(out, p.day, 1); break;
      case DateItem::Day2: appendInt(out, p.day, 2); break;
      case DateItem::WeekdayAbbr: out.append(kWeekdayAbbr[p.weekday() - 1]); break;
      case DateItem::WeekdayFull: out.append(kWeekdayFull[p.weekday() - 1]); break;
      case DateItem::ShortDate: appendShortDate(out, p); break;
      case DateItem::LongDate: appendLongDate(out, p); break;
      case DateItem::Weekday: appendInt(out, p.weekday(), 1); break;
      case DateItem::Week: {
        // Weeks start on Sunday; the week holding 1 January is week 1.
        DateParts jan1{p.year, 1, 1, 0, 0, 0};
        appendInt(out, (dayOfYear(p) - 1 + jan1.weekday() - 1) / 7 + 1, 1);
        break;
      }
      case DateItem::Hour:
      case DateItem::Hour2: {
        int h = p.hour;
        if (s.twelveHour) h = h % 12 == 0 ? 12 : h % 12;
        appendInt(out, h, it.kind == DateItem::Hour2 ? 2 : 1);
        break;
      }
      case DateItem::Minute: appendInt(out, p.minute, 1); break;
      case DateItem::Minute2: appendInt(out, p.minute, 2); break;
      case DateItem::Second: appendInt(out, p.second, 1); break;
      case DateItem::Second2: appendInt(out, p.second, 2); break;
      case DateItem::LongTime: appendLongTime(out, p); break;
      case DateItem::AmPmUpper: out.append(pm ? u"PM" : u"AM"); break;
      case DateItem::AmPmLower: out.append(pm ? u"pm" : u"am"); break;
      case DateItem::APUpper: out.push_back(pm ? u'P' : u'A'); break;
      case DateItem::APLower: out.push_back(pm ? u'p' : u'a'); break;
      case DateItem::AmPmLocale: out.append(pm ? u"午後" : u"午前"); break;
      case DateItem::General: out.append(generalDateText(Date{serial})); break;
      case DateItem::EraInitial:
        if (era) out.push_back(era->initial);
        break;
      case DateItem::EraShort:
        if (era) out.push_back(era->name.front());
        break;
      case DateItem::EraName:
        if (era) out.append(era->name);
        break;
      case DateItem::EraYear: appendInt(out, era ? eraYear(*era, p.year) : p.year, 1); break;
      case DateItem::EraYear2: appendInt(out, era ? eraYear(*era, p.year) : p.year, 2); break;
    }
  }
  return true;
}

}  // namespace vorn::text::fmt
