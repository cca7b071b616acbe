// Reading format patterns into their compiled form, and the per-thread cache
// of compiled patterns.
//
// The kind of a pattern follows its first section: string placeholders
// (@ & < > !) make a string pattern, digit placeholders (0 #) a number
// pattern, date and time placeholders a date pattern; a section of literals
// only is a number pattern. Quoted text and backslash escapes are literal in
// every kind and never decide the kind.
#include <algorithm>
#include <array>

#include "format_pattern.h"
#include "vorn/automation/ustring.h"

namespace vorn::text::fmt {

namespace {

// Turns a format pattern into lists of typed items that a formatter can walk in one pass.
// cachedPattern looks the pattern up in the calling thread's cache and on a miss calls
// compilePattern, which resolves a named format or hands the text to compilePlain. compilePlain
// splits the pattern into sections, scans them to settle the kind, and passes them to the number,
// date or string compiler. The scan and all three compilers skip literals through readLiteral, so
// they agree on what is a placeholder. No pattern is rejected: characters without a meaning in the
// chosen kind become literal text, which is copied, so a result does not refer to the pattern it
// came from.
constexpr char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Splits at ';' outside quotes and escapes; at most four sections count.
std::vector<std::u16string_view> splitSections(std::u16string_view p) {
  // The result holds at least one section, even for an empty pattern, and compilePlain reads
  // sections[0] relying on that. The sections are views into p, so p must outlive them.
  std::vector<std::u16string_view> out;
  size_t start = 0;
  bool quoted = false;
  for (size_t i = 0; i < p.size(); ++i) {
    char16_t c = p[i];
    if (quoted) {
      if (c == u'"') quoted = false;
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u'\\') {
      // Steps over the escaped character, so an escaped ';' does not split and an escaped '"' does
      // not open a quote.
      ++i;
    } else if (c == u';') {
      out.push_back(p.substr(start, i - start));
      start = i + 1;
      if (out.size() == 4) return out;  // later sections are ignored
    }
  }
  // After a trailing ';' start equals the size, so "0;" gives "0" and an empty section rather than
  // one section.
  out.push_back(p.substr(std::min(start, p.size())));
  return out;
}

// Reads quoted text or an escaped character at p[i]; true when it did, with
// i moved past it. An unbalanced quote runs to the end of the section; a
// backslash at the very end escapes nothing and is dropped.
bool readLiteral(std::u16string_view p, size_t& i, std::u16string& text) {
  if (p[i] == u'"') {
    // Backslashes have no effect inside quotes; the next '"' ends the text. For "ab" in quotes at
    // i = 0, end is 3, two characters are copied and i becomes 4. Without the closing quote end is
    // the size, 3, and i stops there.
    size_t end = p.find(u'"', i + 1);
    if (end == std::u16string_view::npos) end = p.size();
    text.append(p.substr(i + 1, end - i - 1));
    i = std::min(end + 1, p.size());
    return true;
  }
  if (p[i] == u'\\') {
    if (i + 1 < p.size()) text.push_back(p[i + 1]);
    i = std::min(i + 2, p.size());
    return true;
  }
  return false;
}

// Counts equal letters from i without regard to case, so "Mm" is a run of 2. The index i must lie
// inside p; the result is then at least 1.
size_t runLength(std::u16string_view p, size_t i) {
  size_t n = 1;
  while (i + n < p.size() && lower(p[i + n]) == lower(p[i])) ++n;
  return n;
}

// Only the pattern side is folded, so the text in what must be given in lower case. The index i
// must not exceed the size, or the subtraction would wrap.
bool startsWithFolded(std::u16string_view p, size_t i, std::u16string_view what) {
  if (p.size() - i < what.size()) return false;
  for (size_t k = 0; k < what.size(); ++k)
    if (lower(p[i + k]) != what[k]) return false;
  return true;
}

// What kind of placeholders a section holds, ignoring literal text.
struct Scan {
  bool string = false, digits = false, date = false;
};

// The flags are independent and several can be set at once; compilePlain decides which one wins.
// The rules for 't' and 'a' match compileDate, where shorter runs are plain text.
Scan scanSection(std::u16string_view p) {
  Scan s;
  std::u16string ignored;
  for (size_t i = 0; i < p.size();) {
    if (readLiteral(p, i, ignored)) continue;
    char16_t c = lower(p[i]);
    switch (c) {
      case u'@': case u'&': case u'<': case u'>': case u'!': s.string = true; break;
      case u'0': case u'#': s.digits = true; break;
      // The exponent letter lands here too: "0.00E+00" sets both digits and date, which is why
      // compilePlain lets digits win over date.
      case u'y': case u'm': case u'd': case u'h': case u'n': case u's':
      case u'q': case u'w': case u'c': case u'g': case u'e': s.date = true; break;
      case u't':
        if (runLength(p, i) >= 5) s.date = true;
        break;
      case u'a':
        if (startsWithFolded(p, i, u"am/pm") || startsWithFolded(p, i, u"a/p") ||
            startsWithFolded(p, i, u"ampm") || runLength(p, i) >= 3)
          s.date = true;
        break;
      default: break;
    }
    ++i;
  }
  return s;
}

// ---- number sections ----

void addLit(std::vector<NumItem>& items, std::u16string_view text) {
  if (text.empty()) return;
  // Joins neighbouring literals into one item.
  if (!items.empty() && items.back().kind == NumItem::Lit) {
    items.back().text.append(text);
    return;
  }
  NumItem it;
  it.kind = NumItem::Lit;
  it.text = std::u16string(text);
  items.push_back(std::move(it));
}

// Works in passes: read the items, settle what each comma means, add an integer placeholder where
// none was written, then count. The order matters, because a comma's role depends on digits to its
// right and the counts must include the added placeholder.
NumSection compileNumber(std::u16string_view p) {
  NumSection s;
  s.empty = p.empty();
  std::vector<NumItem>& items = s.items;
  bool seenPoint = false, inExp = false;
  for (size_t i = 0; i < p.size();) {
    std::u16string lit;
    if (readLiteral(p, i, lit)) {
      addLit(items, lit);
      continue;
    }
    char16_t c = p[i];
    NumItem it;
    if (c == u'0' || c == u'#') {
      // Once an exponent mark is read, later digit placeholders belong to the exponent; before it,
      // the point separates integer from fraction places.
      it.kind = inExp ? NumItem::ExpDigit : seenPoint ? NumItem::Frac : NumItem::Int;
      it.ch = c;
      items.push_back(it);
    } else if (c == u'.' && !seenPoint && !inExp) {
      // Only the first point before any exponent is the decimal point; further ones fall through
      // to literal text.
      seenPoint = true;
      it.kind = NumItem::Point;
      items.push_back(it);
    } else if (c == u',' && !seenPoint && !inExp) {
      // Kept as a provisional item, since its meaning is known only when the last integer digit
      // has been found.
      it.kind = NumItem::Comma;
      items.push_back(it);
    } else if (c == u'%') {
      // Each '%' multiplies by 100 and is also written out, so "0%%" shifts the point by 4 places.
      s.shift += 2;
      addLit(items, u"%");
    } else if ((c == u'E' || c == u'e') && !inExp && i + 2 < p.size() &&
               (p[i + 1] == u'+' || p[i + 1] == u'-') && (p[i + 2] == u'0' || p[i + 2] == u'#')) {
      inExp = true;
      it.kind = NumItem::ExpMark;
      it.ch = c;
      it.plus = p[i + 1] == u'+';
      items.push_back(it);
      // Skips the letter and its sign but not the digit that was checked, which the next turn
      // reads as an ExpDigit.
      i += 2;
      continue;
    } else {
      addLit(items, p.substr(i, 1));
    }
    ++i;
  }

  // Commas between integer digits group thousands; commas after the last
  // integer digit divide by 1000 each; commas before any digit are text.
  size_t lastInt = std::u16string_view::npos, firstInt = std::u16string_view::npos;
  for (size_t k = 0; k < items.size(); ++k)
    if (items[k].kind == NumItem::Int) {
      if (firstInt == std::u16string_view::npos) firstInt = k;
      lastInt = k;
    }
  // For "#,##0,," the integer digits span items 0 to 4. The comma at 1 sets grouping, those at 5
  // and 6 make the shift -6, and 1234567890 is shown as 1,235.
  std::vector<NumItem> kept;
  kept.reserve(items.size());
  for (size_t k = 0; k < items.size(); ++k) {
    if (items[k].kind != NumItem::Comma) {
      // Removing a comma, or turning it into text, can bring two literals together, so they are
      // merged again here.
      if (items[k].kind == NumItem::Lit && !kept.empty() && kept.back().kind == NumItem::Lit)
        kept.back().text.append(items[k].text);
      else
        kept.push_back(std::move(items[k]));
      continue;
    }
    if (firstInt == std::u16string_view::npos || k < firstInt) {
      addLit(kept, u",");
    } else if (k < lastInt) {
      s.grouping = true;
    } else {
      s.shift -= 3;
    }
  }
  items = std::move(kept);

  // A pattern without integer placeholders (".00", "%", "E+00") still writes
  // the integer digits: before the point, the exponent, or the first '%'.
  bool anyInt = std::any_of(items.begin(), items.end(), [](const NumItem& x) { return x.kind == NumItem::Int; });
  // The added placeholder is '#', which does not raise intMin: ".00" writes 0.5 as ".50" but 12.5
  // as "12.50".
  if (!anyInt) {
    size_t at = std::u16string_view::npos;
    for (size_t k = 0; k < items.size(); ++k)
      if (items[k].kind == NumItem::Point || items[k].kind == NumItem::Frac || items[k].kind == NumItem::ExpMark) {
        at = k;
        break;
      }
    // At this point only '%' can have made the shift positive, since commas lower it.
    if (at == std::u16string_view::npos && s.shift > 0) {
      for (size_t k = 0; k < items.size(); ++k)
        if (items[k].kind == NumItem::Lit) {
          size_t pc = items[k].text.find(u'%');
          if (pc == std::u16string::npos) continue;
          if (pc > 0) {  // split the literal so the digits go before its '%'
            NumItem head;
            head.kind = NumItem::Lit;
            head.text = items[k].text.substr(0, pc);
            // The literal now starts at its '%'. Inserting the head pushes it one place on, so k
            // is advanced to keep pointing at it: "x%" becomes "x", '#', "%", and 0.5 is written
            // as "x50%".
            items[k].text.erase(0, pc);
            items.insert(items.begin() + static_cast<std::ptrdiff_t>(k), std::move(head));
            ++k;
          }
          at = k;
          break;
        }
    }
    // A section of literals without '%' gets no placeholder, so hasDigits stays false and
    // appendNumber writes its text alone.
    if (at != std::u16string_view::npos) {
      NumItem it;
      it.kind = NumItem::Int;
      it.ch = u'#';
      items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), it);
    }
  }

