// ChkValStr: the number check of the entry forms' numeric fields.
#include <optional>

#include "check_chars.h"
#include "vornfunc_impl.h"

namespace vorn {
namespace {

// What a number format such as "#,##0.00" or "0000" asks for.
struct NumberFormat {
  bool limited = false;  // false for an empty format: any number of digits
  size_t intPlaces = 0;  // digit places before the point ("#" and "0")
  size_t intZeros = 0;   // of those, the "0" places (always shown)
  size_t decPlaces = 0;  // digit places after the point
  size_t decZeros = 0;   // of those, the "0" places
  bool grouped = false;  // a "," before the point: thousands separators
};

std::optional<NumberFormat> parseFormat(std::u16string_view ft) {
  NumberFormat f;
  ft = func::trimBlanks(ft);
  if (ft.empty()) return f;
  f.limited = true;
  bool afterPoint = false;
  for (char16_t c : ft) {
    if (c == u'.') {
      if (afterPoint) return std::nullopt;
      afterPoint = true;
    } else if (c == u',') {
      if (afterPoint) return std::nullopt;
      f.grouped = true;
    } else if (c == u'#' || c == u'0') {
      (afterPoint ? f.decPlaces : f.intPlaces)++;
      if (c == u'0') (afterPoint ? f.decZeros : f.intZeros)++;
    } else {
      return std::nullopt;
    }
  }
  return f;
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

VBool VornFuncImpl::ChkValStr(std::u16string& text, std::u16string& ft, VBool& zr, VBool& ms) {
  std::u16string s(func::trimBlanks(func::asciiForms(text)));
  text = s;  // a refused number keeps this trimmed half-width form
  std::optional<NumberFormat> fmt = parseFormat(ft);
  if (!fmt || s.empty()) return vFalse;

  // Sign, integer digits (commas between digits allowed), point, decimals.
  size_t i = 0;
  bool negative = false;
  if (s[0] == u'-' || s[0] == u'+') {
    negative = s[0] == u'-';
    ++i;
  }
  std::u16string intDigits, decDigits;
  for (; i < s.size() && s[i] != u'.'; ++i) {
    if (isDigit(s[i])) {
      intDigits += s[i];
    } else if (s[i] == u',' && !intDigits.empty() && i + 1 < s.size() && isDigit(s[i + 1])) {
      continue;
    } else {
      return vFalse;
    }
  }
  if (i < s.size()) {  // the point
    for (++i; i < s.size(); ++i) {
      if (!isDigit(s[i])) return vFalse;
      decDigits += s[i];
    }
  }
  if (intDigits.empty() && decDigits.empty()) return vFalse;

  // The value's significant digits.
  size_t lead = intDigits.find_first_not_of(u'0');
  intDigits = lead == std::u16string::npos ? u"" : intDigits.substr(lead);
  size_t trail = decDigits.find_last_not_of(u'0');
  decDigits = trail == std::u16string::npos ? u"" : decDigits.substr(0, trail + 1);
  if (intDigits.empty() && decDigits.empty()) negative = false;  // "-0" is zero
  if (negative && !ms) return vFalse;
  if (fmt->limited && (intDigits.size() > fmt->intPlaces || decDigits.size() > fmt->decPlaces)) return vFalse;

  // Zero-fill: the "0" places always, every place when zr asks for it.
  size_t intWidth = std::max<size_t>(1, zr && fmt->limited ? fmt->intPlaces : fmt->intZeros);
  size_t decWidth = zr && fmt->limited ? fmt->decPlaces : fmt->decZeros;
  if (intDigits.size() < intWidth) intDigits.insert(0, intWidth - intDigits.size(), u'0');
  if (decDigits.size() < decWidth) decDigits.append(decWidth - decDigits.size(), u'0');

  std::u16string out;
  out.reserve(intDigits.size() * 4 / 3 + decDigits.size() + 2);
  if (negative) out += u'-';
  for (size_t k = 0; k < intDigits.size(); ++k) {
    if (fmt->grouped && k > 0 && (intDigits.size() - k) % 3 == 0) out += u',';
    out += intDigits[k];
  }
  if (!decDigits.empty()) {
    out += u'.';
    out += decDigits;
  }
  text = std::move(out);
  return vTrue;
}

}  // namespace vorn
