// ChkValStr: numbers checked against a number format and written in its shape.
#include "checks_fixture.h"

namespace vorn::testing {
namespace {

using NumberCheckTest = ChecksTest;

// One row of the table. With zr set, "#" places are filled with zeros, so "42" in "####" gives
// "0042" instead of "42"; ms admits a minus sign. Refused rows expect the input back unchanged. A
// minus before zero is dropped even where ms is false: "-0" in "00" gives "00".
struct NumberCase {
  std::u16string in, ft;
  bool zr, ms;
  std::u16string out;
  bool ok;
};

// The table of docs/checks.md.
const NumberCase kNumberCases[] = {
    {u"7", u"0000", true, true, u"0007", true},
    {u"2001", u"0000", true, true, u"2001", true},
    {u"12345", u"0000", true, true, u"12345", false},
    {u"0", u"0000", true, true, u"0000", true},
    {u"9", u"00", false, true, u"09", true},
    {u"-1", u"00", true, true, u"-01", true},  // the validators' ranges refuse it
    {u"-1", u"00", true, false, u"-1", false},
    {u"-0", u"00", false, false, u"00", true},
    {u"42", u"####", false, false, u"42", true},
    {u"42", u"####", true, false, u"0042", true},
    {u"0", u"####", false, false, u"0", true},
    {u"1234567", u"#,###,##0", false, true, u"1,234,567", true},
    {u"1,234", u"#,##0", false, true, u"1,234", true},
    {u"12345", u"#,##0", false, true, u"12345", false},
    {u"1234.5", u"#,##0.00", false, true, u"1,234.50", true},
    {u"1234.567", u"#,##0.00", false, true, u"1234.567", false},
    {u"1234.500", u"#,##0.00", false, true, u"1,234.50", true},  // trailing zeros are no digits
    {u"1.5", u"9999.##", false, true, u"1.5", false},            // "9" is not a digit place
    {u"1.5", u"####.##", false, true, u"1.5", true},
    {u"1.5", u"####.##", true, true, u"0001.50", true},
    {u".5", u"0.0", false, true, u"0.5", true},
    {u"5.", u"0", false, true, u"5", true},
    {u"5.5", u"0", false, true, u"5.5", false},
    {u" +007 ", u"", false, false, u"7", true},
    {u"\uFF11\uFF12\uFF13", u"000", false, false, u"123", true},
    {u"\uFF0D\uFF15", u"0", false, true, u"-5", true},
    {u"12abc", u"0000", true, true, u"12abc", false},
    {u"1e3", u"0000", true, true, u"1e3", false},
    {u"", u"0000", true, true, u"", false},
    {u"-", u"0000", true, true, u"-", false},
    {u".", u"0000", true, true, u".", false},
    {u"1,23", u"#,##0", false, true, u"123", true},  // commas are read between any digits
    {u",1", u"#,##0", false, true, u",1", false},
    {u"1..2", u"0.00", false, true, u"1..2", false},
    {u"1", u"0.0.0", false, true, u"1", false},
};

// Each row goes through the typed method and then by name. A passing text is rewritten from its
// digits: "1234.5" in "#,##0.00" gains the comma and the second decimal to become "1,234.50",
// while "12345" has one digit too many for "#,##0" and stays as it is.
TEST_F(NumberCheckTest, ShapesTheTableTypedAndLateBound) {
  for (const NumberCase& c : kNumberCases) {
    std::u16string text = c.in, ft = c.ft;
    // The parameters are VBool references, so the row's plain bools need variables of that type to
    // bind to.
    VBool zr = c.zr, ms = c.ms;
    EXPECT_EQ(static_cast<bool>(impl->ChkValStr(text, ft, zr, ms)), c.ok) << u8(c.in) << " " << u8(c.ft);
    EXPECT_EQ(text, c.out) << u8(c.in) << " " << u8(c.ft);

    // Built from the row again, not from text, which the typed call may already have reshaped. The
    // order is text, format, zr, ms.
    std::vector<Variant> args{Variant(c.in), Variant(c.ft), Variant(VBool(c.zr)), Variant(VBool(c.ms))};
    EXPECT_TRUE(call(u"ChkValStr", args).sameAs(Variant(VBool(c.ok)))) << u8(c.in);
    EXPECT_TRUE(args[0].sameAs(Variant(c.out))) << u8(c.in) << " -> " << args[0].debugString();
  }
}

TEST_F(NumberCheckTest, BadInputIsRefusedWithoutHarm) {
  using namespace std::string_literals;
  VBool zr = vTrue, ms = vTrue;
  std::u16string ft = u"#,##0.00";
  // The nines far exceed the four whole places of the format. The others are a digit with a
  // trailing null, kept by the s suffix, a lone high and a lone low surrogate, and an Arabic-Indic
  // digit.
  const std::u16string bad[] = {std::u16string(100000, u'9'), u"1\0"s, u"1\xD800", u"\xDC00", u"\u0661"};
  for (const std::u16string& b : bad) {
    std::u16string t = b;
    EXPECT_FALSE(impl->ChkValStr(t, ft, zr, ms));
  }
  // Without a format a long number is fine and comes back whole.
  std::u16string empty, big = u"1" + std::u16string(99999, u'0');
  // A copy goes in so that the result can be compared with the original. The number has 100,000
  // digits, so any detour through a built-in numeric type would lose some of them.
  std::u16string t = big;
  EXPECT_TRUE(impl->ChkValStr(t, empty, zr, ms));
  EXPECT_EQ(t, big);
}

}  // namespace
}  // namespace vorn::testing