  // Every place from the first '0' rightwards counts towards the minimum width, even a '#': "#0#"
  // has intCount 3 and intMin 2. The exponent digits are counted the same way.
  bool zeroSeen = false, zeroSeenExp = false;
  for (const NumItem& it : items) {
    switch (it.kind) {
      case NumItem::Int:
        ++s.intCount;
        if (it.ch == u'0') zeroSeen = true;
        if (zeroSeen) ++s.intMin;
        break;
      case NumItem::Frac: ++s.fracCount; break;
      case NumItem::ExpMark: s.exponent = true; break;
      case NumItem::ExpDigit:
        if (it.ch == u'0') zeroSeenExp = true;
        if (zeroSeenExp) ++s.expMin;
        break;
      default: break;
    }
  }
  s.hasDigits = s.intCount > 0;
  // A shift this large already turns every double into zero or into more
  // digits than any display holds; the bound keeps the arithmetic small.
  s.shift = std::clamp(s.shift, -(1 << 16), 1 << 16);
  return s;
}

// ---- date sections ----

void addLit(std::vector<DateItem>& items, std::u16string_view text) {
  if (text.empty()) return;
  if (!items.empty() && items.back().kind == DateItem::Lit) {
    items.back().text.append(text);
    return;
  }
  DateItem it;
  it.kind = DateItem::Lit;
  it.text = std::u16string(text);
  items.push_back(std::move(it));
}

