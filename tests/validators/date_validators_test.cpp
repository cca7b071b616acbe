// The date and time validators over scripted checks, in both field forms:
// what each hands to its check, the emptiness rule of each flow, the
// two-digit year window, the range bounds and the date correction.
#include <gtest/gtest.h>

#include <functional>

#include "support/error_of.h"
#include "validators/scripted_checks.h"

namespace vorn::testing {
namespace {

namespace v = validators;

using Run = std::function<VBool(v::Field&, v::Checks&, const Variant&, VBool nu)>;

// One row per validator. `run` hides the differing signatures behind one shape, so a test can loop
// over the table or look a row up by name. `flags` has four entries for a "format" check and two
// for a "val" check. `trimmed` also tells which flow a blank field takes: a trimmed row skips the
// check when the field is optional, the others still make it.
struct Member {
  const char* name;
  Run run;
  const char16_t* op;       // the check it makes
  const char16_t* pattern;  // the pattern it passes
  std::vector<bool> flags;  // z1..z4, or zr and ms
  bool trimmed;             // flows B and C
};

// The function pointer and the year flag are captured by value, so the returned closure can stay
// in the static table after this call has ended.
Run withYear(VBool (*f)(v::Field&, v::Checks&, const Variant&, VBool, VBool), bool shortYear) {
  return [f, shortYear](v::Field& fl, v::Checks& k, const Variant& def, VBool nu) {
    return f(fl, k, def, nu, shortYear);
  };
}

// Built once, on first use, and kept for the life of the program, so the references handed out by
// member() stay valid. The rows that take a year run with the short-year flag on; a test that
// needs it off has to call the validator directly.
const std::vector<Member>& members() {
  static const std::vector<Member> m = {
      {"ChkDate", withYear(v::chkDate, true), u"format", u"0000.00.00", {true, true, true, true}, false},
      {"ChkYYMM", withYear(v::chkYYMM, true), u"format", u"0000.00", {true, true, true, true}, false},
      {"ChkMMDD", v::chkMMDD, u"format", u"00.00", {true, true, true, true}, false},
      {"ChkYY", withYear(v::chkYY, true), u"val", u"0000", {true, true}, true},
      {"ChkMM", v::chkMM, u"val", u"00", {true, true}, true},
      {"ChkDD", v::chkDD, u"val", u"00", {true, true}, true},
      {"ChkTime", v::chkTime, u"format", u"00:00:00", {false, false, false, false}, true},
      {"ChkHHMN", v::chkHHMN, u"format", u"00:00", {false, false, false, false}, true},
      {"ChkMNSC", v::chkMNSC, u"format", u"00.00", {false, false, false, false}, true},
      {"ChkHH", v::chkHH, u"val", u"00", {false, true}, true},
      {"ChkMN", v::chkMN, u"val", u"00", {false, true}, true},
      {"ChkSC", v::chkSC, u"val", u"00", {false, true}, true},
  };
  return m;
}

// A misspelt name throws and so fails the test, instead of quietly checking nothing.
const Member& member(std::string_view name) {
  for (const Member& m : members())
    if (name == m.name) return m;
  throw std::logic_error("no such member");
}

// The parameter picks the field form: true for the control, false for the value. GoogleTest builds
// a new fixture for each test, so `k` starts fresh there, but within one test its calls and dates
// pile up until they are cleared.
class DateValidators : public ::testing::TestWithParam<bool> {
 protected:
  // Runs a member on a field holding `text`, the check answering `ok` and
  // leaving `checked`; returns the result and the field's text after.
  std::pair<VBool, Variant> run(std::string_view name, Variant text, bool ok, std::u16string checked,
                                VBool nu = true) {
    // `answer` and `rewrite` stay set on `k` after this returns, and the recorded calls and dates
    // are not cleared here. A test that looks at those lists has to clear them itself.
    Subject s(GetParam(), std::move(text));
    k.answer = ok;
    k.rewrite = std::move(checked);
    VBool r = member(name).run(s.field(), k, Variant(u""), nu);
    return {r, s.value()};
  }
  ScriptedChecks k;
};

TEST_P(DateValidators, EachMemberMakesItsCheckWithItsFixedArguments) {
  for (const Member& m : members()) {
    SCOPED_TRACE(m.name);
    k.calls.clear();
    // The blank on either side tells the two flows apart: a trimmed member hands over "1", the
    // others " 1 ". The verdict is ignored, as only the recorded call matters.
    Subject s(GetParam(), Variant(u" 1 "));
    m.run(s.field(), k, Variant(u""), true);
    // ASSERT rather than EXPECT, because the lines below index the first call and must not run on
    // an empty list.
    ASSERT_EQ(k.calls.size(), 1u);
    EXPECT_EQ(k.calls[0].op, m.op);
    EXPECT_EQ(k.calls[0].ft, m.pattern);
    EXPECT_EQ(k.calls[0].flags, m.flags);
    EXPECT_EQ(k.calls[0].han, 0);
    EXPECT_EQ(k.calls[0].text, m.trimmed ? u"1" : u" 1 ");
  }
}

TEST_P(DateValidators, EmptyFieldIsValidUnlessRequired) {
  for (const Member& m : members()) {
    SCOPED_TRACE(m.name);
    for (const char16_t* blank : {u"", u"   "}) {
      k.calls.clear();
      // The check is told to refuse, so the vTrue expected for an untrimmed member can only come
      // from the emptiness rule overriding that answer.
      k.answer = false;
      k.rewrite = u"";
      Subject s(GetParam(), Variant(blank));
      EXPECT_EQ(m.run(s.field(), k, Variant(u""), false), vTrue);
      if (m.trimmed) {
        EXPECT_TRUE(k.calls.empty());  // no check, nothing written
        EXPECT_TRUE(s.value().sameAs(Variant(blank)));
        // Writing the same blanks back would pass the comparison above; the write count of the
        // control form catches it.
        if (s.control()) {
          EXPECT_EQ(s.writes(), 0);
        }
      } else {
        ASSERT_EQ(k.calls.size(), 1u);  // the blanks reach the check as they are
        EXPECT_EQ(k.calls[0].text, blank);
        EXPECT_TRUE(s.value().sameAs(Variant(u"")));  // what the check left
      }
      k.calls.clear();
      // A new field is needed because the first run may have changed the other one. With the field
      // required, the trimmed members make their check too, and its refusal stands.
      Subject required(GetParam(), Variant(blank));
      EXPECT_EQ(m.run(required.field(), k, Variant(u""), true), vFalse);
      EXPECT_EQ(k.calls.size(), 1u);
    }
  }
}

// The field is optional and blank, which without a default would end before any check. The default
// "12" makes it non-empty first, so the check is made and receives "12".
TEST_P(DateValidators, DefaultFillsTheEmptyFieldBeforeTheCheck) {
  Subject s(GetParam(), Variant(u" "));
  k.rewrite = u"12";
  EXPECT_EQ(v::chkMM(s.field(), k, Variant(u"12"), false), vTrue);
  EXPECT_EQ(k.calls.at(0).text, u"12");
}

// With the short-year flag on, years 0 to 49 gain 2000 and years 50 to 99 gain 1900: 0049 becomes
// 2049 and 0050 becomes 1950. Years from 100 up stay as they are. With the flag off nothing is
// widened, so 0099 stays and year 0 is refused.
TEST_P(DateValidators, TwoDigitYearWindow) {
  struct Case {
    bool shortYear;
    std::u16string checked, after;
    bool valid;
  };
  const Case cases[] = {
      {true, u"0049.12.31", u"2049.12.31", true}, {true, u"0050.01.01", u"1950.01.01", true},
      {true, u"0000.01.01", u"2000.01.01", true}, {true, u"0099.12.31", u"1999.12.31", true},
      {true, u"0100.01.01", u"0100.01.01", true}, {false, u"0099.01.01", u"0099.01.01", true},
      {false, u"0000.01.01", u"0000.01.01", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toUtf8(c.checked));
    k.calls.clear();
    // The dates are compared as a whole list below, so those of the row before have to go first.
    k.dates.clear();
    k.answer = true;
    k.rewrite = c.checked;
    Subject s(GetParam(), Variant(u"x"));
    EXPECT_EQ(v::chkDate(s.field(), k, Variant(u""), true, c.shortYear), VBool(c.valid));
    EXPECT_TRUE(s.value().sameAs(Variant(c.after)));
    if (c.valid) {
      EXPECT_EQ(k.dates, (std::vector<std::u16string>{c.after}));  // corrected after widening
    }
    // The same window on the year of a month and on a year alone.
    const std::u16string yymm = c.checked.substr(0, 7), yy = c.checked.substr(0, 4);
    // Cutting 0049.12.31 gives 0049.12 and 0049. The expected verdict carries over to the shorter
    // forms because the one invalid row fails on its year, not on its month or day.
    k.rewrite = yymm;
    Subject m(GetParam(), Variant(u"x"));
    EXPECT_EQ(v::chkYYMM(m.field(), k, Variant(u""), true, c.shortYear), VBool(c.valid));
    EXPECT_TRUE(m.value().sameAs(Variant(c.after.substr(0, 7))));
    k.rewrite = yy;
    Subject y(GetParam(), Variant(u"x"));
    EXPECT_EQ(v::chkYY(y.field(), k, Variant(u""), true, c.shortYear), VBool(c.valid));
    EXPECT_TRUE(y.value().sameAs(Variant(c.after.substr(0, 4))));
  }
}

// Months run from 1 to 12 and days from 1 to 31, whatever the month. A day past the end of its own
// month is a matter for the correction, not for these bounds.
TEST_P(DateValidators, DateRangesAndCorrection) {
  struct Case {
    const char* name;
    std::u16string checked;
    bool valid;
  };
  const Case cases[] = {
      {"ChkDate", u"2001.00.10", false}, {"ChkDate", u"2001.13.01", false}, {"ChkDate", u"2001.10.00", false},
      {"ChkDate", u"2001.10.32", false}, {"ChkDate", u"2001.01.01", true},  {"ChkDate", u"2001.12.31", true},
      {"ChkYYMM", u"2001.00", false},    {"ChkYYMM", u"2001.13", false},    {"ChkYYMM", u"2001.12", true},
      {"ChkMMDD", u"00.10", false},      {"ChkMMDD", u"13.01", false},      {"ChkMMDD", u"01.00", false},
      {"ChkMMDD", u"12.32", false},      {"ChkMMDD", u"12.31", true},       {"ChkYY", u"0100", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + toUtf8(c.checked));
    k.dates.clear();
    auto [r, after] = run(c.name, Variant(u"typed"), true, c.checked);
    EXPECT_EQ(r, VBool(c.valid));
    EXPECT_TRUE(after.sameAs(Variant(c.checked)));  // the zero-filled text stays when invalid
    // The bounds are judged before the correction, so a refused date must never have been handed
    // to it.
    if (!c.valid) {
      EXPECT_TRUE(k.dates.empty());
    }
  }
}

TEST_P(DateValidators, CorrectionIsWrittenBack) {
  // Keeps the first eight characters, year and month with their dots, and sets the day to 28:
  // 2001.02.30 gives 2001.02.28. It stays in force for the second half of the test.
  k.correct = [](const std::u16string& d) { return d.substr(0, 8) + u"28"; };
  auto [r, after] = run("ChkDate", Variant(u"2001.2.30"), true, u"2001.02.30");
  EXPECT_EQ(r, vTrue);
  EXPECT_TRUE(after.sameAs(Variant(u"2001.02.28")));
  // A month and day is corrected as a day of year 1 and keeps its last five characters.
  k.dates.clear();
  std::tie(r, after) = run("ChkMMDD", Variant(u"2.29"), true, u"02.29");
  EXPECT_EQ(r, vTrue);
  // The checked "02.29" gets "0001." in front. The scripted correction answers 0001.02.28, and its
  // last five characters, "02.28", go back to the field.
  EXPECT_EQ(k.dates, (std::vector<std::u16string>{u"0001.02.29"}));
  EXPECT_TRUE(after.sameAs(Variant(u"02.28")));
}

TEST_P(DateValidators, TimeAndPartBounds) {
  struct Case {
    const char* name;
    std::u16string checked;
    bool valid;
  };
  // Zero is a valid hour, minute or second but not a valid month or day, hence the differing lower
  // bounds. "-1" has the two characters of an hour and still has to be refused.
  const Case cases[] = {
      {"ChkHH", u"00", true},          {"ChkHH", u"23", true},          {"ChkHH", u"24", false},
      {"ChkMN", u"59", true},          {"ChkMN", u"60", false},         {"ChkSC", u"00", true},
      {"ChkSC", u"60", false},         {"ChkMM", u"00", false},         {"ChkMM", u"01", true},
      {"ChkMM", u"12", true},          {"ChkMM", u"13", false},         {"ChkDD", u"00", false},
      {"ChkDD", u"31", true},          {"ChkDD", u"32", false},         {"ChkTime", u"23:59:59", true},
      {"ChkTime", u"24:00:00", false}, {"ChkTime", u"00:60:00", false}, {"ChkTime", u"00:00:60", false},
      {"ChkHHMN", u"00:00", true},     {"ChkHHMN", u"24:00", false},    {"ChkHHMN", u"23:60", false},
      {"ChkMNSC", u"59.59", true},     {"ChkMNSC", u"60.00", false},    {"ChkMNSC", u"00.60", false},
      {"ChkHH", u"-1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + toUtf8(c.checked));
    // The scripted check accepts each row and replaces "typed" with the row's text, so a refusal
    // can only come from the validator's own bounds.
    auto [r, after] = run(c.name, Variant(u"typed"), true, c.checked);
    EXPECT_EQ(r, VBool(c.valid));
    EXPECT_TRUE(after.sameAs(Variant(c.checked)));
  }
}

TEST_P(DateValidators, FailedCheckOrUnexpectedShapeIsInvalid) {
  for (const Member& m : members()) {
    SCOPED_TRACE(m.name);
    k.dates.clear();
    // The pattern itself serves as the text left by a refusing check. ChkDate runs with the
    // short-year flag on, yet 0000.00.00 must come back unchanged, so a refused text is not
    // widened either.
    auto [r, after] = run(m.name, Variant(u"typed"), false, m.pattern);  // the check refused
    EXPECT_EQ(r, vFalse);
    EXPECT_TRUE(after.sameAs(Variant(m.pattern)));
    // Lengths 1, 13 and 0 match no pattern in the table, whose lengths are 2, 4, 5, 7, 8 and 10.
    // The empty text is not excused, because run() makes the field required by default.
    for (const char16_t* odd : {u"1", u"1234567890123", u""}) {
      std::tie(r, after) = run(m.name, Variant(u"typed"), true, odd);  // passed, but not in its shape
      EXPECT_EQ(r, vFalse);
      EXPECT_TRUE(after.sameAs(Variant(odd)));
    }
    EXPECT_TRUE(k.dates.empty());
  }
}

TEST_P(DateValidators, ErrorsReachTheCaller) {
  // ChkDate stands for the "format" checks and ChkSC for the "val" checks; the error has to pass
  // through both paths unchanged.
  k.failWith = 5;
  auto failing = [&](const char* name) {
    Subject s(GetParam(), Variant(u"1"));
    return errorOf([&] { member(name).run(s.field(), k, Variant(u""), true); });
  };
  EXPECT_EQ(failing("ChkDate"), 5);
  EXPECT_EQ(failing("ChkSC"), 5);
  k.failWith = 0;
  // The date must be a valid one, or the validator would return false before reaching the
  // correction that raises.
  k.rewrite = u"2001.01.01";
  // The return type is spelled out because the body has no return statement to deduce a string
  // from.
  k.correct = [](const std::u16string&) -> std::u16string { raise(445); };
  EXPECT_EQ(failing("ChkDate"), 445);
}

// Each test runs once per form, and the generator puts the form into the test's name, so a failure
// shows which one broke.
INSTANTIATE_TEST_SUITE_P(Forms, DateValidators, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Control" : "Value"; });

}  // namespace
}  // namespace vorn::testing
