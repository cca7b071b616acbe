#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/rdo/utf8_text.h"

namespace vorn::rdo {
namespace {

// Code point by code point, the rules of well-formed UTF-8 written out:
// the shortest form only, no surrogates, nothing beyond U+10FFFF, and not
// U+FFFE or U+FFFF (which the layer leaves to the driver's conversion).
std::optional<std::u16string> reference(const std::string& bytes) {
  std::u16string out;
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > bytes.size()) return std::nullopt;
    uint32_t c = len == 1 ? b : b & (0xFFu >> (len + 1));
    for (size_t k = 1; k < len; ++k) {
      const auto t = static_cast<unsigned char>(bytes[i + k]);
      if ((t & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (t & 0x3F);
    }
    const uint32_t shortest = len == 1 ? 0 : len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    if (c < shortest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF)
      return std::nullopt;
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += len;
  }
  return out;
}

std::optional<std::u16string> decoded(const std::string& bytes) {
  std::u16string out;
  if (!utf16OfWellFormed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out))
    return std::nullopt;
  std::vector<char16_t> units(bytes.size() + 1);
  char16_t* end = decodeUtf16OfWellFormed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                          units.data());
  EXPECT_TRUE(end && std::u16string(units.data(), end) == out);
  return out;
}

// Pieces that texts of a walk and broken texts are made of: ASCII runs of
// every length around the eight-byte step, Japanese, the lead bytes the
// short path leaves to the long one (E0, ED, EF), two- and four-byte
// sequences, and the faults (cut, overlong, surrogate, U+FFFE, stray bytes).
const std::vector<std::string>& pieces() {
  static const std::vector<std::string> p = {
      "a", "No.17 ", "abcdefgh", "0123456789abcdef", " ", "\u5c71\u7530\u5546\u4e8b", "\u672d\u5e4c",
      "\u00e9", "\u3042", "\uff71", "\U0001F600", "\xe0\xa0\x80", "\xed\x9f\xbf", "\xef\xbf\xbd",
      "\xe0\x80\x80", "\xed\xa0\x80", "\xef\xbf\xbe", "\xef\xbf\xbf", "\xc0\xaf", "\xf4\x90\x80\x80",
      "\xe5\xb1", "\x80", "\xff", "\xe5", "\xe5\x41\x41", "\xf0\x9f\x98"};
  return p;
}

TEST(Utf8Text, DecodesExactlyWhatTheRulesAllow) {
  std::mt19937 random(20261226);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int count = static_cast<int>(random() % 9);
    for (int k = 0; k < count; ++k) text += pieces()[random() % pieces().size()];
    if (round % 7 == 0 && !text.empty()) text.resize(random() % text.size());  // cut anywhere
    const std::optional<std::u16string> want = reference(text);
    const std::optional<std::u16string> got = decoded(text);
    ASSERT_EQ(got.has_value(), want.has_value()) << "round " << round;
    if (want) {
      ASSERT_EQ(*got, *want) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace vorn::rdo
