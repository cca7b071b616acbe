// Both classes with the real common-function component behind them: the
// cases the callers meet, typed as users type them, checked in both forms.
#include <gtest/gtest.h>

#include <thread>

#include "components/registry_fixture.h"
#include "support/error_of.h"
#include "support/fake_object.h"
#include "vorn/sub/vornsub.h"
#include "vorn/web/vornweb.h"

namespace vorn::testing {
namespace {

// Date and YY pass the short-year flag as false, their Short twins as true. YYMM has no twin and
// always passes true, which is why 99.12 is expected to become 1999.12.
enum class M { Date, ShortDate, YYMM, MMDD, YY, ShortYY, MM, DD, Time, HHMN, MNSC, HH, MN, SC };

// Calls one date or time member of either class on a field holding `text`.
template <class Cls>
VBool call(Cls& c, M m, Variant& ctl, VBool nu = true) {
  // The default is empty for all calls, so no case here depends on the default step. `ctl` is the
  // control for one class and the value itself for the other.
  Variant def(u"");
  VBool s = true, l = false;
  switch (m) {
    case M::Date: return c.ChkDate(ctl, def, nu, l);
    case M::ShortDate: return c.ChkDate(ctl, def, nu, s);
    case M::YYMM: return c.ChkYYMM(ctl, def, nu, s);
    case M::MMDD: return c.ChkMMDD(ctl, def, nu);
    case M::YY: return c.ChkYY(ctl, def, nu, l);
    case M::ShortYY: return c.ChkYY(ctl, def, nu, s);
    case M::MM: return c.ChkMM(ctl, def, nu);
    case M::DD: return c.ChkDD(ctl, def, nu);
    case M::Time: return c.ChkTime(ctl, def, nu);
    case M::HHMN: return c.ChkHHMN(ctl, def, nu);
    case M::MNSC: return c.ChkMNSC(ctl, def, nu);
    case M::HH: return c.ChkHH(ctl, def, nu);
    case M::MN: return c.ChkMN(ctl, def, nu);
    case M::SC: return c.ChkSC(ctl, def, nu);
  }
  // Each enumerator returns inside the switch; only a value outside the enumeration gets here.
  return vFalse;
}

// `after` is the field's text once the call is over, for refused input as well: 2001.0.10 is
// refused and still comes back zero-filled as 2001.00.10.
struct Case {
  M m;
  const char16_t* typed;
  bool valid;
  const char16_t* after;
};

// 2000 is a leap year and 1900 is not, so day 30 or 29 of February ends up as 29 and 28. A month
// and day has no year of its own and is treated as a common year, so 2.29 becomes 02.28. Text that
// doesn't fit its pattern, such as 2001.2 or abc, stays as typed. A time may leave its seconds
// out: 9:5 becomes 09:05:00.
const Case kCases[] = {
    {M::Date, u"2001.2.30", true, u"2001.02.28"},   {M::Date, u"2000/2/30", true, u"2000.02.29"},
    {M::Date, u"1900-2-29", true, u"1900.02.28"},   {M::Date, u"20040229", true, u"2004.02.29"},
    {M::Date, u"2001.0.10", false, u"2001.00.10"},  {M::Date, u"2001.10.0", false, u"2001.10.00"},
    {M::Date, u"99.1.1", true, u"0099.01.01"},      {M::Date, u"2001.2", false, u"2001.2"},
    {M::ShortDate, u"49.12.31", true, u"2049.12.31"}, {M::ShortDate, u"50.1.1", true, u"1950.01.01"},
    {M::ShortDate, u"0.1.1", true, u"2000.01.01"},  {M::ShortDate, u"100.1.1", true, u"0100.01.01"},
    {M::YYMM, u"99.12", true, u"1999.12"},          {M::YYMM, u"2001.13", false, u"2001.13"},
    {M::MMDD, u"2.29", true, u"02.28"},             {M::MMDD, u"4.31", true, u"04.30"},
    {M::MMDD, u"13.1", false, u"13.01"},            {M::YY, u"0", false, u"0000"},
    {M::ShortYY, u"49", true, u"2049"},             {M::MM, u"0", false, u"00"},
    {M::MM, u" 12 ", true, u"12"},                  {M::DD, u"32", false, u"32"},
    {M::Time, u"9:5", true, u"09:05:00"},           {M::Time, u"24:00:00", false, u"24:00:00"},
    {M::HHMN, u"23:59", true, u"23:59"},            {M::HHMN, u"9:60", false, u"09:60"},
    {M::MNSC, u"5.7", true, u"05.07"},              {M::MNSC, u"60.0", false, u"60.00"},
    {M::HH, u"0", true, u"00"},                     {M::HH, u"23", true, u"23"},
    {M::HH, u"24", false, u"24"},                   {M::MN, u"59", true, u"59"},
    {M::SC, u"60", false, u"60"},                   {M::HH, u"abc", false, u"abc"},
};

class EndToEnd : public RegistryFixture {
 protected:
  // The base set-up runs first, then the library is registered. Both are done before a test starts
  // its thread, so the common-function instance can be made there.
  void SetUp() override {
    RegistryFixture::SetUp();
    registerLibs({"libvornfunc.so"});
  }
  template <class F>
  static void onFreshThread(F&& f) {
    // The join keeps everything the body refers to alive until it has finished. An exception that
    // left the body would end the whole process, so expected errors have to be caught inside it
    // with errorOf.
    std::thread t(std::forward<F>(f));
    t.join();
  }
};

TEST_F(EndToEnd, DatesAndTimesInBothForms) {
  onFreshThread([] {
    auto sub = make<VornSubCls>();
    auto web = make<VornWebCls>();
    for (const Case& c : kCases) {
      SCOPED_TRACE(toUtf8(c.typed));
      // Both component objects serve all the cases, but each case gets a new control, so no text
      // is left over from the case before.
      auto box = make<Bag>(u"TextBox", u"Text");
      box->prop(u"Text", Variant(c.typed));
      Variant ctl{Ref<Dispatch>(box)};
      EXPECT_EQ(call(*sub, c.m, ctl), VBool(c.valid));
      EXPECT_TRUE(box->at(u"Text").sameAs(Variant(c.after))) << box->at(u"Text").debugString();

      // The same typed text goes through the value form, where the result replaces the Variant
      // itself instead of a control's Text.
      Variant value(c.typed);
      EXPECT_EQ(call(*web, c.m, value), VBool(c.valid));
      EXPECT_TRUE(value.sameAs(Variant(c.after))) << value.debugString();
    }
  });
}

TEST_F(EndToEnd, FieldValidatorsInBothForms) {
  onFreshThread([] {
    auto sub = make<VornSubCls>();
    auto web = make<VornWebCls>();
    std::u16string ft = u"0000";
    Variant noDef(u"");
    VBool zr = true, ms = true;
    // The number is canonicalised before the check zero-fills it.
    auto box = make<Bag>(u"TextBox", u"Text");
    box->prop(u"Text", Variant(u" 007 "));
    Variant ctl{Ref<Dispatch>(box)};
    EXPECT_EQ(sub->ChkVal(ctl, ft, noDef, zr, ms), vTrue);
    EXPECT_TRUE(box->at(u"Text").sameAs(Variant(u"0007")));
    // An empty Variant is the number 0; a number comes back as text.
    Variant nothing;
    EXPECT_EQ(web->ChkVal(nothing, ft, noDef, zr, ms), vTrue);
    EXPECT_TRUE(nothing.sameAs(Variant(u"0000")));
    // Not a number, so it reaches the real check as it is, is refused and comes back unchanged.
    Variant text(u"12abc");
    EXPECT_EQ(web->ChkVal(text, ft, noDef, zr, ms), vFalse);
    EXPECT_TRUE(text.sameAs(Variant(u"12abc")));

    std::u16string pattern = u"0000.00.00";
    int16_t han = 0;
    VBool z = true;
    // The blank field takes the default 2001.2.3, which the check then zero-fills to 2001.02.03.
    // What returns is the checked default, not the default as given.
    Variant def(u"2001.2.3"), blank(u"  ");
    EXPECT_EQ(web->ChkFormat(blank, pattern, def, han, z, z, z, z), vTrue);
    EXPECT_TRUE(blank.sameAs(Variant(u"2001.02.03")));

    Variant rule;  // no extra characters
    int16_t width = 4, digits = 3;
    VBool required = true;
    // The number is checked as text, and the Variant changes type: it goes in as an integer and
    // comes back as the string "123".
    Variant number(int32_t{123});
    EXPECT_EQ(web->ChkStr(number, rule, noDef, width, digits, required), vTrue);
    EXPECT_TRUE(number.sameAs(Variant(u"123")));
  });
}

// The value form corrects dates with the object's own CalcDate, reached
// through the class interface.
class CountingWeb : public VornWebCls {
 public:
  int calls = 0;
  // Counts, then leaves the work to the base class, so the results stay real. The count rises only
  // if the validator makes a virtual call on the object; a call bound to the base version would
  // leave it at zero.
  Variant CalcDate(Variant& dt, Variant& yb, Variant& ybnm, Variant& ybjp) override {
    ++calls;
    return VornWebCls::CalcDate(dt, yb, ybnm, ybjp);
  }
};

TEST_F(EndToEnd, ValueFormCorrectsWithItsOwnCalcDate) {
  onFreshThread([] {
    auto web = make<CountingWeb>();
    Variant date(u"2001.2.30"), def(u"");
    VBool nu = true, shortYear = false;
    EXPECT_EQ(web->ChkDate(date, def, nu, shortYear), vTrue);
    EXPECT_TRUE(date.sameAs(Variant(u"2001.02.28")));
    Variant mmdd(u"4.31");
    EXPECT_EQ(web->ChkMMDD(mmdd, def, nu), vTrue);
    // One correction for the full date and one for the month and day.
    EXPECT_EQ(web->calls, 2);
  });
}

TEST_F(EndToEnd, BadValuesGiveFalseOrTheConversionError) {
  onFreshThread([] {
    auto web = make<VornWebCls>();
    Variant def(u"");
    VBool nu = true, shortYear = true;
    // An overlong run of digits must give a plain false, not an overflow or another error.
    Variant longText(std::u16string(100000, u'9'));
    EXPECT_EQ(web->ChkDate(longText, def, nu, shortYear), vFalse);
    // The hex escape ends at the dot, so the text is 2001, the character U+0001, then .1.1.
    Variant control(u"2001\x01.1.1");
    EXPECT_EQ(web->ChkDate(control, def, nu, shortYear), vFalse);
    // Null cannot be turned into text, so the conversion error 94 reaches the caller instead of a
    // false verdict.
    Variant null(Null);
    EXPECT_EQ(errorOf([&] { web->ChkDate(null, def, nu, shortYear); }), 94);
    // A Double is read as its digits, 20010203, which the pattern then splits into 2001.02.03.
    Variant number(20010203.0);
    EXPECT_EQ(web->ChkDate(number, def, nu, shortYear), vTrue);
    EXPECT_TRUE(number.sameAs(Variant(u"2001.02.03")));
    Variant object{Ref<Dispatch>(make<Bag>(u"Thing"))};  // no default member
    // Only some error is required here; its number is left open.
    EXPECT_NE(errorOf([&] { web->ChkTime(object, def, nu); }), 0);
  });
}

}  // namespace
}  // namespace vorn::testing
