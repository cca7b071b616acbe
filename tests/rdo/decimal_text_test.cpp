// The text of a number SQLite keeps in a column declared with a scale, as
// the SQLite ODBC drivers hand it out, read with the declared scale: the
// same text the native backend writes from the stored number.
#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "platform/rdo/values.h"
#include "vorn/automation/ustring.h"

namespace vorn::rdo {
namespace {

// What the native backend gives for the number the text stands for.
Variant nativeOf(const std::string& text, int scale) {
  int64_t whole = 0;
  if (auto r = std::from_chars(text.data(), text.data() + text.size(), whole);
      r.ec == std::errc() && r.ptr == text.data() + text.size())
    return scaledDecimalValue(whole, scale);
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return scaledDecimalValue(v, scale);
}

TEST(SqliteDecimalText, TheDeclaredScaleAsTheNativeBackendWritesIt) {
  struct Case {
    const char* text;
    int scale;
    const char16_t* expected;
  };
  const Case cases[] = {
      {"1234.5", 2, u"1234.50"},
      {"1234.56", 2, u"1234.56"},
      {"1234", 2, u"1234.00"},            // SQLite keeps 1234.00 as the integer 1234
      {"0", 2, u"0.00"},
      {"-0.5", 2, u"-0.50"},
      {"-0.0", 2, u"0.00"},               // minus zero writes as zero
      {"1.234", 2, u"1.23"},              // more digits than the scale: rounded, as the stored double
      {"1.235", 2, u"1.24"},              // the double nearest 1.235 lies above it
      {"2.675", 2, u"2.67"},              // and the one nearest 2.675 below it
      {"1.0e+20", 2, u"100000000000000000000.00"},
      {"9999999999.99", 2, u"9999999999.99"},
      {"123456789012345", 3, u"123456789012345.000"},
      {"0.1", 20, u"0.10000000000000000555"},  // beyond 15 digits: the double's own digits
      {"12.5", 0, u"12.5"},               // no scale declared: the text as it is
      {"abc", 2, u"abc"},                 // no number: the text as it is
      {"", 2, u""},
      {"12abc", 2, u"12abc"},
      {"007.5", 2, u"7.50"},
      {"12345.6", 2, u"12345.60"},        // padded beyond the string's own buffer
      {"1.5", 6, u"1.500000"},
      {"-0", 2, u"0.00"},
      {"0.00", 2, u"0.00"},
      {"1.", 2, u"1.00"},                 // a point without decimals reads as the number
      {".5", 2, u"0.50"},
      {"1234567890123.5", 2, u"1234567890123.50"},
      {"12345678901234.5", 2, u"12345678901234.50"},  // 16 significant digits: the double's
      {"0.123456789012345", 15, u"0.123456789012345"},
      {"-999999999999999", 0, u"-999999999999999"},
  };
  for (const Case& c : cases) {
    Variant got = sqliteDecimalTextValue(fromUtf8(c.text), c.scale);
    EXPECT_TRUE(got.sameAs(Variant(std::u16string(c.expected)))) << c.text << " -> " << got.debugString();
    Variant fromBytes = sqliteDecimalCharsValue(c.text, c.scale);  // a column bound as the driver's bytes
    EXPECT_TRUE(fromBytes.sameAs(got)) << c.text << " from bytes -> " << fromBytes.debugString();
    const std::string t = c.text;
    if (c.scale > 0 && !t.empty() && t.find_first_not_of("0123456789.-+e") == std::string::npos) {
      EXPECT_TRUE(got.sameAs(nativeOf(t, c.scale))) << c.text << " differs from the native backend's text";
    }
  }
}

}  // namespace
}  // namespace vorn::rdo