// Reads the placeholders first and sorts months from minutes afterwards, because that choice needs
// the neighbours on both sides.
DateSection compileDate(std::u16string_view p) {
  DateSection s;
  auto& items = s.items;
  auto add = [&](DateItem::Kind k) {
    DateItem it;
    it.kind = k;
    items.push_back(std::move(it));
  };
  for (size_t i = 0; i < p.size();) {
    std::u16string lit;
    if (readLiteral(p, i, lit)) {
      addLit(items, lit);
      continue;
    }
    char16_t c = lower(p[i]);
    // A run longer than the longest form is split, the rest being read on the next turn: "yyy"
    // gives Year2 then DayOfYear, and "mmmmm" gives MonthFull then Month.
    size_t run = runLength(p, i);
    size_t take = 1;
    // The AM/PM forms are tested before single letters; otherwise their 'm' would be read as a
    // month.
    if (c == u'a' && startsWithFolded(p, i, u"ampm")) {
      add(DateItem::AmPmLocale);
      take = 4;
    } else if (c == u'a' && startsWithFolded(p, i, u"am/pm")) {
      // The case of the first letter alone picks upper or lower designators.
      add(p[i] == u'A' ? DateItem::AmPmUpper : DateItem::AmPmLower);
      take = 5;
    } else if (c == u'a' && startsWithFolded(p, i, u"a/p")) {
      add(p[i] == u'A' ? DateItem::APUpper : DateItem::APLower);
      take = 3;
    } else {
      switch (c) {
        case u'a':
          if (run >= 4) add(DateItem::WeekdayFull), take = 4;
          else if (run == 3) add(DateItem::WeekdayAbbr), take = 3;
          else addLit(items, p.substr(i, run)), take = run;
          break;
        case u'y':
          if (run >= 4) add(DateItem::Year4), take = 4;
          else if (run >= 2) add(DateItem::Year2), take = 2;
          else add(DateItem::DayOfYear);
          break;
        case u'm': {
          // Indexed by run length minus one, so the order of the kinds and the cap of 4 on take
          // must stay in step. The tables for 'd' and 'g' work alike.
          static constexpr DateItem::Kind k[] = {DateItem::Month, DateItem::Month2, DateItem::MonthAbbr,
                                                 DateItem::MonthFull};
          take = std::min<size_t>(run, 4);
          add(k[take - 1]);
          break;
        }
        case u'd': {
          static constexpr DateItem::Kind k[] = {DateItem::Day,         DateItem::Day2,      DateItem::WeekdayAbbr,
                                                 DateItem::WeekdayFull, DateItem::ShortDate, DateItem::LongDate};
          take = std::min<size_t>(run, 6);
          add(k[take - 1]);
          break;
        }
        case u'w':
          take = std::min<size_t>(run, 2);
          add(take == 2 ? DateItem::Week : DateItem::Weekday);
          break;
        case u'q': add(DateItem::Quarter); break;
        case u'h':
          take = std::min<size_t>(run, 2);
          add(take == 2 ? DateItem::Hour2 : DateItem::Hour);
          break;
        case u'n':
          take = std::min<size_t>(run, 2);
          add(take == 2 ? DateItem::Minute2 : DateItem::Minute);
          break;
        case u's':
          take = std::min<size_t>(run, 2);
          add(take == 2 ? DateItem::Second2 : DateItem::Second);
          break;
        case u't':
          if (run >= 5) add(DateItem::LongTime), take = 5;
          else addLit(items, p.substr(i, run)), take = run;
          break;
        case u'c': add(DateItem::General); break;
        case u'g': {
          static constexpr DateItem::Kind k[] = {DateItem::EraInitial, DateItem::EraShort, DateItem::EraName};
          take = std::min<size_t>(run, 3);
          add(k[take - 1]);
          break;
        }
        case u'e':
          take = std::min<size_t>(run, 2);
          add(take == 2 ? DateItem::EraYear2 : DateItem::EraYear);
          break;
        default: addLit(items, p.substr(i, 1)); break;
      }
    }
    i += take;
  }

  // "m" and "mm" are minutes right after an hour or right before a second
  // (literal text in between does not count).
  auto placeholder = [&](size_t k) { return items[k].kind != DateItem::Lit; };
  // Items change in place from left to right, so a later item sees earlier decisions: in "h:m:m"
  // the first becomes a minute, and the second, now following a minute rather than an hour, stays
  // a month.
  for (size_t k = 0; k < items.size(); ++k) {
    DateItem::Kind kind = items[k].kind;
    if (kind != DateItem::Month && kind != DateItem::Month2) continue;
    bool minute = false;
    // Only the nearest placeholder on each side is consulted. The test j-- > 0 lets the unsigned
    // index count down through 0 without wrapping inside the loop.
    for (size_t j = k; j-- > 0;)
      if (placeholder(j)) {
        minute = items[j].kind == DateItem::Hour || items[j].kind == DateItem::Hour2;
        break;
      }
    if (!minute)
      for (size_t j = k + 1; j < items.size(); ++j)
        if (placeholder(j)) {
          minute = items[j].kind == DateItem::Second || items[j].kind == DateItem::Second2;
          break;
        }
    if (minute) items[k].kind = kind == DateItem::Month ? DateItem::Minute : DateItem::Minute2;
  }
  // One designator anywhere switches all hours of the section to the 12-hour clock, even hours
  // written before it. The range test needs the AM/PM kinds to stay together in the enum, from
  // AmPmUpper to AmPmLocale.
  for (const DateItem& it : items)
    if (it.kind >= DateItem::AmPmUpper && it.kind <= DateItem::AmPmLocale) s.twelveHour = true;
  return s;
}

