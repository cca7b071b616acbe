// GetCmdPara, RepSQLItem, RepSQLStr, MidWeb and FormatWeb called late-bound
// as a page script calls them: results and the rewritten arguments.
#include <gtest/gtest.h>

#include <vector>

#include "support/error_of.h"
#include "vorn/automation/ustring.h"
#include "vorn/automation/datetime.h"
#include "vorn/host/runtime.h"
#include "vorn/web/vornweb.h"

namespace vorn::testing {
namespace {

// Checks the text methods of the web object, largely from tables of inputs and expected outcomes.
// The call() helper makes a fresh object for each call and returns the argument list next to the
// result, because several of these methods answer by rewriting an argument. No state is kept in
// the object between calls: a walk through words goes on by passing the rewritten position back
// in. FormatWeb also reads the runtime clock, which its test fixes and releases.
struct Call {
  Variant result;
  std::vector<Variant> args;
};

// The list is taken by value, so the caller's Variants stay as they were and the rewritten copy
// comes back in the Call.
Call call(std::u16string_view method, std::vector<Variant> args) {
  auto web = make<VornWebCls>();
  Variant r = web->call(method, args);
  return {r, args};
}

// Positions count from 1. In "abc  def g" the first word ends at 3, both blanks are skipped and
// the position becomes 6, the "d". After the last word it is the length plus one, here 11, and
// stays there. A walk that starts on a blank gives an empty word and moves past it.
TEST(GetCmdPara, WalksTheWordsAndSkipsBlankRuns) {
  struct Case {
    const char16_t* para;
    std::vector<std::pair<const char16_t*, int32_t>> steps;  // word, position after
  } cases[] = {
      {u"abc  def g", {{u"abc", 6}, {u"def", 10}, {u"g", 11}, {u"", 11}}},
      {u"abc def  ", {{u"abc", 5}, {u"def", 10}, {u"", 10}}},
      {u" abc", {{u"", 2}, {u"abc", 5}, {u"", 5}}},
      {u"", {{u"", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.para));
    Variant para(c.para), i(int16_t(1));
    for (const auto& [word, after] : c.steps) {
      Call r = call(u"GetCmdPara", {para, i});
      EXPECT_TRUE(r.result.sameAs(Variant(word))) << r.result.debugString();
      EXPECT_EQ(r.args[1].toI4(), after);
      i = r.args[1];
    }
  }
}

TEST(GetCmdPara, ABadPositionFails) {
  // Error 5 is an invalid argument, since position 0 lies before the first character; error 13 is
  // a type mismatch for text that is no number.
  EXPECT_EQ(errorOf([] { call(u"GetCmdPara", {Variant(u"a b"), Variant(int16_t(0))}); }), 5);
  EXPECT_EQ(errorOf([] { call(u"GetCmdPara", {Variant(u"a b"), Variant(u"x")}); }), 13);
}

// The value is looked for after the name's "=" and must be followed by a comma, so "set a = 1" is
// refused. In "a='1'," the value starts at the fourth of six characters, so only "123" of "12345"
// fits, over the quote and the comma.
TEST(RepSQLItem, OverwritesTheValueInPlace) {
  struct Case {
    const char16_t *sql, *swd, *s;
    bool replaced;
    const char16_t* after;
  } cases[] = {
      {u"update t set 日付 = '2000.01.01', 名 = 'x'", u"日付", u"2026.12.25", true,
       u"update t set 日付 = '2026.12.25', 名 = 'x'"},
      // A name longer than its value: the comma is found from after the "=".
      {u"set 長い項目名です=1, b=2", u"長い項目名です", u"7", true, u"set 長い項目名です=7, b=2"},
      {u"set longitemname='ab', other=1", u"longitemname", u"cd", true, u"set longitemname='cd', other=1"},
      // The new value never lengthens the statement.
      {u"a='1',", u"a", u"12345", true, u"a='123"},
      {u"set a = 1, b = 2", u"c", u"9", false, nullptr},
      {u"set a 1, b", u"b", u"9", false, nullptr},
      {u"set a = 1", u"a", u"9", false, nullptr},
      {u"set a = '' , b", u"a", u"9", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.sql));
    Call r = call(u"RepSQLItem", {Variant(c.sql), Variant(c.swd), Variant(c.s)});
    EXPECT_EQ(r.result.toBool(), c.replaced);
    // A null "after" means the statement must come back unchanged.
    EXPECT_EQ(r.args[0].toStr(), c.after ? c.after : c.sql);
  }
}

// A marker that occurs twice needs two calls. False means the text was not found, and the
// statement is then left alone.
TEST(RepSQLStr, ReplacesTheFirstOccurrenceOnly) {
  Call r = call(u"RepSQLStr", {Variant(u"a=@1 and b=@1"), Variant(u"@1"), Variant(u"'x'")});
  EXPECT_TRUE(r.result.toBool());
  EXPECT_EQ(r.args[0].toStr(), u"a='x' and b=@1");
  r = call(u"RepSQLStr", {Variant(u"a=@1"), Variant(u""), Variant(u"x")});
  EXPECT_TRUE(r.result.toBool());
  EXPECT_EQ(r.args[0].toStr(), u"a=@1");
  r = call(u"RepSQLStr", {Variant(u""), Variant(u"@1"), Variant(u"x")});
  EXPECT_TRUE(r.result.toBool());
  r = call(u"RepSQLStr", {Variant(u"a=@2"), Variant(u"@1"), Variant(u"x")});
  EXPECT_FALSE(r.result.toBool());
  EXPECT_EQ(r.args[0].toStr(), u"a=@2");
}

// The number of characters written is the smallest of the stated length, the new text's length and
// the room left. From position 5 of "abcdef" there is room for two, so "XYZ" gives "abcdXY";
// position 7 has no room and changes nothing, without an error. Characters are counted, not bytes.
TEST(MidWeb, OverwritesWithoutChangingTheLength) {
  struct Case {
    const char16_t* s;
    int32_t st, ln;
    const char16_t *s2, *after;
  } cases[] = {
      {u"abcdef", 2, 10, u"XY", u"aXYdef"},
      {u"abcdef", 2, 1, u"XY", u"aXcdef"},
      {u"abcdef", 5, 10, u"XYZ", u"abcdXY"},
      {u"abcdef", 7, 3, u"XYZ", u"abcdef"},
      {u"日本語です", 3, 2, u"漢字テキスト", u"日本漢字す"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.s));
    Call r = call(u"MidWeb", {Variant(c.s), Variant(c.st), Variant(c.ln), Variant(c.s2)});
    EXPECT_EQ(r.result.toStr(), c.after);
    EXPECT_EQ(r.args[0].toStr(), c.after);
  }
}

TEST(MidWeb, AnInvalidStartFailsAndLeavesTheText) {
  // The list is kept here instead of using call(), whose copy would be lost when the error is
  // thrown.
  auto web = make<VornWebCls>();
  std::vector<Variant> args{Variant(u"abc"), Variant(int32_t(0)), Variant(int32_t(1)), Variant(u"X")};
  EXPECT_EQ(errorOf([&] { web->call(u"MidWeb", args); }), 5);
  EXPECT_EQ(args[0].toStr(), u"abc");
  args[1] = Variant(u"abc");
  EXPECT_EQ(errorOf([&] { web->call(u"MidWeb", args); }), 13);
  EXPECT_EQ(args[0].toStr(), u"abc");
}

TEST(FormatWeb, FormatsValuesAndTheCurrentTime) {
  host::runtime().setClock(makeDate({2026, 12, 25, 9, 5, 7}));
  // "mm" is the month after the year but the minutes after "hh", so the same letters give 12 and
  // then 05.
  EXPECT_EQ(call(u"FormatWeb", {Variant(u"@NOW"), Variant(u"yyyy.mm.dd hh:mm:ss")}).result.toStr(),
            u"2026.12.25 09:05:07");
  EXPECT_EQ(call(u"FormatWeb", {Variant(u"@now"), Variant(u"yyyymmdd_hhmmss_")}).result.toStr(), u"20261225_090507_");
  EXPECT_EQ(call(u"FormatWeb", {Variant(int32_t(7)), Variant(u"00")}).result.toStr(), u"07");
  EXPECT_EQ(call(u"FormatWeb", {Variant(u"1234.5"), Variant(u"#,##0.00")}).result.toStr(), u"1,234.50");
  // Only the word for the current time is special, in upper or lower case; other text that is
  // neither number nor date passes through.
  EXPECT_EQ(call(u"FormatWeb", {Variant(u"@today"), Variant(u"yyyy")}).result.toStr(), u"@today");
  host::runtime().useSystemClock();
}

}  // namespace
}  // namespace vorn::testing
