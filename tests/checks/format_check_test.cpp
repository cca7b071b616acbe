// ChkFormatStr: typed dates, times and codes shaped into digit patterns.
#include "checks_fixture.h"

using namespace std::string_literals;

namespace vorn::testing {
namespace {

using FormatCheckTest = ChecksTest;

// One row of the table. The flag in required is copied to all four group flags, and out is the
// text expected after the call, whatever the verdict. The refused rows expect their input back as
// typed, except the row of blanks, which comes back empty.
struct FormatCase {
  std::u16string in, ft;
  bool required;  // z1..z4 all true (dates) or all false (times)
  std::u16string out;
  bool ok;
};

// The table of docs/checks.md.
const FormatCase kFormatCases[] = {
    {u"2001.2.3", u"0000.00.00", true, u"2001.02.03", true},
    {u"2001/2/3", u"0000.00.00", true, u"2001.02.03", true},
    {u"2001-02-3", u"0000.00.00", true, u"2001.02.03", true},
    {u"20010203", u"0000.00.00", true, u"2001.02.03", true},
    {u"\uFF12\uFF10\uFF10\uFF11\uFF0E\uFF12\uFF0E\uFF13", u"0000.00.00", true, u"2001.02.03", true},
    {u"\u3000 01.2.3 ", u"0000.00.00", true, u"0001.02.03", true},
    {u"2001.00.10", u"0000.00.00", true, u"2001.00.10", true},  // ranges are the validators'
    {u"2001.2", u"0000.00.00", true, u"2001.2", false},         // the day must be typed
    {u"2001", u"0000.00.00", true, u"2001", false},
    {u"200123", u"0000.00.00", true, u"200123", false},         // year and month only
    {u"2001.02.003", u"0000.00.00", true, u"2001.02.003", false},
    {u"2001..2.3", u"0000.00.00", true, u"2001..2.3", false},
    {u"2001.2.3.", u"0000.00.00", true, u"2001.2.3.", false},
    {u"2001.2.3.4", u"0000.00.00", true, u"2001.2.3.4", false},
    {u"2001.2.x", u"0000.00.00", true, u"2001.2.x", false},
    {u"   ", u"0000.00.00", true, u"", false},
    {u"2001.4", u"0000.00", true, u"2001.04", true},
    {u"200104", u"0000.00", true, u"2001.04", true},
    {u"2.29", u"00.00", true, u"02.29", true},
    {u"0229", u"00.00", true, u"02.29", true},
    {u"9", u"0000", true, u"0009", true},
    {u"9", u"00", true, u"09", true},
    {u"123", u"00", true, u"123", false},
    {u"9:5", u"00:00", false, u"09:05", true},
    {u"0905", u"00:00", false, u"09:05", true},
    {u"9", u"00:00", false, u"09:00", true},            // minutes may be left out
    {u"9", u"00:00", true, u"9", false},                 // unless required
    {u"9:5", u"00:00:00", false, u"09:05:00", true},
    {u"0905", u"00:00:00", false, u"09:05:00", true},
    {u"090507", u"00:00:00", false, u"09:05:07", true},
    {u"905", u"00:00:00", false, u"905", false},
    {u"\uFF19\uFF1A\uFF15", u"00:00", false, u"09:05", true},
    {u"5.7", u"00.00", false, u"05.07", true},
    {u"2001.2.3", u"", true, u"2001.2.3", false},        // no pattern
    {u"2001.2.3", u"yyyy.00.00", true, u"2001.2.3", false},
};

// Runs each row twice, once through the typed method and once by name with Variants, so both ways
// in must give the same verdict and the same text. For instance "9:5" against "00:00" must become
// "09:05" in the string passed by reference and in args[0] alike.
TEST_F(FormatCheckTest, ShapesTheTableTypedAndLateBound) {
  for (const FormatCase& c : kFormatCases) {
    // The operation rewrites its text argument in place, so it gets a copy; the row's own text is
    // needed again for the second call and for the failure messages.
    std::u16string text = c.in, ft = c.ft;
    // A limit of 0 means no limit: "2001-02-3" is nine units long and still passes.
    int16_t han = 0;
    VBool z = c.required;
    VBool z1 = z, z2 = z, z3 = z, z4 = z;
    EXPECT_EQ(static_cast<bool>(impl->ChkFormatStr(text, ft, han, z1, z2, z3, z4)), c.ok) << u8(c.in) << " " << u8(c.ft);
    EXPECT_EQ(text, c.out) << u8(c.in) << " " << u8(c.ft);

    // The order is that of the typed parameters: text, pattern, limit, then the four flags. The
    // text starts again from c.in, so the late-bound call does not merely see what the typed one
    // has already shaped.
    std::vector<Variant> args{Variant(c.in), Variant(c.ft), Variant(int16_t(0)), Variant(z), Variant(z), Variant(z),
                              Variant(z)};
    EXPECT_TRUE(call(u"ChkFormatStr", args).sameAs(Variant(VBool(c.ok)))) << u8(c.in);
    EXPECT_TRUE(args[0].sameAs(Variant(c.out))) << u8(c.in) << " -> " << args[0].debugString();
  }
}

TEST_F(FormatCheckTest, EachFlagGovernsItsOwnGroup) {
  // Only the second group required: "9" (hours alone) is refused, "9:5" passes.
  std::u16string ft = u"00:00:00";
  int16_t han = 0;
  VBool yes = vTrue, no = vFalse;
  // Hours alone leave the second group untyped, and its flag is the one set here. With all flags
  // false the table lets the same "9" through for "00:00" as "09:00".
  std::u16string t = u"9";
  EXPECT_FALSE(impl->ChkFormatStr(t, ft, han, no, yes, no, no));
  t = u"9:5";
  // The third group is missing too, but its flag is false, so it is filled with zeros and the text
  // becomes "09:05:00".
  EXPECT_TRUE(impl->ChkFormatStr(t, ft, han, no, yes, no, no));
  EXPECT_EQ(t, u"09:05:00");
  // The text must be set anew: the call before left "09:05:00" in it, which has its seconds and
  // would no longer test a missing third group.
  t = u"9:5";
  EXPECT_FALSE(impl->ChkFormatStr(t, ft, han, no, no, yes, no));  // seconds required
}

// The limit applies to what was typed, not to the shaped result: "2001.2.3" has 8 units and passes
// a limit of 8, although "2001.02.03" has 10. Separators count as well, and a full-width character
// counts as two.
TEST_F(FormatCheckTest, HanLimitsTheTypedLengthInHalfWidthUnits) {
  std::u16string ft = u"0000.00.00";
  VBool z = vTrue;
  struct {
    std::u16string in;
    int16_t han;
    bool ok;
  } cases[] = {
      {u"2001.2.3", 8, true},
      {u"2001.2.3", 7, false},
      {u"\uFF12\uFF10\uFF10\uFF11\uFF10\uFF12\uFF10\uFF13", 15, false},  // 8 full-width digits: 16 units
      {u"\uFF12\uFF10\uFF10\uFF11\uFF10\uFF12\uFF10\uFF13", 16, true},
      {u"2001.2.3", -1, true},
  };
  // Only the verdict is compared here. The last row shows that a negative limit, like 0, does not
  // restrict the length.
  for (auto& c : cases) {
    std::u16string t = c.in;
    int16_t han = c.han;
    EXPECT_EQ(static_cast<bool>(impl->ChkFormatStr(t, ft, han, z, z, z, z)), c.ok) << u8(c.in) << " " << c.han;
  }
}

// Overlong text, embedded nulls, broken surrogate pairs and digits of other scripts must all end
// in a plain false, without an exception. The limit stays 0, so it is not the length check that
// turns the long strings away.
TEST_F(FormatCheckTest, BadInputIsRefusedWithoutHarm) {
  std::u16string ft = u"0000.00.00";
  int16_t han = 0;
  VBool z = vTrue;
  std::u16string nul(u"2001.2.3");
  // Replaces the first separator, giving "2001", a null and "2.3". The string carries its own
  // length, so the part behind the null is still there for the check to meet.
  nul[4] = u'\0';
  // The s suffix on the fourth entry keeps the trailing null as a ninth character; built from a
  // plain pointer, the string would end before it and be the valid "2001.2.3".
  const std::u16string bad[] = {
      std::u16string(100000, u'9'),
      std::u16string(100000, u'.'),
      nul,
      u"2001.2.3\0"s,
      u"2001.2.\xD800",
      u"\xDFFF\xD800",
      u"\U0001D7D8",  // a mathematical digit: not ours
      u"\u0662\u0660",  // Arabic-Indic digits
  };
  for (const std::u16string& b : bad) {
    std::u16string t = b;
    EXPECT_FALSE(impl->ChkFormatStr(t, ft, han, z, z, z, z));
  }
}

}  // namespace
}  // namespace vorn::testing
