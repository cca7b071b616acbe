// CalcDate and CalcDays of the web component and CalcDate of the
// common-function component, typed and late-bound, with the by-reference
// outputs written back.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "support/fake_object.h"
#include "vorn/automation/safearray.h"
#include "vorn/automation/ustring.h"
#include "vorn/calendar/calendar.h"
#include "vorn/web/vornweb.h"
#include "vornfunc_impl.h"

namespace vorn::testing {
namespace {

namespace chr = std::chrono;

// Counts days with std::chrono, so expected values do not depend on the calendar code under test.
// The + 1 makes 0001.01.01 day 1, since its distance from the base is 0.
int32_t civilDay(int y, unsigned m, unsigned d) {
  auto base = chr::sys_days{chr::year{1} / chr::January / 1};
  return int32_t((chr::sys_days{chr::year{y} / m / d} - base).count() + 1);
}

// One way of calling a four-argument date operation.
struct Caller {
  const char* name;
  // Takes references because a call may correct the date in place and writes the weekday number
  // and its two names into the others.
  std::function<Variant(Variant&, Variant&, Variant&, Variant&)> call;
};

// Calls by name through Dispatch, where by-reference results come back in the argument vector.
// Without copying the elements back, a late-bound call would appear to write nothing. The lambda
// holds obj and method by value, so it stays usable after this function returns.
Caller lateBound(const char* label, Ref<Dispatch> obj, std::u16string method) {
  return {label, [obj, method](Variant& a, Variant& yb, Variant& nm, Variant& jp) {
            std::vector<Variant> args{a, yb, nm, jp};
            Variant r = obj->call(method, args);
            a = args[0];
            yb = args[1];
            nm = args[2];
            jp = args[3];
            return r;
          }};
}

// Lets one table run against both components, typed and by name. The captured references keep the
// components alive after return, and the lower-case calcdate checks that a method name is found
// regardless of case.
std::vector<Caller> calcDateCallers() {
  auto web = make<VornWebCls>();
  auto func = make<VornFuncImpl>();
  return {
      {"web typed", [web](Variant& a, Variant& b, Variant& c, Variant& d) { return web->CalcDate(a, b, c, d); }},
      lateBound("web late-bound", web, u"CalcDate"),
      {"func typed", [func](Variant& a, Variant& b, Variant& c, Variant& d) { return func->CalcDate(a, b, c, d); }},
      lateBound("func late-bound", func, u"calcdate"),
  };
}

std::vector<Caller> calcDaysCallers() {
  auto web = make<VornWebCls>();
  return {
      {"web typed", [web](Variant& a, Variant& b, Variant& c, Variant& d) { return web->CalcDays(a, b, c, d); }},
      lateBound("web late-bound", web, u"CalcDays"),
  };
}

// Index 0 is Sunday, the same numbering as c_encoding of std::chrono::weekday, so a computed
// weekday indexes both name tables directly.
const char16_t* kEn[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
const char16_t* kJp[] = {u"日曜日", u"月曜日", u"火曜日", u"水曜日", u"木曜日", u"金曜日", u"土曜日"};

// wd -1: the neutral outputs of an invalid input (0 and empty names).
void expectWeekday(const Variant& yb, const Variant& nm, const Variant& jp, int wd) {
  EXPECT_TRUE(yb.sameAs(Variant(int32_t(wd < 0 ? 0 : wd)))) << yb.debugString();
  EXPECT_TRUE(nm.sameAs(Variant(wd < 0 ? u"" : kEn[wd]))) << nm.debugString();
  EXPECT_TRUE(jp.sameAs(Variant(wd < 0 ? u"" : kJp[wd]))) << jp.debugString();
}

// Outputs start as something other than the neutral values, so a method
// that leaves them alone is caught.
struct Outputs {
  Variant yb{int16_t(9)}, nm{u"x"}, jp{Null};
};

// A day of 0 or past the month's end becomes the last day of that month: 2000.11.00 gives 30, and
// 2100.02.29 gives 28 because 2100 is no leap year. A month or year of 0, a month of 13, or a
// value that is not date text yields 0 and leaves dt as it was.
TEST(CalcDate, DatesAndCorrections) {
  struct Case {
    Variant dt;
    int32_t day;            // 0: not a date
    Variant after;          // dt afterwards
  } cases[] = {
      {Variant(u"2000.11.05"), civilDay(2000, 11, 5), Variant(u"2000.11.05")},
      {Variant(u"0001.01.01"), 1, Variant(u"0001.01.01")},
      {Variant(u"9999.12.31"), calendar::kLastDay, Variant(u"9999.12.31")},
      {Variant(u"9999.12.32"), calendar::kLastDay, Variant(u"9999.12.31")},
      {Variant(u"1999.02.29"), civilDay(1999, 2, 28), Variant(u"1999.02.28")},
      {Variant(u"2000.02.29"), civilDay(2000, 2, 29), Variant(u"2000.02.29")},
      {Variant(u"2400.02.29"), civilDay(2400, 2, 29), Variant(u"2400.02.29")},
      {Variant(u"2100.02.29"), civilDay(2100, 2, 28), Variant(u"2100.02.28")},
      {Variant(u"1900.02.29"), civilDay(1900, 2, 28), Variant(u"1900.02.28")},
      {Variant(u"2000.02.30"), civilDay(2000, 2, 29), Variant(u"2000.02.29")},
      {Variant(u"2000.11.00"), civilDay(2000, 11, 30), Variant(u"2000.11.30")},
      {Variant(u"0001.02.29"), civilDay(1, 2, 28), Variant(u"0001.02.28")},
      {Variant(u"2001.04.31"), civilDay(2001, 4, 30), Variant(u"2001.04.30")},
      {Variant(u"2000-11-05"), civilDay(2000, 11, 5), Variant(u"2000-11-05")},
      // Not dates: dt stays as it was.
      {Variant(u"2000.13.01"), 0, Variant(u"2000.13.01")},
      {Variant(u"2000.00.01"), 0, Variant(u"2000.00.01")},
      {Variant(u"0000.01.01"), 0, Variant(u"0000.01.01")},
      {Variant(u"abcd.ef.gh"), 0, Variant(u"abcd.ef.gh")},
      {Variant(u"2000.1.1"), 0, Variant(u"2000.1.1")},
      {Variant(u""), 0, Variant(u"")},
      {Variant(Null), 0, Variant(Null)},
      {Variant(), 0, Variant()},
      {Variant(int32_t(20001105)), 0, Variant(int32_t(20001105))},
      {Variant(SafeArray(VarType::Variant, {{0, 3}})), 0, Variant(SafeArray(VarType::Variant, {{0, 3}}))},
  };
  for (auto& caller : calcDateCallers()) {
    for (auto& c : cases) {
      SCOPED_TRACE(std::string(caller.name) + " " + c.dt.debugString());
      // A copy, since the call may rewrite dt and the same row is used again for the next caller.
      Variant dt = c.dt;
      Outputs o;
      Variant r = caller.call(dt, o.yb, o.nm, o.jp);
      EXPECT_TRUE(r.sameAs(Variant(c.day))) << r.debugString();
      EXPECT_TRUE(dt.sameAs(c.after)) << dt.debugString();
      // Day 1 is the base date itself, hence c.day - 1. 2000.11.05 is day 730429, a Sunday, index
      // 0; a row with day 0 asks for the neutral outputs instead.
      expectWeekday(o.yb, o.nm, o.jp, c.day ? int(chr::weekday{chr::sys_days{chr::year{1} / 1 / 1} +
                                                                chr::days{c.day - 1}}.c_encoding())
                                            : -1);
    }
  }
}

// Fixes two weekdays by hand, Sunday and Monday, independent of the std::chrono computation above.
// The second call reuses the outputs of the first, so they must be overwritten.
TEST(CalcDate, TheDocumentedWeekdays) {
  for (auto& caller : calcDateCallers()) {
    SCOPED_TRACE(caller.name);
    Variant dt(u"2000.11.05");
    Outputs o;
    caller.call(dt, o.yb, o.nm, o.jp);
    expectWeekday(o.yb, o.nm, o.jp, 0);
    dt = Variant(u"0001.01.01");
    caller.call(dt, o.yb, o.nm, o.jp);
    expectWeekday(o.yb, o.nm, o.jp, 1);
  }
}

TEST(CalcDate, ObjectsGiveTheirDefaultValue) {
  for (auto& caller : calcDateCallers()) {
    SCOPED_TRACE(caller.name);
    auto box = make<Bag>(u"TextBox", u"Text");
    box->prop(u"Text", Variant(u"2001.02.30"));
    Variant dt{Ref<Dispatch>(box)};
    Outputs o;
    EXPECT_TRUE(caller.call(dt, o.yb, o.nm, o.jp).sameAs(Variant(civilDay(2001, 2, 28))));
    EXPECT_TRUE(dt.sameAs(Variant(u"2001.02.28")));  // the corrected text replaces the reference

    // An object without a default value is no date and no error.
    Variant bare{Ref<Dispatch>(make<Bag>())};
    // o still holds the weekday of 2001.02.28 from the call before, so the neutral values must be
    // written even though no date was read.
    EXPECT_TRUE(caller.call(bare, o.yb, o.nm, o.jp).sameAs(Variant(int32_t(0))));
    EXPECT_TRUE(bare.isObject());
    expectWeekday(o.yb, o.nm, o.jp, -1);
  }
}

TEST(CalcDays, DayNumbersAndBounds) {
  // Numbers and numeric text are rounded to a day, halves to even, so 1.5 and 2.5 both give day 2.
  // 0.6 yields the neutral result although it would round to 1: the lower bound applies before
  // rounding. Out-of-range numbers, Null, Empty, other text and an object without a default value
  // also give the neutral result, not an error.
  struct Case {
    Variant days;
    std::u16string text;  // "" for the neutral result
    int wd;
  } cases[] = {
      {Variant(int32_t(1)), u"0001.01.01", 1},
      {Variant(int32_t(civilDay(2000, 11, 5))), u"2000.11.05", 0},
      {Variant(int32_t(calendar::kLastDay)), u"9999.12.31", 5},
      {Variant(int16_t(366)), u"0002.01.01", 2},
      {Variant(u"730000"), u"1999.09.03", 5},   // numeric text
      {Variant(1.5), u"0001.01.02", 2},          // rounded half to even
      {Variant(2.5), u"0001.01.02", 2},
      {Variant(int32_t(0)), u"", -1},
      {Variant(int32_t(-7)), u"", -1},
      {Variant(0.6), u"", -1},
      {Variant(int32_t(calendar::kLastDay + 1)), u"", -1},
      {Variant(1e12), u"", -1},
      {Variant(u"abc"), u"", -1},
      {Variant(Null), u"", -1},
      {Variant(), u"", -1},
      {Variant(Ref<Dispatch>(make<Bag>())), u"", -1},
  };
  // Checks the literal used in the numeric-text row before relying on it.
  ASSERT_EQ(civilDay(1999, 9, 3), 730000);
  for (auto& caller : calcDaysCallers()) {
    for (auto& c : cases) {
      SCOPED_TRACE(std::string(caller.name) + " " + c.days.debugString());
      Variant days = c.days;
      Outputs o;
      Variant r = caller.call(days, o.yb, o.nm, o.jp);
      EXPECT_TRUE(r.sameAs(Variant(c.text))) << r.debugString();
      expectWeekday(o.yb, o.nm, o.jp, c.wd);
    }
  }
}

// A sample of the whole range through the late-bound methods: CalcDays,
// then CalcDate of its text in both components, back to the same number.
TEST(CalcDays, RoundTripsThroughBothComponents) {
  auto web = make<VornWebCls>();
  auto func = make<VornFuncImpl>();
  Ref<Dispatch> w = web, f = func;
  const auto base = chr::sys_days{chr::year{1} / 1 / 1};
  // Steps by 997 and is capped at kLastDay, so the last day is checked whatever the step; from
  // there n + 1 ends the loop, where the cap alone would repeat kLastDay forever. 997 leaves 3
  // when divided by 7, so successive samples fall on different weekdays.
  for (int32_t n = 1; n <= calendar::kLastDay; n = n < calendar::kLastDay ? std::min(n + 997, calendar::kLastDay) : n + 1) {
    chr::year_month_day civil{base + chr::days{n - 1}};
    int wd = int(chr::weekday{base + chr::days{n - 1}}.c_encoding());
    // Slot 0 is the input; slots 1 to 3 receive the weekday number, English name and Japanese
    // name.
    std::vector<Variant> a{Variant(n), Variant(), Variant(), Variant()};
    Variant text = w->call(u"CalcDays", a);
    ASSERT_TRUE(a[1].sameAs(Variant(int32_t(wd)))) << n;
    auto s = text.toStr();
    // The fixed positions below need ten characters: year at 0, month at 5, day at 8. The
    // assertion stops the test before substr could start past the end of a shorter text.
    ASSERT_EQ(s.size(), 10u) << n;
    ASSERT_EQ(std::stoi(toUtf8(s.substr(0, 4))), int(civil.year())) << n;
    ASSERT_EQ(unsigned(std::stoi(toUtf8(s.substr(5, 2)))), unsigned(civil.month())) << n;
    ASSERT_EQ(unsigned(std::stoi(toUtf8(s.substr(8, 2)))), unsigned(civil.day())) << n;
    for (Dispatch* obj : {w.get(), f.get()}) {
      std::vector<Variant> b{text, Variant(), Variant(), Variant()};
      ASSERT_TRUE(obj->call(u"CalcDate", b).sameAs(Variant(n))) << n;
      // A text made from a day number is a real date, so CalcDate must leave it uncorrected.
      ASSERT_TRUE(b[0].sameAs(text)) << n;
      ASSERT_TRUE(b[2].sameAs(Variant(kEn[wd]))) << n;
      ASSERT_TRUE(b[3].sameAs(Variant(kJp[wd]))) << n;
    }
  }
}

}  // namespace
}  // namespace vorn::testing