// ---- string sections ----

StrSection compileString(std::u16string_view p) {
  StrSection s;
  s.empty = p.empty();
  auto lit = [&](std::u16string_view t) {
    if (t.empty()) return;
    if (!s.items.empty() && s.items.back().kind == StrItem::Lit) {
      s.items.back().text.append(t);
      return;
    }
    // The kind is left at its default, and the merge above relies on that default being Lit.
    StrItem it;
    it.text = std::u16string(t);
    s.items.push_back(std::move(it));
  };
  for (size_t i = 0; i < p.size();) {
    std::u16string text;
    if (readLiteral(p, i, text)) {
      lit(text);
      continue;
    }
    char16_t c = p[i];
    if (c == u'@' || c == u'&') {
      StrItem it;
      it.kind = c == u'@' ? StrItem::At : StrItem::Amp;
      s.items.push_back(std::move(it));
      ++s.placeholders;
    } else if (c == u'<') {
      // '<' and '>' write the same field and produce no item, so they act on the whole section
      // wherever they stand, and the last one wins.
      s.caseMode = 1;
    } else if (c == u'>') {
      s.caseMode = 2;
    } else if (c == u'!') {
      s.leftToRight = true;
    } else {
      lit(p.substr(i, 1));
    }
    ++i;
  }
  return s;
}

