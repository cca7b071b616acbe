// ChkVal, ChkStr and ChkFormat over scripted checks, in both field forms:
// the default step, ChkVal's numeric canonicalisation, what reaches the
// check, and the write-back.
#include <gtest/gtest.h>

#include "support/error_of.h"
#include "validators/scripted_checks.h"

namespace vorn::testing {
namespace {

namespace v = validators;

// The parameter picks the form, true for the control. The run helpers below are free functions
// rather than members, so the tests outside this fixture can use them too.
class FieldValidators : public ::testing::TestWithParam<bool> {
 protected:
  bool control() const { return GetParam(); }
  ScriptedChecks k;
};

VBool runVal(Subject& s, ScriptedChecks& k, const Variant& def) {
  // The two flags differ, so swapping them on the way to the check would show in the recorded
  // call.
  std::u16string ft = u"#,##0.00";
  VBool zr = true, ms = false;
  return v::chkVal(s.field(), k, ft, def, zr, ms);
}

VBool runStr(Subject& s, ScriptedChecks& k, const Variant& def) {
  Variant ft(u"rule");
  // Two different numbers, so that `han` and `stype` cannot change places unnoticed.
  int16_t han = 2, stype = 3;
  VBool nu = true;
  return v::chkStr(s.field(), k, ft, def, han, stype, nu);
}

VBool runFormat(Subject& s, ScriptedChecks& k, const Variant& def) {
  std::u16string ft = u"000-0000";
  int16_t han = 1;
  // The flags alternate, so a swap of two neighbours shows in the recorded list.
  VBool z1 = true, z2 = false, z3 = true, z4 = false;
  return v::chkFormat(s.field(), k, ft, def, han, z1, z2, z3, z4);
}

// The default is taken only when the field is blank and the default is neither empty nor Null. The
// test goes through ChkStr because ChkVal would also rewrite numbers; here the text the check
// receives is just what the default step left.
TEST_P(FieldValidators, DefaultStep) {
  struct Case {
    Variant field, def, checked;  // what the check receives
  };
  const Case cases[] = {
      {Variant(u""), Variant(u"abc"), Variant(u"abc")},
      {Variant(u"   "), Variant(u"abc"), Variant(u"abc")},
      {Variant(u"   "), Variant(u""), Variant(u"   ")},   // empty default: blanks checked as they are
      {Variant(u"  x "), Variant(u"abc"), Variant(u"  x ")},
      {Variant(u""), Variant(Null), Variant(u"")},       // Null default: no default
      {Variant(u""), Variant(), Variant(u"")},           // an empty Variant default is the empty string
      {Variant(u""), Variant(int32_t{5}), Variant(u"5")}, // a number default is stored, checked as text
  };
  for (const Case& c : cases) {
    Subject s(control(), c.field);
    k.calls.clear();
    runStr(s, k, c.def);
    ASSERT_EQ(k.calls.size(), 1u);
    EXPECT_EQ(k.calls[0].text, c.checked.toStr()) << c.field.debugString() << " def " << c.def.debugString();
  }
}

TEST_P(FieldValidators, ChkStrAndChkFormatPassArgumentsAndWriteBack) {
  {
    Subject s(control(), Variant(u" ab "));
    k.rewrite = u"AB";
    k.answer = false;
    EXPECT_EQ(runStr(s, k, Variant(u"")), vFalse);
    ASSERT_EQ(k.calls.size(), 1u);
    // Refers into the recorded list, so it must not be used after the list is cleared or another
    // check is made.
    const CheckCall& c = k.calls[0];
    EXPECT_EQ(c.op, u"str");
    EXPECT_EQ(c.text, u" ab ");  // untrimmed
    EXPECT_EQ(c.ft, u"rule");
    EXPECT_EQ(c.han, 2);
    EXPECT_EQ(c.stype, 3);
    EXPECT_EQ(c.flags, (std::vector<bool>{true}));
    EXPECT_TRUE(s.value().sameAs(Variant(u"AB")));  // written back although the check failed
  }
  {
    // Without this the first recorded call would still be the one made by ChkStr above.
    k.calls.clear();
    k.answer = true;
    k.rewrite = u"123-4567";
    Subject s(control(), Variant(u"1234567"));
    EXPECT_EQ(runFormat(s, k, Variant(u"")), vTrue);
    const CheckCall& c = k.calls.at(0);
    EXPECT_EQ(c.op, u"format");
    EXPECT_EQ(c.ft, u"000-0000");
    EXPECT_EQ(c.han, 1);
    EXPECT_EQ(c.flags, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(s.value().sameAs(Variant(u"123-4567")));
  }
}

// Text that reads as a number loses its blanks, grouping, currency sign and trailing zeros:
// 1,234.50 becomes 1234.5. Parentheses or a trailing minus turn into a leading minus. Other text
// is passed on untouched, outer blanks included.
TEST_P(FieldValidators, ChkValHandsTheNumberInPlainDecimal) {
  struct Case {
    Variant field;
    std::u16string checked;
  };
  const Case cases[] = {
      {Variant(u" 007 "), u"7"},
      {Variant(u"-3"), u"-3"},
      {Variant(u"1,234.50"), u"1234.5"},
      {Variant(u"12abc"), u"12abc"},
      {Variant(u" 12abc "), u" 12abc "},  // not a number: untrimmed
      {Variant(u"1E+20"), u"100000000000000000000"},
      {Variant(u"-1.5E-7"), u"-0.00000015"},
      {Variant(2.5), u"2.5"},
      {Variant(u"(12)"), u"-12"},  // negative and currency text are numbers too
      {Variant(u"12-"), u"-12"},
      {Variant(u"(1,234.5)"), u"-1234.5"},
      {Variant(u"¥1,234"), u"1234"},
      {Variant(u"￥1,234"), u"1234"},
  };
  for (const Case& c : cases) {
    Subject s(control(), c.field);
    k.calls.clear();
    // The scripted check accepts even 12abc, so vTrue says nothing about the number here; the
    // point is the text handed over and written back.
    EXPECT_EQ(runVal(s, k, Variant(u"")), vTrue);
    ASSERT_EQ(k.calls.size(), 1u);
    EXPECT_EQ(k.calls[0].text, c.checked) << c.field.debugString();
    EXPECT_EQ(k.calls[0].flags, (std::vector<bool>{true, false}));
    EXPECT_TRUE(s.value().sameAs(Variant(c.checked))) << c.field.debugString();
  }
}

// The default goes in before the number is rewritten, so " 0010 " reaches the check as "10". In
// the other order the check would receive the default with its blanks and zeros.
TEST_P(FieldValidators, ChkValCanonicalisesTheDefault) {
  Subject s(control(), Variant(u"  "));
  runVal(s, k, Variant(u" 0010 "));
  EXPECT_EQ(k.calls.at(0).text, u"10");
  EXPECT_TRUE(s.value().sameAs(Variant(u"10")));
}

TEST_P(FieldValidators, FailingCheckReachesTheCallerAndTheDefaultStays) {
  Subject s(control(), Variant(u""));
  k.failWith = 445;
  EXPECT_EQ(errorOf([&] { runFormat(s, k, Variant(u"def")); }), 445);
  // The default was written to the field before the check raised, and it is not taken back.
  EXPECT_TRUE(s.value().sameAs(Variant(u"def")));
}

INSTANTIATE_TEST_SUITE_P(Forms, FieldValidators, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Control" : "Value"; });

// The value form's own cases: the Variant is the field.
TEST(FieldValidatorsValueForm, EmptyVariantIsZeroNullIsEmptyAndStringsComeBack) {
  ScriptedChecks k;
  {
    // An empty Variant counts as the number 0 in ChkVal, so it is not a blank field, and "0"
    // reaches the check.
    Subject s(false, Variant());
    runVal(s, k, Variant(u""));
    EXPECT_EQ(k.calls.at(0).text, u"0");
    EXPECT_TRUE(s.value().sameAs(Variant(u"0")));
  }
  {
    k.calls.clear();
    // For ChkVal a Null field becomes the empty string and the 5 is ignored. ChkStr treats Null
    // differently and fails with 94, as the last block shows.
    Subject s(false, Variant(Null));
    runVal(s, k, Variant(u"5"));  // a Null field takes no default
    EXPECT_EQ(k.calls.at(0).text, u"");
    EXPECT_TRUE(s.value().sameAs(Variant(u"")));
  }
  {
    // The integer goes in and the string "42" comes back, even though the check changed nothing.
    Subject s(false, Variant(int32_t{42}));
    runStr(s, k, Variant(u""));
    EXPECT_TRUE(s.value().sameAs(Variant(u"42")));
  }
  {
    // Null where text is needed fails as the conversion does.
    Subject s(false, Variant(Null));
    EXPECT_EQ(errorOf([&] { runStr(s, k, Variant(u"")); }), 94);
  }
}

TEST(FieldValidatorsControlForm, ControlWithoutTextOrNoControlFails) {
  ScriptedChecks k;
  Ref<Bag> label = make<Bag>(u"Label");
  label->prop(u"Caption", Variant(u"x"));
  Variant ctl{Ref<Dispatch>(label)};
  EXPECT_NE(errorOf([&] {
              // The field is built inside the lambda so that an error is caught whether it comes
              // from the constructor or from the first use of Text.
              v::ControlField f(ctl);
              std::u16string ft = u"0";
              VBool zr, ms;
              v::chkVal(f, k, ft, Variant(u""), zr, ms);
            }),
            0);
  // The field failed before any check was made.
  EXPECT_TRUE(k.calls.empty());
  Variant number(int32_t{3});
  // No validator is called here, so the 424 comes from building the field on something that is not
  // an object.
  EXPECT_EQ(errorOf([&] { v::ControlField f(number); }), 424);
}

// The decimal point is moved instead of writing an exponent: 1.25e-5 becomes 0.0000125, and
// -1.5e16 is filled up with zeros to -15000000000000000. Whole numbers, zero among them, get no
// decimal point.
TEST(PlainNumberText, NoExponentNoGrouping) {
  EXPECT_EQ(v::plainNumberText(1234.5), u"1234.5");
  EXPECT_EQ(v::plainNumberText(-0.0001), u"-0.0001");
  EXPECT_EQ(v::plainNumberText(1.25e-5), u"0.0000125");
  EXPECT_EQ(v::plainNumberText(1e15), u"1000000000000000");
  EXPECT_EQ(v::plainNumberText(-1.5e16), u"-15000000000000000");
  EXPECT_EQ(v::plainNumberText(0), u"0");
}

}  // namespace
}  // namespace vorn::testing
