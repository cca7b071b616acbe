// Reading date text: the numeric forms ("2001/02/03", "2001-2-3 13:04:05"),
// the Japanese forms ("2001年2月3日 13時4分5秒", "午後1:04") and the era forms
// ("平成13年2月3日", "H13.2.3", "令和元年5月1日").
#include <string_view>

#include "vorn/automation/datetime.h"
#include "vorn/automation/japanese_era.h"

namespace vorn {

namespace {

struct Reader {
  std::u16string_view s;
  size_t i = 0;

  bool done() const { return i == s.size(); }
  bool at(char16_t c) const { return i < s.size() && s[i] == c; }
  bool eat(char16_t c) {
    if (!at(c)) return false;
    ++i;
    return true;
  }
  bool eat(std::u16string_view w) {
    if (s.substr(i, w.size()) != w) return false;
    i += w.size();
    return true;
  }
  size_t blanks() {
    const size_t start = i;
    while (at(u' ')) ++i;
    return i - start;
  }
  // Up to `max` digits into `out`; how many were read.
  size_t number(size_t max, int& out) {
    const size_t start = i;
    out = 0;
    while (i < s.size() && i - start < max && s[i] >= u'0' && s[i] <= u'9') out = out * 10 + (s[i++] - u'0');
    return i - start;
  }
};

// 午前 gives 0, 午後 1, anything else -1 (nothing read).
int meridiem(Reader& r) {
  if (r.eat(u"午前")) return 0;
  if (r.eat(u"午後")) return 1;
  return -1;
}

// h:n[:s] or h時[n分[s秒]].
bool readClock(Reader& r, DateParts& p) {
  if (!r.number(2, p.hour)) return false;
  if (r.eat(u':')) {
    if (!r.number(2, p.minute)) return false;
    return !r.eat(u':') || r.number(2, p.second) > 0;
  }
  if (!r.eat(u'時')) return false;
  if (!r.number(2, p.minute)) return true;
  if (!r.eat(u'分')) return false;
  if (!r.number(2, p.second)) return true;
  return r.eat(u'秒');
}

// A clock with 午前 or 午後 before or after it (blanks between allowed): the
// hour then counts 0 to 12, 午前12 being midnight and 午後12 noon.
bool readTime(Reader& r, DateParts& p) {
  int half = meridiem(r);
  if (half >= 0) r.blanks();
  if (!readClock(r, p)) return false;
  if (half < 0) {
    Reader after = r;
    after.blanks();
    half = meridiem(after);
    if (half >= 0) r = after;
  }
  if (half >= 0) {
    if (p.hour > 12) return false;
    p.hour = p.hour % 12 + 12 * half;
  }
  return p.hour < 24 && p.minute < 60 && p.second < 60;
}

// The era's name, its first character or its initial (either case).
const JapaneseEra* readEra(Reader& r) {
  for (const JapaneseEra& e : japaneseEras()) {
    const char16_t lower = static_cast<char16_t>(e.initial + (u'a' - u'A'));
    if (r.eat(e.name) || r.eat(e.name.front()) || r.eat(e.initial) || r.eat(lower)) return &e;
  }
  return nullptr;
}

// y/m/d with one of the separators "/", "-", "." twice, or y年m月d日; either
// may follow an era, whose year 1 may be written 元 (元年). A year of one or
// two digits without an era is 2000 to 2029 below 30, else 1900 to 1999. An
// era date must not lie before the era's first day; its years run on past
// the era's end.
bool readDate(Reader& r, DateParts& p, bool& kanji) {
  const JapaneseEra* era = readEra(r);
  int y = 0;
  size_t yearDigits = 0;
  const bool first = era && r.eat(u'元');
  if (first) y = 1, yearDigits = 1;
  else yearDigits = r.number(era ? 2 : 4, y);
  if (!yearDigits) return false;
  kanji = r.eat(u'年');
  if (kanji) {
    if (!r.number(2, p.month) || !r.eat(u'月') || !r.number(2, p.day) || !r.eat(u'日')) return false;
  } else {
    if (first || r.done()) return false;
    const char16_t sep = r.s[r.i];
    if (sep != u'/' && sep != u'-' && sep != u'.') return false;
    ++r.i;
    if (!r.number(2, p.month) || !r.eat(sep) || !r.number(2, p.day)) return false;
  }
  if (!era) {
    p.year = yearDigits <= 2 ? y + (y < 30 ? 2000 : 1900) : y;
    return true;
  }
  p.year = era->year + y - 1;
  return y >= 1 && startsOnOrBefore(*era, p.year, p.month, p.day);
}

}  // namespace

std::optional<Date> parseDateText(std::u16string_view s) {
  while (!s.empty() && s.front() == u' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == u' ') s.remove_suffix(1);
  DateParts p;
  {
    Reader r{s};
    if (readTime(r, p) && r.done()) return Date{(p.hour * 3600 + p.minute * 60 + p.second) / 86400.0};
  }
  p = DateParts{};
  Reader r{s};
  bool kanji = false;
  if (!readDate(r, p, kanji)) return std::nullopt;
  if (!r.done()) {
    // Blanks part the date from the time; after 日 or before 午前/午後 none are needed.
    if (r.blanks() == 0 && !kanji && !r.at(u'午')) return std::nullopt;
    if (!readTime(r, p) || !r.done()) return std::nullopt;
  }
  if (!validDate(p.year, p.month, p.day)) return std::nullopt;
  return makeDate(p);
}

}  // namespace vorn
