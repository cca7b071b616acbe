// Format on arbitrary patterns and values. The input is UTF-16 code units:
// the first unit picks the value's kind, the units up to the first U+0000 are
// the pattern, the rest the value's text (or its number).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "vorn/automation/datetime.h"
#include "vorn/automation/error.h"
#include "vorn/text/format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::u16string units(size / 2, u'\0');
  std::memcpy(units.data(), data, units.size() * 2);
  const char16_t kind = units[0];
  std::u16string rest = units.substr(1);
  size_t cut = rest.find(u'\0');
  std::u16string pattern = rest.substr(0, cut);
  std::u16string text = cut == std::u16string::npos ? std::u16string() : rest.substr(cut + 1);

  double number = 0;
  if (text.size() * 2 >= sizeof number) std::memcpy(&number, text.data(), sizeof number);
  vorn::Variant value;
  switch (kind % 8) {
    case 0: value = vorn::Variant(text); break;
    case 1: value = vorn::Variant(number); break;
    case 2: value = vorn::Variant(vorn::Date{number}); break;
    case 3: value = vorn::Variant(static_cast<int32_t>(kind)); break;
    case 4: value = vorn::Variant(static_cast<float>(number)); break;
    case 5: value = vorn::Variant(vorn::Null); break;
    case 6: value = vorn::Variant(); break;
    default: value = vorn::Variant(vorn::VBool(kind & 8)); break;
  }
  try {
    std::u16string out = vorn::text::Format(value, pattern);
    // Output grows with the pattern and the value, never without bound.
    if (out.size() > 4 * pattern.size() + 2 * text.size() + 400000) __builtin_trap();
  } catch (const vorn::AutomationError&) {
    // Only a value's own conversion may fail; none of these kinds should.
    __builtin_trap();
  }
  vorn::text::signedNumberText(number);
  // The value and the digits of number text come from one reading: they
  // agree on the sign, and a text is never both a number and a date.
  if (auto n = vorn::parseNumberText(text)) {
    auto d = vorn::numberDigitsOfText(text);
    if (d && d->negative != std::signbit(*n)) __builtin_trap();
    if (vorn::parseDateText(text)) __builtin_trap();
  }
  return 0;
}
