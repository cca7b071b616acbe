// The column format of a grid setting: marker, numeric prefix, width.
#include "column_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "vorn/automation/error.h"

namespace vorn::layout {

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

// The width is a view into `value`, so the caller's text must outlive the result.
ColumnFormat splitColumnFormat(std::u16string_view value) noexcept {
  if (value.empty()) return {};
  switch (value.front()) {
    case u'<': return {ColumnMarker::Left, value.substr(1)};
    case u'>': return {ColumnMarker::Right, value.substr(1)};
    case u'|': return {ColumnMarker::Centre, value.substr(1)};
    default: return {ColumnMarker::None, value};
  }
}

double leadingNumber(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  // The accepted digits, written as plain ASCII for an exact conversion.
  std::string digits;
  // A second point ends the number: "1.2.3" reads as 1.2.
  bool point = false;
  for (; i < text.size(); ++i) {
    char16_t c = text[i];
    if (isDigit(c)) {
      digits += static_cast<char>(c);
    } else if (c == u'.' && !point) {
      point = true;
      digits += '.';
    } else {
      break;
    }
  }
  // A sign or a point without any digit is no number and gives 0.
  if (digits.empty() || digits == ".") return 0;
  if (digits.front() == '.') digits.insert(digits.begin(), '0');
  double value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  (void)end;
  // from_chars leaves `value` unchanged on this error and does not tell overflow from underflow,
  // so the digits themselves decide.
  if (ec == std::errc::result_out_of_range) {
    // Too many digits for a double: an integer part above zero overflows,
    // a fraction alone underflows to 0.
    std::string_view whole(digits.data(), std::min(digits.size(), digits.find('.')));
    value = whole.find_first_not_of('0') == std::string_view::npos ? 0 : HUGE_VAL;
  }
  return negative ? -value : value;
}

// With row height 255 and number 12 this is 12 * 127.5 + 85 = 1615.
double columnWidth(double number, const Variant& rowHeight) {
  double height = rowHeight.toR8();
  int32_t whole = rowHeight.toI4();
  return number * (height / 2) + static_cast<double>(whole / 3);
}

// Undoes columnWidth: at row height 255, width 1615 gives (1615 - 85) / 127.5 + 0.9 = 12.9,
// floored to 12, while width 1640 gives about 13.1 and so 13.
std::u16string columnSetting(int16_t alignment, double width, const Variant& rowHeight) {
  const double height = rowHeight.toR8();
  const int32_t whole = rowHeight.toI4();
  const double units = std::floor((width - static_cast<double>(whole / 3)) / (height / 2) + 0.9);
  // Negated so that NaN, which a row height of 0 can produce, also fails here instead of reaching
  // the cast.
  if (!(units < 2147483647.0)) raise(err::kOverflow);
  // Taking 1 for anything smaller also keeps large negative values and minus infinity out of the
  // cast.
  const int32_t n = units < 1 ? 1 : static_cast<int32_t>(units);
  std::u16string marker = alignment == 1 ? u">" : alignment == 2 ? u"|" : u"";
  return marker + Variant(n).toStr();
}

}  // namespace vorn::layout