// ---- named formats ----

struct Named {
  std::u16string_view name;
  Compiled::Kind kind;
  std::u16string_view pattern;  // for the kinds that are plain patterns
};

constexpr std::array<Named, 16> kNamed{{
    {u"General Number", Compiled::Kind::GeneralNumber, {}},
    {u"Currency", Compiled::Kind::Number, u"\u00A5#,##0;-\u00A5#,##0"},
    {u"Fixed", Compiled::Kind::Number, u"0.00"},
    {u"Standard", Compiled::Kind::Number, u"#,##0.00"},
    {u"Percent", Compiled::Kind::Number, u"0.00%"},
    {u"Scientific", Compiled::Kind::Number, u"0.00E+00"},
    {u"Yes/No", Compiled::Kind::YesNo, {}},
    {u"True/False", Compiled::Kind::TrueFalse, {}},
    {u"On/Off", Compiled::Kind::OnOff, {}},
    {u"General Date", Compiled::Kind::GeneralDate, {}},
    {u"Long Date", Compiled::Kind::Date, u"yyyy\u5E74m\u6708d\u65E5"},
    {u"Medium Date", Compiled::Kind::Date, u"yy-mm-dd"},
    {u"Short Date", Compiled::Kind::Date, u"yyyy/mm/dd"},
    {u"Long Time", Compiled::Kind::Date, u"h:nn:ss"},
    {u"Medium Time", Compiled::Kind::Date, u"AMPM hh:nn"},
    {u"Short Time", Compiled::Kind::Date, u"hh:nn"},
}};

