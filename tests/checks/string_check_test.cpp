// ChkStrStr: length in half-width units, character class, empty or not.
#include "checks_fixture.h"

namespace vorn::testing {
namespace {

using StringCheckTest = ChecksTest;

// One row of the table. A han of 0 sets no limit, nu set means that a value is required, and ft
// names extra characters to admit, as "-" does for "03-1234" in class 3. The text in out can
// differ from the input even when ok is false, because trimming and conversion come before the
// length check.
struct StringCase {
  std::u16string in;
  Variant ft;
  int16_t han, stype;
  bool nu;
  std::u16string out;
  bool ok;
};

// The table of docs/checks.md.
const StringCase kStringCases[] = {
    {u"  山田 太郎  ", Variant(), 9, 0, true, u"山田 太郎", true},  // trimmed: 4 + 1 + 4 units
    {u"山田太郎", Variant(), 8, 0, true, u"山田太郎", true},
    {u"山田太郎", Variant(), 7, 0, true, u"山田太郎", false},
    {u"abc", Variant(), 3, 0, true, u"abc", true},
    {u"", Variant(), 10, 0, true, u"", false},                 // a value is required
    {u"\u3000 ", Variant(), 10, 0, false, u"", true},          // empty allowed
    {u"\uFF21\uFF22\uFF23", Variant(), 3, 1, true, u"ABC", true},
    {u"\u30AB\u30AC\u30D1", Variant(), 5, 1, true, u"\uFF76\uFF76\uFF9E\uFF8A\uFF9F", true},
    {u"\u30AB\u30AC\u30D1", Variant(), 4, 1, true, u"\uFF76\uFF76\uFF9E\uFF8A\uFF9F", false},  // the marks count
    {u"山田", Variant(), 10, 1, true, u"山田", false},
    {u"abc 1", Variant(), 0, 2, true, u"\uFF41\uFF42\uFF43\u3000\uFF11", true},
    {u"\uFF76\uFF9E\uFF8A\uFF9F", Variant(), 0, 2, true, u"\u30AC\u30D1", true},
    {u"\uFF10\uFF13", Variant(), 2, 3, true, u"03", true},
    {u"03-1234", Variant(), 0, 3, true, u"03-1234", false},
    {u"03-1234", Variant(u"-"), 0, 3, true, u"03-1234", true},
    {u"03\uFF0D1234", Variant(u"-"), 0, 3, true, u"03-1234", true},
    {u"Ab12", Variant(), 0, 4, true, u"Ab12", true},
    {u"Ab_12", Variant(), 0, 4, true, u"Ab_12", false},
    {u"やまだ", Variant(), 0, 5, true, u"ヤマダ", true},
    {u"\uFF94\uFF8F\uFF80\uFF9E \uFF80\uFF9B\uFF73", Variant(), 0, 5, true, u"ヤマダ\u3000タロウ", true},
    {u"山田", Variant(), 0, 5, true, u"山田", false},
    {u"ab12", Variant(), 0, 6, true, u"AB12", true},
    {u"abc", Variant(), 0, 7, true, u"abc", false},            // unknown class
    {u"a\tb", Variant(), 0, 0, true, u"a\tb", false},          // control character
    {u"\U0001F600", Variant(), 0, 0, true, u"\U0001F600", false},  // not in the code page
};

// The length is taken after conversion. Three full-width letters fit a limit of 3 in class 1
// because they become "ABC", while three katakana become five half-width units, two of them with a
// separate mark, and so pass a limit of 5 but not 4.
TEST_F(StringCheckTest, ChecksTheTableTypedAndLateBound) {
  for (const StringCase& c : kStringCases) {
    std::u16string text = c.in;
    // All parameters are references, so the row is copied into variables first. An empty Variant
    // in ft stands for no extra characters.
    Variant ft = c.ft;
    int16_t han = c.han, stype = c.stype;
    VBool nu = c.nu;
    EXPECT_EQ(static_cast<bool>(impl->ChkStrStr(text, ft, han, stype, nu)), c.ok) << u8(c.in) << " " << c.stype;
    EXPECT_EQ(text, c.out) << u8(c.in) << " " << c.stype;

    // The late-bound call starts from the row's original text and must leave the converted form in
    // args[0], just as the typed call leaves it in text.
    std::vector<Variant> args{Variant(c.in), c.ft, Variant(c.han), Variant(c.stype), Variant(VBool(c.nu))};
    EXPECT_TRUE(call(u"ChkStrStr", args).sameAs(Variant(VBool(c.ok)))) << u8(c.in);
    EXPECT_TRUE(args[0].sameAs(Variant(c.out))) << u8(c.in) << " -> " << args[0].debugString();
  }
}

TEST_F(StringCheckTest, BadInputIsRefusedWithoutHarm) {
  using namespace std::string_literals;
  Variant ft;
  int16_t han = 0, stype = 0;
  VBool nu = vTrue;
  // An embedded null, kept by the s suffix, a high surrogate without its partner, a low one
  // without its partner, and the delete control character. Class 0 puts no demand on the kind of
  // character, yet these must still be refused.
  const std::u16string bad[] = {u"a\0b"s, u"a\xD800", u"\xDC00z", u"\x7F"};
  for (const std::u16string& b : bad) {
    std::u16string t = b;
    EXPECT_FALSE(impl->ChkStrStr(t, ft, han, stype, nu));
  }
  // A long text passes without a limit and is refused by one.
  std::u16string t(100000, u'\u3042');
  EXPECT_TRUE(impl->ChkStrStr(t, ft, han, stype, nu));
  // The largest limit an int16_t can hold. The text has 100,000 characters of two units each, so
  // 200,000 in all; a count kept in 16 bits would wrap to 3,392 and wrongly pass.
  han = 32767;
  // Filled again because the call above had the string by reference; the size check below then
  // speaks of the refused call alone.
  t.assign(100000, u'\u3042');
  EXPECT_FALSE(impl->ChkStrStr(t, ft, han, stype, nu));
  EXPECT_EQ(t.size(), 100000u);
  // A Null rule is no rule.
  ft = Variant(Null);
  // The limit of 32767 is still in force, but one character is well within it, so the verdict
  // depends on how the Null is taken.
  t = u"x";
  EXPECT_TRUE(impl->ChkStrStr(t, ft, han, stype, nu));
}

}  // namespace
}  // namespace vorn::testing
