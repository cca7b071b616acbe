/*
 * Lower-cases by adding 0x20 to each capital, so A (0x41) becomes a (0x61).
 */
#include "net_text.h"

namespace vorn::net {

std::u16string lowerCase(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) {
    if ((c >= u'A' && c <= u'Z') || (c >= u'\uFF21' && c <= u'\uFF3A')) c = static_cast<char16_t>(c + 0x20);
  }
  return out;
}

}  // namespace vorn::net
