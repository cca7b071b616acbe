// Format: a value's text through a pattern, and the sign-blank number text.
//
// The value decides little and the pattern much: a number pattern formats
// numbers, dates (their serial) and number text; a date pattern formats
// dates, numbers taken as date serials and date text; a string pattern
// formats the value's text. A value the pattern cannot take comes back as its
// own text. Null is "" unless the pattern has a section for it; Empty is 0 to
// a number pattern and "" to a string pattern.
#include "vorn/text/format.h"

#include <cmath>

#include "format_pattern.h"
#include "vorn/automation/datetime.h"
#include "vorn/automation/error.h"

namespace vorn::text {

namespace {

using fmt::Compiled;
using fmt::Decimal;

// The value as a number and the significant digits it carries; number text
// also carries its own digits (`text`), which may be more than a double holds.
struct Number {
  double x = 0;
  int sig = 15;
  std::optional<NumberDigits> text;

  bool negative() const { return text ? text->negative && !text->digits.empty() : x < 0; }
  // The magnitude's digits: the text's own where they fit, else the double's.
  Decimal decimal() const {
    if (text)
      if (auto d = fmt::decimalOf(*text)) return *d;
    return fmt::decimalOf(std::fabs(x), sig);
  }
};

std::optional<Number> numberOf(const Variant& v) {
  if (v.isEmpty()) return Number{};
  if (const auto* d = v.getIf<double>()) return Number{*d, 15, {}};
  if (const auto* i = v.getIf<int32_t>()) return Number{static_cast<double>(*i), 15, {}};
  if (const auto* i = v.getIf<int16_t>()) return Number{static_cast<double>(*i), 15, {}};
  if (const auto* b = v.getIf<uint8_t>()) return Number{static_cast<double>(*b), 15, {}};
  if (const auto* f = v.getIf<float>()) return Number{*f, 7, {}};
  if (const auto* b = v.getIf<VBool>()) return Number{b->raw ? -1.0 : 0.0, 15, {}};
  if (const auto* d = v.getIf<Date>()) return Number{d->serial, 15, {}};
  if (const auto* s = v.stringIf())
    if (auto n = parseNumberText(*s)) return Number{*n, 15, numberDigitsOfText(*s)};
  return std::nullopt;
}

// The general number text; number text with more significant digits than a
// double shows is written with all of them, without an exponent.
std::u16string generalText(const Number& n) {
  if (!n.text || n.text->digits.size() <= 15 || !fmt::decimalOf(*n.text)) return generalNumberText(n.x, n.sig);
  const NumberDigits& t = *n.text;
  const long len = static_cast<long>(t.digits.size());
  std::u16string out = t.negative ? u"-" : u"";
  auto digits = [&](long from, long to) {  // digit k of the text, 0 outside it
    for (long k = from; k < to; ++k)
      out.push_back(k >= 0 && k < len ? static_cast<char16_t>(t.digits[static_cast<size_t>(k)]) : u'0');
  };
  if (t.point <= 0) {
    out += u"0.";
    digits(t.point, len);
  } else {
    digits(0, t.point);
    if (len > t.point) {
      out.push_back(u'.');
      digits(t.point, len);
    }
  }
  return out;
}

std::optional<double> serialOf(const Variant& v) {
  if (const auto* d = v.getIf<Date>()) return d->serial;
  if (const auto* s = v.stringIf()) {
    if (auto d = parseDateText(*s)) return d->serial;
    if (auto n = parseNumberText(*s)) return *n;
    return std::nullopt;
  }
  if (auto n = numberOf(v)) return n->x;
  return std::nullopt;
}

// The value's own text: what an empty pattern gives, and what a pattern that
// cannot take the value gives back.
std::u16string plainText(const Variant& v) {
  if (v.isNull() || v.isEmpty()) return {};
  if (const auto* s = v.stringIf()) return *s;
  if (const auto* d = v.getIf<Date>()) {
    std::u16string t = fmt::generalDate(d->serial);
    return t.empty() ? generalNumberText(d->serial) : t;
  }
  return v.toStr();
}

std::u16string numberText(const Compiled& c, const Variant& v) {
  std::u16string out;
  if (v.isNull()) {
    if (c.num.size() == 4) fmt::appendLiterals(c.num[3], out);
    return out;
  }
  std::optional<Number> n = numberOf(v);
  if (!n) return plainText(v);
  if (!std::isfinite(n->x)) return generalNumberText(n->x);
  auto has = [&](size_t k) { return c.num.size() > k && !c.num[k].empty; };
  // A negative value keeps its sign and its section even when its shown
  // digits round to zero; only zero itself (negative zero too) is zero.
  const fmt::Decimal d = n->decimal();
  const bool zero = d.n == 0;
  const bool negative = !zero && n->negative();
  const bool sign = negative && !has(1);
  const fmt::NumSection& s = zero ? (has(2) ? c.num[2] : c.num[0]) : negative && has(1) ? c.num[1] : c.num[0];
  // An empty section (";;" or an empty first section) shows the general text.
  if (s.empty) return zero ? u"0" : generalText(*n);
  out.reserve(16);
  fmt::appendNumber(s, d, sign, out);
  return out;
}

std::u16string dateText(const Compiled& c, const Variant& v) {
  if (v.isNull()) return {};
  std::optional<double> serial = serialOf(v);
  if (!serial) return plainText(v);
  std::u16string out;
  out.reserve(24);
  if (c.kind == Compiled::Kind::GeneralDate) {
    out = fmt::generalDate(*serial);
    if (!out.empty()) return out;
  } else if (fmt::appendDate(c.date, *serial, out)) {
    return out;
  }
  if (v.isString()) return *v.stringIf();
  return generalNumberText(*serial);
}

char16_t foldCase(char16_t ch, int mode) {
  if (mode == 1) {
    if ((ch >= u'A' && ch <= u'Z') || (ch >= u'\uFF21' && ch <= u'\uFF3A')) return static_cast<char16_t>(ch + 32);
  } else if (mode == 2) {
    if ((ch >= u'a' && ch <= u'z') || (ch >= u'\uFF41' && ch <= u'\uFF5A')) return static_cast<char16_t>(ch - 32);
  }
  return ch;
}

void appendStringSection(const fmt::StrSection& s, std::u16string_view text, std::u16string& out) {
  auto put = [&](std::u16string_view t) {
    for (char16_t ch : t) out.push_back(foldCase(ch, s.caseMode));
  };
  const size_t len = text.size(), count = static_cast<size_t>(s.placeholders);
  if (count == 0) {
    for (const fmt::StrItem& it : s.items) out.append(it.text);
    put(text);
    return;
  }
  // Right to left (the default), the last character goes to the last
  // placeholder and characters beyond the placeholders come first; left to
  // right ('!'), the first goes to the first and the extra ones come last.
  size_t ordinal = 0;
  for (const fmt::StrItem& it : s.items) {
    if (it.kind == fmt::StrItem::Lit) {
      out.append(it.text);
      continue;
    }
    std::optional<size_t> index;
    if (s.leftToRight) {
      if (ordinal < len) index = ordinal;
    } else {
      if (ordinal == 0 && len > count) put(text.substr(0, len - count));
      if (ordinal + len >= count) index = ordinal + len - count;
    }
    if (index) put(text.substr(*index, 1));
    else if (it.kind == fmt::StrItem::At) out.push_back(u' ');
    ++ordinal;
    if (s.leftToRight && ordinal == count && len > count) put(text.substr(count));
  }
}

std::u16string stringText(const Compiled& c, const Variant& v) {
  std::u16string text = plainText(v);
  std::u16string out;
  if (v.isNull() || text.empty()) {
    if (c.str.size() > 1 && !c.str[1].empty) appendStringSection(c.str[1], {}, out);
    else if (!v.isNull()) appendStringSection(c.str[0], {}, out);
    return out;
  }
  appendStringSection(c.str[0], text, out);
  return out;
}

std::u16string choiceText(const Variant& v, std::u16string_view yes, std::u16string_view no) {
  if (v.isNull()) return {};
  std::optional<Number> n = numberOf(v);
  if (!n) return plainText(v);
  return std::u16string(n->x != 0 ? yes : no);
}

}  // namespace

std::u16string Format(const Variant& value, std::u16string_view pattern) {
  // An object gives its default value first: its code may format too, so
  // this happens before the compiled pattern is taken from the cache.
  Variant resolved;
  const Variant* v = &value;
  if (value.isObject()) {
    resolved = value.valueOf();
    v = &resolved;
  }
  if (v->isArray() || v->isMissing()) raise(err::kTypeMismatch);
  if (pattern.empty()) return plainText(*v);
  const Compiled& c = fmt::cachedPattern(pattern);
  switch (c.kind) {
    case Compiled::Kind::Number: return numberText(c, *v);
    case Compiled::Kind::Date:
    case Compiled::Kind::GeneralDate: return dateText(c, *v);
    case Compiled::Kind::String: return stringText(c, *v);
    case Compiled::Kind::GeneralNumber: {
      if (v->isNull()) return {};
      std::optional<Number> n = numberOf(*v);
      if (!n) return plainText(*v);
      return generalText(*n);
    }
    case Compiled::Kind::YesNo: return choiceText(*v, u"Yes", u"No");
    case Compiled::Kind::TrueFalse: return choiceText(*v, u"True", u"False");
    case Compiled::Kind::OnOff: return choiceText(*v, u"On", u"Off");
  }
  return plainText(*v);
}

std::u16string signedNumberText(double n) {
  std::u16string t = generalNumberText(n);
  if (n < 0 && t.front() == u'-') return t;
  return u" " + t;
}

}  // namespace vorn::text
