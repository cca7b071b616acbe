// Number text: reading it (parseNumberText, numberDigitsOfText) and the
// general number text. Both are free of the process locale: the C++
// character conversions never consult it, so a host program that switches
// to a decimal-comma locale still reads and writes "1.5".
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "value_text.h"
#include "vorn/automation/variant.h"

namespace vorn {

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isSign(char16_t c) { return c == u'+' || c == u'-'; }
bool isCurrency(char16_t c) { return c == u'\u00A5' || c == u'\uFFE5'; }  // ¥ and the full-width ￥

std::optional<double> parseRadix(std::u16string_view digits, int radix) {
  if (digits.empty() || digits.size() > (radix == 16 ? 8u : 11u)) return std::nullopt;
  uint64_t value = 0;
  for (char16_t c : digits) {
    int d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (radix == 16 && c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (radix == 16 && c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else return std::nullopt;
    if (d >= radix) return std::nullopt;
    value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
  }
  if (value > 0xFFFFFFFFull) return std::nullopt;
  // Up to four hex digits (or a value that fits) read as a 16-bit integer.
  if (value <= 0xFFFF && (radix == 16 ? digits.size() <= 4 : value <= 0177777))
    return static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(value)));
  return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(value)));
}

// Decimal text read once: its parts and its value.
struct Reading {
  NumberDigits parts;
  double value = 0;
};

// The signs around the number: "(" ... ")", a leading sign, or a trailing
// "-"; the currency sign comes right after a leading sign or "(" (or before
// a sign of its own: "¥-12").
std::optional<Reading> readDecimal(std::u16string_view s) {
  Reading r;
  const size_t n = s.size();
  size_t i = 0;
  bool paren = false, signed_ = false;
  if (i < n && s[i] == u'(') {
    paren = true;
    ++i;
  } else if (i < n && isSign(s[i])) {
    signed_ = true;
    r.parts.negative = s[i++] == u'-';
  }
  if (i < n && isCurrency(s[i])) {
    ++i;
    if (!paren && !signed_ && i < n && isSign(s[i])) {
      signed_ = true;
      r.parts.negative = s[i++] == u'-';
    }
  }

  // Mantissa: digits with thousands commas after the first digit, a point
  // and decimals; `plain` is the text from_chars reads.
  std::string plain, mantissa;
  long intDigits = 0;
  bool digits = false;
  for (; i < n && (isDigit(s[i]) || (s[i] == u',' && digits)); ++i) {
    if (s[i] == u',') continue;
    mantissa += static_cast<char>(s[i]);
    ++intDigits;
    digits = true;
  }
  plain = mantissa;
  if (i < n && s[i] == u'.') {
    plain += '.';
    for (++i; i < n && isDigit(s[i]); ++i) {
      mantissa += static_cast<char>(s[i]);
      plain += static_cast<char>(s[i]);
      digits = true;
    }
  }
  if (!digits) return std::nullopt;
  long exponent = 0;
  if (i < n && (s[i] == u'E' || s[i] == u'e' || s[i] == u'D' || s[i] == u'd')) {
    plain += 'e';
    ++i;
    bool negative = false;
    if (i < n && isSign(s[i])) {
      negative = s[i] == u'-';
      plain += static_cast<char>(s[i++]);
    }
    const size_t start = i;
    for (; i < n && isDigit(s[i]); ++i) {
      plain += static_cast<char>(s[i]);
      exponent = std::min(exponent * 10 + (s[i] - u'0'), 10000000L);  // far beyond any double
    }
    if (i == start) return std::nullopt;
    if (negative) exponent = -exponent;
  }
  if (paren) {
    if (i >= n || s[i] != u')') return std::nullopt;
    r.parts.negative = true;
    ++i;
  } else if (!signed_ && i < n && s[i] == u'-') {
    r.parts.negative = true;
    ++i;
  }
  if (i != n) return std::nullopt;

  const size_t lead = mantissa.find_first_not_of('0');
  if (lead != std::string::npos) {
    const size_t last = mantissa.find_last_not_of('0');
    r.parts.digits = mantissa.substr(lead, last - lead + 1);
    r.parts.point = intDigits - static_cast<long>(lead) + exponent;
  }

  const char* end = plain.data() + plain.size();
  auto res = std::from_chars(plain.data(), end, r.value);
  if (res.ec == std::errc::result_out_of_range) {
    if (r.parts.point > 0) return std::nullopt;  // beyond the double range
    r.value = 0;                                   // too small: zero
  } else if (res.ec != std::errc() || res.ptr != end) {
    return std::nullopt;
  }
  if (r.parts.negative) r.value = -r.value;
  return r;
}

}  // namespace

std::optional<double> parseNumberText(std::u16string_view s) {
  s = detail::trimValueBlanks(s);
  if (s.size() >= 2 && s[0] == u'&') {
    if (s[1] == u'H' || s[1] == u'h') return parseRadix(s.substr(2), 16);
    if (s[1] == u'O' || s[1] == u'o') return parseRadix(s.substr(2), 8);
    return std::nullopt;
  }
  if (auto r = readDecimal(s)) return r->value;
  return std::nullopt;
}

std::optional<NumberDigits> numberDigitsOfText(std::u16string_view s) {
  if (auto r = readDecimal(detail::trimValueBlanks(s))) return std::move(r->parts);
  return std::nullopt;
}

std::u16string generalNumberText(double d, int significantDigits) {
  if (d == 0) return u"0";
  if (std::isnan(d)) return u"NaN";
  if (std::isinf(d)) return d > 0 ? u"INF" : u"-INF";
  char buf[64];
  const int precision = std::clamp(significantDigits, 1, 17);
  const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, precision);
  std::u16string out;
  out.reserve(static_cast<size_t>(res.ptr - buf));
  for (const char* p = buf; p < res.ptr; ++p) out.push_back(*p == 'e' ? u'E' : static_cast<char16_t>(*p));
  return out;
}

}  // namespace vorn
