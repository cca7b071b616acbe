// Number text through a compiled number section.
//
// The value is taken as the decimal text of its significant digits (15 for a
// double, 7 for a single: the digits its general text shows; number text
// keeps its own digits), so rounding for display works on the digits the
// user sees: halves round away from zero, and
// 1.005 shown with two decimals is 1.01. Scaling by '%' and by trailing ','
// moves the decimal point of that text, which keeps huge and tiny values
// exact to their digits.
#include <algorithm>
#include <array>
#include <charconv>

#include "format_pattern.h"

namespace vorn::text::fmt {

namespace {

// Keeps `keep` digits from the first, rounding the rest half away from zero.
void roundTo(Decimal& r, long keep) {
  if (keep >= r.n) return;
  if (keep < 0) {
    r.n = 0;
    return;
  }
  bool up = r.d[static_cast<size_t>(keep)] >= '5';
  r.n = static_cast<int>(keep);
  if (up) {
    int k = r.n - 1;
    while (k >= 0 && r.d[static_cast<size_t>(k)] == '9') --k;
    if (k < 0) {
      r.d[0] = '1';
      r.n = 1;
      r.point += 1;
    } else {
      ++r.d[static_cast<size_t>(k)];
      r.n = k + 1;
    }
  }
  while (r.n > 0 && r.d[static_cast<size_t>(r.n - 1)] == '0') --r.n;
}

struct Prepared {
  Decimal dec;
  long exp = 0;  // the exponent written after E
};

Prepared prepare(const NumSection& s, const Decimal& value) {
  Prepared p;
  p.dec = value;
  if (p.dec.n == 0) return p;
  p.dec.point += s.shift;
  if (s.exponent) {
    const long k = std::max(1, s.intCount);
    roundTo(p.dec, k + s.fracCount);
    p.exp = p.dec.point - k;
    p.dec.point = k;
  } else {
    roundTo(p.dec, p.dec.point + s.fracCount);
  }
  return p;
}

void appendUnsigned(std::u16string& out, unsigned long v, int minWidth) {
  char16_t buf[24];
  int n = 0;
  do {
    buf[n++] = static_cast<char16_t>(u'0' + v % 10);
    v /= 10;
  } while (v > 0 && n < 24);
  for (int k = n; k < minWidth; ++k) out.push_back(u'0');
  while (n > 0) out.push_back(buf[--n]);
}

}  // namespace

Decimal decimalOf(double x, int sig) {
  Decimal r;
  if (!(x > 0)) return r;
  char buf[48];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, sig - 1);
  const char* p = buf;
  const char* end = res.ptr;
  r.d[static_cast<size_t>(r.n++)] = *p++;
  if (p < end && *p == '.') {
    ++p;
    while (p < end && *p != 'e' && r.n < static_cast<int>(r.d.size())) r.d[static_cast<size_t>(r.n++)] = *p++;
  }
  while (p < end && *p != 'e') ++p;
  long e = 0;
  bool negExp = false;
  if (p < end) ++p;
  if (p < end && (*p == '-' || *p == '+')) negExp = *p++ == '-';
  while (p < end) e = e * 10 + (*p++ - '0');
  r.point = (negExp ? -e : e) + 1;
  while (r.n > 0 && r.d[static_cast<size_t>(r.n - 1)] == '0') --r.n;
  return r;
}

// Number text keeps its own digits as far as the widest exact number of
// the platform does: 28 significant digits, below 1E+28, 28 decimals.
std::optional<Decimal> decimalOf(const NumberDigits& text) {
  constexpr long kMaxDigits = 28;
  const long n = static_cast<long>(text.digits.size());
  Decimal r;
  if (n == 0) return r;
  if (n > kMaxDigits || text.point > kMaxDigits || n - text.point > kMaxDigits) return std::nullopt;
  std::copy(text.digits.begin(), text.digits.end(), r.d.begin());
  r.n = static_cast<int>(n);
  r.point = text.point;
  return r;
}

void appendLiterals(const NumSection& s, std::u16string& out) {
  for (const NumItem& it : s.items)
    if (it.kind == NumItem::Lit) out.append(it.text);
}

void appendNumber(const NumSection& s, const Decimal& value, bool minus, std::u16string& out) {
  if (minus) out.push_back(u'-');
  if (!s.hasDigits) {
    appendLiterals(s, out);
    return;
  }
  const Prepared p = prepare(s, value);
  const Decimal& d = p.dec;
  const long point = d.n == 0 ? 0 : d.point;
  const size_t intLen = point > 0 ? static_cast<size_t>(point) : 0;
  const size_t total = std::max(intLen, static_cast<size_t>(s.intMin));
  const size_t pad = total - intLen;
  auto intDigit = [&](size_t idx) -> char16_t {
    if (idx < pad) return u'0';
    size_t j = idx - pad;
    return j < static_cast<size_t>(d.n) ? static_cast<char16_t>(d.d[j]) : u'0';
  };
  auto fracDigit = [&](long f) -> char16_t {
    long idx = point + f;
    return idx >= 0 && idx < d.n ? static_cast<char16_t>(d.d[static_cast<size_t>(idx)]) : u'0';
  };

  // Fraction placeholders shown: trailing '#' places holding 0 are dropped.
  long fracShown = s.fracCount;
  for (size_t k = s.items.size(); k-- > 0 && fracShown > 0;) {
    const NumItem& it = s.items[k];
    if (it.kind != NumItem::Frac) continue;
    if (it.ch == u'#' && fracDigit(fracShown - 1) == u'0') --fracShown;
    else break;
  }

  // Integer placeholders take the digits from the right, one each; the
  // leftmost takes all that are left.
  size_t intOrdinal = 0, next = 0;
  long fracOrdinal = 0;
  bool expWritten = false;
  for (const NumItem& it : s.items) {
    switch (it.kind) {
      case NumItem::Lit: out.append(it.text); break;
      case NumItem::Int: {
        const size_t fromRight = static_cast<size_t>(s.intCount) - 1 - intOrdinal;
        size_t count;
        if (intOrdinal == 0) count = total > fromRight ? total - fromRight : 0;
        else count = fromRight < total ? 1 : 0;
        ++intOrdinal;
        for (size_t c = 0; c < count; ++c, ++next) {
          if (s.grouping && next > 0 && (total - next) % 3 == 0) out.push_back(u',');
          out.push_back(intDigit(next));
        }
        break;
      }
      case NumItem::Point: out.push_back(u'.'); break;
      case NumItem::Frac:
        if (fracOrdinal < fracShown) out.push_back(fracDigit(fracOrdinal));
        ++fracOrdinal;
        break;
      case NumItem::ExpMark:
        out.push_back(it.ch);
        if (p.exp < 0) out.push_back(u'-');
        else if (it.plus) out.push_back(u'+');
        break;
      case NumItem::ExpDigit:
        if (!expWritten) {
          expWritten = true;
          unsigned long e = static_cast<unsigned long>(p.exp < 0 ? -p.exp : p.exp);
          if (e != 0 || s.expMin > 0) appendUnsigned(out, e, s.expMin);
        }
        break;
      case NumItem::Comma: break;
    }
  }
}

}  // namespace vorn::text::fmt