// String placeholders win over digits, and digits over dates. Number patterns keep up to four
// sections, string patterns two, and date patterns only the first.
std::unique_ptr<Compiled> compilePlain(std::u16string_view pattern) {
  auto c = std::make_unique<Compiled>();
  std::vector<std::u16string_view> sections = splitSections(pattern);
  Scan first = scanSection(sections[0]);
  bool string = first.string;
  // Later sections are consulted only when the first holds nothing but literals, and only for
  // string placeholders: a quoted text followed by ";@" is a string pattern.
  for (size_t k = 1; k < sections.size() && !string && !first.digits && !first.date; ++k)
    string = scanSection(sections[k]).string;
  if (string) {
    c->kind = Compiled::Kind::String;
    for (size_t k = 0; k < sections.size() && k < 2; ++k) c->str.push_back(compileString(sections[k]));
  } else if (!first.digits && first.date) {
    c->kind = Compiled::Kind::Date;
    c->date = compileDate(sections[0]);
  } else {
    c->kind = Compiled::Kind::Number;
    for (std::u16string_view s : sections) c->num.push_back(compileNumber(s));
  }
  return c;
}

}  // namespace

// Names must be tried first, because their letters are placeholders too: "Yes/No" would otherwise
// compile as a date pattern.
std::unique_ptr<Compiled> compilePattern(std::u16string_view pattern) {
  for (const Named& n : kNamed) {
    if (!namesEqual(pattern, n.name)) continue;
    // The kind then comes from compilePlain's scan of the pattern, not from the table row, so a
    // new row's pattern must scan as the kind it lists. Rows without a pattern return the kind
    // alone, with no sections.
    if (!n.pattern.empty()) return compilePlain(n.pattern);
    auto c = std::make_unique<Compiled>();
    c->kind = n.kind;
    return c;
  }
  return compilePlain(pattern);
}

namespace {

// Lookup goes through the entries one by one, so a larger cache makes every miss slower.
constexpr size_t kCacheEntries = 16;
// Longer patterns are compiled each time rather than held by the cache.
constexpr size_t kMaxCachedLength = 512;

struct CacheEntry {
  std::u16string key;
  std::unique_ptr<Compiled> compiled;
  uint64_t used = 0;  // tick of the latest use; 0 for a free entry
};

struct Cache {
  std::array<CacheEntry, kCacheEntries> entries;
  uint64_t tick = 0;
  // Owns the latest over-long pattern, so that cachedPattern can return a reference to it as well.
  std::unique_ptr<Compiled> uncached;
};

}  // namespace

// The reference stays valid only until a later call on the same thread replaces that entry, or,
// for an over-long pattern, until the next over-long one. It also ends with the thread, so callers
// should not store it.
const Compiled& cachedPattern(std::u16string_view pattern) {
  thread_local Cache cache;
  // Raised before use, so the first tick is 1 and 0 remains the mark of a free entry.
  ++cache.tick;
  CacheEntry* oldest = &cache.entries[0];
  for (CacheEntry& e : cache.entries) {
    // The check for 0 matters for an empty pattern, which would otherwise match the empty key of a
    // free entry and dereference its null pointer. Keys are compared exactly, so patterns
    // differing only in case take separate entries.
    if (e.used != 0 && std::u16string_view(e.key) == pattern) {
      e.used = cache.tick;
      return *e.compiled;
    }
    // Free entries hold 0 and so are taken before any used one; when all are used, the least
    // recently used is replaced.
    if (e.used < oldest->used) oldest = &e;
  }
  // Compiling comes before the chosen entry is touched, so an exception here leaves the cached
  // patterns intact.
  std::unique_ptr<Compiled> c = compilePattern(pattern);
  if (pattern.size() > kMaxCachedLength) {
    cache.uncached = std::move(c);
    return *cache.uncached;
  }
  oldest->key.assign(pattern);
  oldest->compiled = std::move(c);
  oldest->used = cache.tick;
  return *oldest->compiled;
}

}  // namespace vorn::text::fmt
