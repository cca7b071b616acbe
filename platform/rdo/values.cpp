// The one mapping between database values and Variants (values.h).
//
// Both backends come here with what their driver gives: an integer, a
// double, text, bytes, date parts. The column's kind decides the Variant;
// a value whose storage does not fit its column's kind (SQLite keeps what it
// is given) maps by what it is, so nothing is lost or silently truncated.
#include "platform/rdo/values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstddef>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <type_traits>

#include "vorn/automation/error.h"
#include "vorn/automation/safearray.h"
#include "vorn/automation/ustring.h"

namespace vorn::rdo {

namespace {

std::u16string asciiText(std::string_view s) { return std::u16string(s.begin(), s.end()); }

std::u16string integerText(int64_t v) {
  std::u16string text;
  appendIntegerText(text, v);
  return text;
}

// Plain decimal notation, the fewest digits that read back as the same
// double: 12.5 -> "12.5", 100 -> "100", 1e20 -> "100000000000000000000".
//
// Money and quantities have few decimals: the first k (up to 6) for which
// v * 10^k rounds to an integer n that divides back to v exactly gives the
// text at once. Below 10^15 every decimal of up to 15 digits is a double of
// its own, so no shorter text reads back as v, and that is the answer the
// general conversion would give, at a fraction of its cost.
std::u16string shortestDecimalText(double v) {
  if (v == 0) return u"0";  // also -0
  static constexpr double kPow[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
  for (int k = 0; k <= 6; ++k) {
    double x = v * kPow[k];
    if (!(std::fabs(x) < 1e15)) break;
    // Rounded by hand: how a tie goes does not matter, the test below decides.
    auto n = static_cast<int64_t>(x < 0 ? x - 0.5 : x + 0.5);
    if (static_cast<double>(n) / kPow[k] != v) continue;
    char digits[24];
    auto r = std::to_chars(digits, digits + sizeof digits, n < 0 ? -n : n);
    auto len = static_cast<size_t>(r.ptr - digits);
    char16_t out[32];  // sign, "0.", up to 6 leading zeros and 15 digits
    size_t o = 0;
    if (v < 0) out[o++] = u'-';
    auto whole = static_cast<std::ptrdiff_t>(len) - k;
    if (whole <= 0) {
      out[o++] = u'0';
      out[o++] = u'.';
      for (std::ptrdiff_t z = whole; z < 0; ++z) out[o++] = u'0';
    }
    for (size_t i = 0; i < len; ++i) {
      if (whole > 0 && static_cast<std::ptrdiff_t>(i) == whole) out[o++] = u'.';
      out[o++] = static_cast<char16_t>(digits[i]);
    }
    return std::u16string(out, o);
  }
  char buf[400];            // the longest fixed form of a double is 309 digits + sign + fraction
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (r.ec != std::errc()) return integerText(static_cast<int64_t>(v));  // not reached for a double
  return asciiText(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

[[gnu::hot]] Variant sizedInteger(ColumnKind kind, int64_t v) {
  if (kind == ColumnKind::SmallInt && v >= std::numeric_limits<int16_t>::min() &&
      v <= std::numeric_limits<int16_t>::max())
    return Variant(static_cast<int16_t>(v));
  if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
    return Variant(static_cast<int32_t>(v));
  return Variant(integerText(v));
}

bool validTime(int hour, int minute, int second) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

std::u16string timestampText(int year, int month, int day, int hour, int minute, int second) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return asciiText(buf);
}

// Exactly `count` digits at s[i...]. The date readers take UTF-16 text and
// 8-bit text (UTF-8 or ASCII, as a driver hands it out) alike.
template <class View>
bool digits(View s, size_t& i, size_t count, int& out) {
  if (i + count > s.size()) return false;
  out = 0;
  for (size_t k = 0; k < count; ++k) {
    auto c = s[i + k];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  i += count;
  return true;
}

template <class View>
bool expect(View s, size_t& i, char c) {
  if (i >= s.size() || s[i] != static_cast<typename View::value_type>(c)) return false;
  ++i;
  return true;
}

// "hh:mm", "hh:mm:ss" or "hh:mm:ss.fff" from s[i] to the end.
template <class View>
bool readTime(View s, size_t& i, DateParts& p) {
  if (!digits(s, i, 2, p.hour) || !expect(s, i, ':') || !digits(s, i, 2, p.minute)) return false;
  p.second = 0;
  if (i == s.size()) return true;
  if (!expect(s, i, ':') || !digits(s, i, 2, p.second)) return false;
  if (i == s.size()) return true;
  if (!expect(s, i, '.') || i == s.size()) return false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;  // fractions of a second are dropped
  return i == s.size();
}

template <class View>
std::optional<DateParts> parseIsoDate(View s) {
  DateParts p;
  size_t i = 0;
  if (s.size() >= 5 && s[2] == ':') {  // a time alone: the time of day of date zero
    if (!readTime(s, i, p)) return std::nullopt;
  } else {
    if (!digits(s, i, 4, p.year) || !expect(s, i, '-') || !digits(s, i, 2, p.month) ||
        !expect(s, i, '-') || !digits(s, i, 2, p.day))
      return std::nullopt;
    if (i < s.size()) {
      if (s[i] != ' ' && s[i] != 'T') return std::nullopt;
      ++i;
      if (!readTime(s, i, p)) return std::nullopt;
    }
  }
  if (!validDate(p.year, p.month, p.day) || !validTime(p.hour, p.minute, p.second)) return std::nullopt;
  return p;
}

std::string upperAscii(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool has(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// The numbers between the parentheses of "NUMERIC(10, 2)"; none when absent.
struct TypeArgs {
  int count = 0;
  int first = 0, second = 0;
};
TypeArgs typeArgs(std::string_view s) {
  TypeArgs a;
  size_t open = s.find('(');
  if (open == std::string_view::npos) return a;
  size_t close = s.find(')', open);
  if (close == std::string_view::npos) return a;
  std::string_view inner = s.substr(open + 1, close - open - 1);
  int* slots[] = {&a.first, &a.second};
  size_t i = 0;
  while (a.count < 2) {
    while (i < inner.size() && inner[i] == ' ') ++i;
    size_t start = i;
    int value = 0;
    while (i < inner.size() && inner[i] >= '0' && inner[i] <= '9' && value < 100000000)
      value = value * 10 + (inner[i++] - '0');
    if (i == start) break;
    *slots[a.count++] = value;
    while (i < inner.size() && inner[i] == ' ') ++i;
    if (i >= inner.size() || inner[i] != ',') break;
    ++i;
  }
  return a;
}

int32_t usualSize(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Boolean: return 1;
    case ColumnKind::SmallInt: return 5;
    case ColumnKind::Integer: return 10;
    case ColumnKind::BigInt: return 19;
    case ColumnKind::Real: return 7;
    case ColumnKind::Double: return 15;
    case ColumnKind::Date: return 10;
    case ColumnKind::Time: return 8;
    case ColumnKind::Timestamp: return 19;
    default: return 0;
  }
}

}  // namespace

[[gnu::hot]] Variant integerValue(ColumnKind kind, int64_t v) {
  switch (kind) {
    case ColumnKind::Boolean: return Variant(VBool(v != 0));
    case ColumnKind::Real: return Variant(static_cast<float>(v));
    case ColumnKind::Double: return Variant(static_cast<double>(v));
    case ColumnKind::Decimal:
    case ColumnKind::Text:
    case ColumnKind::LongText: return Variant(integerText(v));
    default: return sizedInteger(kind, v);
  }
}

Variant floatValue(ColumnKind kind, double v) {
  switch (kind) {
    case ColumnKind::Boolean: return Variant(VBool(v != 0));
    case ColumnKind::Real:
      if (!std::isfinite(v) || std::fabs(v) <= std::numeric_limits<float>::max())
        return Variant(static_cast<float>(v));
      return Variant(v);  // does not fit a single: kept whole
    case ColumnKind::Decimal:
    case ColumnKind::Text:
    case ColumnKind::LongText: return Variant(shortestDecimalText(v));
    default: return Variant(v);
  }
}

Variant decimalValue(std::u16string text) { return Variant(std::move(text)); }

namespace {

// v with exactly `scale` decimals (0 to 6), without the general conversion,
// when that text is certain: v * 10^scale rounds once (an error of at most
// |x| * 2^-53), so when x lies further than that from the middle between two
// integers, the nearest integer to x is the nearest to the exact product,
// the digits the general conversion gives. The text is written backwards to
// the end of `out`; the answer is where it starts, or nullptr near such a
// tie, beyond 2^53, and for a negative value that rounds to zero ("-0.00").
constexpr size_t kQuickScaledSize = 32;  // sign, 16 digits, the point, up to 6 leading zeros
char16_t* quickScaledText(double v, int scale, char16_t (&out)[kQuickScaledSize]) {
  static constexpr double kPow[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
  if (scale < 0 || scale > 6) return nullptr;
  double x = v * kPow[scale];
  if (!(std::fabs(x) < 9007199254740992.0)) return nullptr;
  auto whole = static_cast<double>(static_cast<int64_t>(x));  // exact below 2^53; the floor follows
  if (whole > x) whole -= 1;
  double fraction = x - whole;  // exact
  if (std::fabs(fraction - 0.5) <= std::fabs(x) * 0x1p-52 + 0x1p-60) return nullptr;
  auto n = static_cast<int64_t>(fraction > 0.5 ? whole + 1 : whole);
  if (n == 0 && v < 0) return nullptr;
  auto m = static_cast<uint64_t>(n < 0 ? -n : n);
  char16_t* p = out + kQuickScaledSize;
  for (int k = 0; k < scale; ++k, m /= 10) *--p = static_cast<char16_t>(u'0' + m % 10);
  if (scale > 0) *--p = u'.';
  do {
    *--p = static_cast<char16_t>(u'0' + m % 10);
    m /= 10;
  } while (m != 0);
  if (n < 0) *--p = u'-';
  return p;
}

}  // namespace

bool appendScaledDecimalText(std::u16string& out, double v, int scale) {
  if (!std::isfinite(v)) return false;
  char16_t quick[kQuickScaledSize];
  if (const char16_t* text = quickScaledText(v, scale, quick)) {
    out.append(text, static_cast<size_t>(quick + kQuickScaledSize - text));
    return true;
  }
  char buf[400];  // the longest fixed form of a double, and up to 60 decimals
  if (v == 0) v = 0;  // -0 writes as 0
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, std::clamp(scale, 0, 60));
  if (r.ec != std::errc())
    out += shortestDecimalText(v);
  else
    out.append(buf, r.ptr);
  return true;
}

void appendScaledDecimalText(std::u16string& out, int64_t v, int scale) {
  appendIntegerText(out, v);
  if (scale > 0) {
    out += u'.';
    out.append(static_cast<size_t>(std::min(scale, 60)), u'0');
  }
}

void appendIntegerText(std::u16string& out, int64_t v) {
  char16_t text[20];  // a sign and 19 digits
  char16_t* p = std::end(text);
  auto m = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  do {
    *--p = static_cast<char16_t>(u'0' + m % 10);
    m /= 10;
  } while (m != 0);
  if (v < 0) *--p = u'-';
  out.append(p, static_cast<size_t>(std::end(text) - p));
}

Variant scaledDecimalValue(double v, int scale) {
  std::u16string text;
  if (!appendScaledDecimalText(text, v, scale)) return Variant(v);
  return Variant(std::move(text));
}

Variant scaledDecimalValue(int64_t v, int scale) {
  std::u16string text;
  appendScaledDecimalText(text, v, scale);
  return Variant(std::move(text));
}

Variant dateValue(int year, int month, int day, int hour, int minute, int second) {
  if (!validDate(year, month, day) || !validTime(hour, minute, second))
    return Variant(timestampText(year, month, day, hour, minute, second));  // outside what a Date holds
  return Variant(makeDate(DateParts{year, month, day, hour, minute, second}));
}

Variant dateTextValue(std::u16string text) {
  if (auto p = parseIsoDate(std::u16string_view(text))) return Variant(makeDate(*p));
  return Variant(std::move(text));
}

namespace {

// The year, month and day of a valid date alone ("2024-01-05", the years
// 100 to 9999), read at once: what a DATE column holds.
struct PlainDate {
  int year, month, day;
};

bool isPlainDateForm(std::string_view text) { return text.size() == 10 && text[4] == '-' && text[7] == '-'; }

// In line where it is used, so that the date's parts stay in registers (a
// returned optional of three ints went through the stack, which the
// processor forwards slowly to the reads that follow).
[[gnu::always_inline]] inline std::optional<PlainDate> plainIsoDate(std::string_view text) {
  if (!isPlainDateForm(text)) return std::nullopt;
  auto at = [&](size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(text[k])) - unsigned{'0'}; };
  const unsigned y0 = at(0), y1 = at(1), y2 = at(2), y3 = at(3), m0 = at(5), m1 = at(6), d0 = at(8), d1 = at(9);
  // A byte below '0' wraps around.
  if ((y0 > 9) | (y1 > 9) | (y2 > 9) | (y3 > 9) | (m0 > 9) | (m1 > 9) | (d0 > 9) | (d1 > 9)) return std::nullopt;
  const PlainDate d{static_cast<int>(y0 * 1000 + y1 * 100 + y2 * 10 + y3), static_cast<int>(m0 * 10 + m1),
                    static_cast<int>(d0 * 10 + d1)};
  if (!calendar::validDate(d.year, d.month, d.day)) return std::nullopt;
  return d;
}

}  // namespace

// Made in the caller's Variant: an optional Date went back through the
// stack, its flag written as a byte and read as a word, which the
// processor forwards slowly (a date per row of a walk).
[[gnu::hot]] Variant isoDateValue(std::string_view text) {
  if (isPlainDateForm(text)) {
    // A date alone is read at once, or is no date (makeDate is not asked).
    std::optional<PlainDate> d = plainIsoDate(text);
    if (!d) return Variant();
    return Variant(Date{static_cast<double>(calendar::daySerial(d->year, d->month, d->day))});  // as makeDate gives midnight
  }
  if (auto p = parseIsoDate(text)) return Variant(makeDate(*p));
  return Variant();
}

bool appendIsoDateText(std::u16string& out, std::string_view text) {
  // What isoDateValue reads as a date alone, at midnight: its text is
  // "yyyy/mm/dd" of the stored digits.
  if (!plainIsoDate(text)) return false;
  auto unit = [&](size_t k) { return static_cast<char16_t>(text[k]); };
  const char16_t shown[10] = {unit(0), unit(1), unit(2), unit(3), u'/', unit(5), unit(6), u'/', unit(8), unit(9)};
  out.append(shown, 10);
  return true;
}

Variant binaryValue(std::span<const uint8_t> bytes) {
  return Variant(SafeArray::bytes(std::vector<uint8_t>(bytes.begin(), bytes.end())));
}

DeclaredType parseDeclaredType(std::string_view declared) {
  std::string t = upperAscii(declared);
  size_t b = t.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  std::string_view s(t);
  s = s.substr(b);
  std::string_view name = s.substr(0, s.find('('));
  TypeArgs args = typeArgs(s);

  DeclaredType d;
  // The affinity rules, in their order: INT, then CHAR/CLOB/TEXT, then BLOB,
  // then REAL/FLOA/DOUB; the remaining names (numeric affinity) by name.
  if (has(name, "INT")) {
    if (has(name, "BIGINT") || has(name, "BIG INT") || has(name, "INT8") || has(name, "INT64"))
      d.kind = ColumnKind::BigInt;
    else if (has(name, "SMALLINT") || has(name, "TINYINT") || name == "INT2")
      d.kind = ColumnKind::SmallInt;
    else
      d.kind = ColumnKind::Integer;
  } else if (has(name, "CHAR") || has(name, "CLOB") || has(name, "TEXT")) {
    bool unbounded = (has(name, "CLOB") || has(name, "TEXT")) && args.count == 0;
    d.kind = unbounded ? ColumnKind::LongText : ColumnKind::Text;
    if (args.count > 0) d.size = args.first;
  } else if (has(name, "BLOB")) {
    d.kind = ColumnKind::Binary;
  } else if (has(name, "REAL") || has(name, "FLOA") || has(name, "DOUB")) {
    d.kind = ColumnKind::Double;  // SQLite keeps every float as a double, REAL included
  } else if (has(name, "DATETIME") || has(name, "TIMESTAMP")) {
    d.kind = ColumnKind::Timestamp;
  } else if (has(name, "DATE")) {
    d.kind = ColumnKind::Date;
  } else if (has(name, "TIME")) {
    d.kind = ColumnKind::Time;
  } else if (has(name, "BOOL")) {
    d.kind = ColumnKind::Boolean;
  } else if (has(name, "BINARY") || has(name, "BYTEA")) {
    d.kind = ColumnKind::Binary;
    if (args.count > 0) d.size = args.first;
  } else if (has(name, "DEC") || has(name, "NUMERIC") || has(name, "NUMBER")) {
    d.kind = ColumnKind::Decimal;
    if (args.count > 0) d.size = args.first;
    if (args.count > 1) d.scale = static_cast<int16_t>(std::min(args.second, 32767));
  } else {
    d.kind = ColumnKind::Dynamic;  // a name of no known type: each value maps by what it is
  }
  if (d.size == 0) d.size = usualSize(d.kind);
  return d;
}

ColumnKind kindOfDeclaredType(std::string_view declared) { return parseDeclaredType(declared).kind; }

int16_t rdoTypeCode(const ColumnInfo& c) {
  switch (c.kind) {
    case ColumnKind::Boolean: return -7;
    case ColumnKind::SmallInt: return 5;
    case ColumnKind::Integer: return 4;
    case ColumnKind::BigInt: return -5;
    case ColumnKind::Decimal: return 2;
    case ColumnKind::Real: return 7;
    case ColumnKind::Double: return 8;
    case ColumnKind::LongText: return -1;
    case ColumnKind::Date: return 9;
    case ColumnKind::Time: return 10;
    case ColumnKind::Timestamp: return 11;
    case ColumnKind::Binary: return -3;
    case ColumnKind::Text:
    case ColumnKind::Dynamic: break;
  }
  return 12;  // VARCHAR: text, and values of no declared type
}

int16_t fieldTypeCode(const ColumnInfo& c) {
  switch (c.kind) {
    case ColumnKind::Boolean: return 11;
    case ColumnKind::SmallInt: return 2;
    case ColumnKind::Integer: return 3;
    case ColumnKind::BigInt: return 20;
    case ColumnKind::Decimal: return 131;
    case ColumnKind::Real: return 4;
    case ColumnKind::Double: return 5;
    case ColumnKind::LongText: return 203;
    case ColumnKind::Date: return 133;
    case ColumnKind::Time: return 134;
    case ColumnKind::Timestamp: return 135;
    case ColumnKind::Binary: return 204;
    case ColumnKind::Text:
    case ColumnKind::Dynamic: break;
  }
  return 202;
}

Parameter parameterOf(const Variant& v) {
  Parameter p;
  if (v.isEmpty() || v.isNull()) return p;
  if (v.isMissing()) raise(err::kArgumentNotOptional);
  if (v.isObject()) return parameterOf(v.valueOf());
  if (v.isArray()) {
    const SafeArray& a = v.array();
    if (a.elemType() != VarType::UI1 || a.dims() != 1) raise(err::kTypeMismatch);
    p.kind = Parameter::Kind::Bytes;
    auto bytes = a.byteData();
    p.bytes.assign(bytes.begin(), bytes.end());
    return p;
  }
  if (const auto* s = v.stringIf()) {
    p.kind = Parameter::Kind::Text;
    p.text = *s;
    return p;
  }
  if (const auto* d = v.getIf<Date>()) {
    p.kind = Parameter::Kind::Timestamp;
    p.date = splitDate(*d);
    p.text = timestampText(p.date.year, p.date.month, p.date.day, p.date.hour, p.date.minute, p.date.second);
    return p;
  }
  if (const auto* b = v.getIf<VBool>()) {
    p.kind = Parameter::Kind::Boolean;
    p.integer = b->raw != 0 ? 1 : 0;
    return p;
  }
  if (const auto* f = v.getIf<float>()) {
    p.kind = Parameter::Kind::Double;
    p.number = *f;
    return p;
  }
  if (const auto* f = v.getIf<double>()) {
    p.kind = Parameter::Kind::Double;
    p.number = *f;
    return p;
  }
  p.kind = Parameter::Kind::Integer;
  if (const auto* i = v.getIf<int16_t>()) p.integer = *i;
  else if (const auto* l = v.getIf<int32_t>()) p.integer = *l;
  else if (const auto* u = v.getIf<uint8_t>()) p.integer = *u;
  else raise(err::kTypeMismatch);
  return p;
}

std::u16string sqliteDateText(const Parameter& p) {
  const DateParts& d = p.date;
  bool hasTime = d.hour || d.minute || d.second;
  bool dayZero = d.year == 1899 && d.month == 12 && d.day == 30;
  if (!hasTime) return p.text.substr(0, 10);
  if (dayZero) return p.text.substr(11);
  return p.text;
}

namespace {

// `text` padded to `scale` decimals, written to `out`, when that is what
// scaledDecimalValue gives for the double nearest to it: a plain decimal
// ("1234.5", "-12", no leading zeros, not minus zero) with at most `scale`
// decimals whose padded form has at most 15 significant digits (then the
// double lies within 2^-53 of it, far less than half of the last decimal).
// Its length; 0 for any other text. Read from the driver's bytes or from
// UTF-16 alike, in one pass.
constexpr size_t kPaddedUnits = 24;  // a sign, 15 digits, a point and a leading zero fit

template <class Ch>
[[gnu::hot]] size_t paddedToScale(std::basic_string_view<Ch> text, int scale, char16_t (&out)[kPaddedUnits]) {
  // Anything longer than 18 units has more than 15 significant digits.
  if (scale <= 0 || scale > 15 || text.empty() || text.size() > 18) return 0;
  auto digitOf = [](Ch ch) { return static_cast<unsigned>(ch) - unsigned{'0'}; };
  const Ch* s = text.data();
  const Ch* const e = s + text.size();
  size_t n = 0;
  const bool negative = *s == Ch('-');
  if (negative) {
    out[n++] = u'-';
    ++s;
  }
  const Ch* const whole = s;
  unsigned nonZero = 0;
  for (; s < e && digitOf(*s) <= 9; ++s) {
    nonZero |= digitOf(*s);
    out[n++] = static_cast<char16_t>(*s);
  }
  const auto wholeDigits = static_cast<size_t>(s - whole);
  if (wholeDigits == 0 || (wholeDigits > 1 && *whole == Ch('0'))) return 0;
  size_t decimals = 0;
  out[n++] = u'.';
  if (s < e) {
    if (*s != Ch('.')) return 0;
    for (++s; s < e && digitOf(*s) <= 9; ++s, ++decimals) {
      nonZero |= digitOf(*s);
      out[n++] = static_cast<char16_t>(*s);
    }
    if (s != e || decimals == 0) return 0;
  }
  const size_t significant = (*whole == Ch('0') ? 0 : wholeDigits) + static_cast<size_t>(scale);
  if (decimals > static_cast<size_t>(scale) || significant > 15 || (negative && nonZero == 0)) return 0;
  for (; decimals < static_cast<size_t>(scale); ++decimals) out[n++] = u'0';
  return n;
}

// The number an ASCII text of at most 64 units stands for, with `scale`
// decimals ("1.0e+20" and the like); Empty for any other text.
template <class Ch>
Variant scaledNumberOf(std::basic_string_view<Ch> text, int scale) {
  char ascii[64];
  if (text.size() > sizeof ascii) return Variant();
  for (size_t i = 0; i < text.size(); ++i) {
    if (static_cast<std::make_unsigned_t<Ch>>(text[i]) > 0x7F) return Variant();
    ascii[i] = static_cast<char>(text[i]);
  }
  const char* end = ascii + text.size();
  int64_t whole = 0;
  if (auto r = std::from_chars(ascii, end, whole); r.ec == std::errc() && r.ptr == end)
    return scaledDecimalValue(whole, scale);  // SQLite keeps 1234.00 as the integer 1234
  double v = 0;
  if (auto r = std::from_chars(ascii, end, v); r.ec == std::errc() && r.ptr == end && std::isfinite(v))
    return scaledDecimalValue(v, scale);
  return Variant();
}

}  // namespace

Variant sqliteDecimalTextValue(std::u16string text, int scale) {
  if (scale <= 0 || text.empty()) return Variant(std::move(text));
  char16_t padded[kPaddedUnits];
  if (size_t n = paddedToScale(std::u16string_view(text), scale, padded)) return Variant(std::u16string_view(padded, n));
  Variant v = scaledNumberOf(std::u16string_view(text), scale);
  if (v.isEmpty()) v = Variant(std::move(text));
  return v;
}

namespace {

// sqliteDecimalCharsValue of a text not in the form it pads: a number in
// another form (an integer, an exponent) with its scale, else the text.
[[gnu::noinline]] Variant sqliteDecimalOtherCharsValue(std::string_view text, int scale) {
  if (scale > 0 && !text.empty())
    if (Variant v = scaledNumberOf(text, scale); !v.isEmpty()) return v;
  return Variant(std::u16string(text.begin(), text.end()));  // each byte one unit
}

}  // namespace

[[gnu::hot]] Variant sqliteDecimalCharsValue(std::string_view text, int scale) {
  // Made on the stack and once, at its size, in the Variant.
  char16_t padded[kPaddedUnits];
  if (size_t n = paddedToScale(text, scale, padded)) return Variant(std::u16string_view(padded, n));
  return sqliteDecimalOtherCharsValue(text, scale);
}

}  // namespace vorn::rdo
