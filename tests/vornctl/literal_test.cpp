// The typed literal syntax, script word splitting and the JSON value forms,
// checked directly on vornctl's parts.
#include <gtest/gtest.h>

#include "json_output.h"
#include "literal.h"
#include "script.h"
#include "usage_error.h"
#include "vorn/automation/datetime.h"
#include "vorn/automation/safearray.h"
#include "vorn/automation/ustring.h"

namespace vorn::ctl {
namespace {

// Parses without a form loader, so a form: word throws here; the loader has a test of its own
// below.
Variant lit(std::string_view w) { return parseLiteral(w, {}); }

// Builds an expected one-dimensional array. The upper bound is lower + size - 1, so two items from
// -1 give bounds -1 to 0, and no items would give an upper bound one below the lower, which is how
// an empty array is written in these tests.
SafeArray vec(VarType t, int32_t lower, std::vector<Variant> items) {
  SafeArray a = SafeArray::vector(t, lower, lower + static_cast<int32_t>(items.size()) - 1);
  for (size_t k = 0; k < items.size(); ++k) a.set(lower + static_cast<int32_t>(k), items[k]);
  return a;
}

TEST(Literal, ValidWordsGiveTheirValues) {
  struct Case { const char* word; Variant expected; };
  // Only the first colon ends the kind, so s:a:b c keeps its second one, and s:null is text while
  // null is the Null value. arr:s: has no items, but arr:s:, has two empty strings. With bounds
  // 1..3 and one item, the other two places are filled with empty strings. A time without a day
  // falls on 1899-12-30, day zero of automation dates. bool:1 keeps the raw value 1 instead of
  // becoming vTrue.
  const Case cases[] = {
      {"s:text", Variant(u"text")},
      {"s:", Variant(u"")},
      {"s:a:b c", Variant(u"a:b c")},
      {"s:null", Variant(u"null")},
      {"plain", Variant(u"plain")},
      {"", Variant(u"")},
      {"-5", Variant(u"-5")},  // a bare word stays text, whatever it looks like
      {"日本語", Variant(u"日本語")},
      {"null", Variant(Null)},
      {"empty", Variant()},
      {"missing", Variant(Missing)},
      {"nothing", Variant(Ref<Dispatch>())},
      {"i16:-32768", Variant(int16_t{-32768})},
      {"i16:+5", Variant(int16_t{5})},
      {"i32:2147483647", Variant(int32_t{2147483647})},
      {"u8:255", Variant(uint8_t{255})},
      {"f32:1.5", Variant(1.5f)},
      {"f64:-2.5e3", Variant(-2500.0)},
      {"bool:true", Variant(vTrue)},
      {"bool:false", Variant(vFalse)},
      {"bool:1", Variant(VBool::fromRaw(1))},
      {"date:2026-12-22", Variant(makeDate({2026, 12, 22, 0, 0, 0}))},
      {"date:2026-12-22T10:20:30", Variant(makeDate({2026, 12, 22, 10, 20, 30}))},
      {"date:2024-02-29T23:59", Variant(makeDate({2024, 2, 29, 23, 59, 0}))},
      {"date:10:20:30", Variant(makeDate({1899, 12, 30, 10, 20, 30}))},
      {"arr:s:a,b,c", Variant(SafeArray::strings({u"a", u"b", u"c"}))},
      {"arr@1:s:a\\,b,c\\\\", Variant(SafeArray::strings({u"a,b", u"c\\"}, 1))},
      {"arr:s:", Variant(SafeArray::vector(VarType::String, 0, -1))},
      {"arr:s:,", Variant(SafeArray::strings({u"", u""}))},
      {"arr@1..3:s:x", Variant(SafeArray::strings({u"x", u"", u""}, 1))},
      {"arr@-1:i16:1,-2", Variant(vec(VarType::I2, -1, {Variant(int16_t{1}), Variant(int16_t{-2})}))},
      {"arr:i32:70000", Variant(vec(VarType::I4, 0, {Variant(int32_t{70000})}))},
      {"arr:bool:true,false", Variant(vec(VarType::Bool, 0, {Variant(vTrue), Variant(vFalse)}))},
      {"arr:v:i16:1,s:x,null", Variant(vec(VarType::Variant, 0, {Variant(int16_t{1}), Variant(u"x"), Variant(Null)}))},
  };
  for (const Case& c : cases) {
    Variant v = lit(c.word);
    EXPECT_TRUE(v.sameAs(c.expected)) << c.word << " gave " << v.debugString();
  }
}

// Each reason is a fragment that the message must contain, so a word refused for the wrong cause
// fails the test too.
TEST(Literal, MalformedWordsAreRefusedWithTheReason) {
  struct Case { const char* word; const char* reason; };
  // Several rows sit just past a limit: 32768 is one more than an int16 holds, 1e39 fits a double
  // but not a float, and 1e400 fits neither. Kinds are case-sensitive, so S: is unknown. Bounds
  // 1..1 have room for one item, so two do not fit. Integers with a fraction are refused, not
  // rounded.
  const Case cases[] = {
      {"i61:5", "unknown kind 'i61'"},
      {"http://host/x", "unknown kind 'http'"},
      {"S:text", "unknown kind 'S'"},
      {"i16:32768", "out of range"},
      {"i16:", "not a decimal integer"},
      {"i16:1.5", "not a decimal integer"},
      {"i32:0x10", "not a decimal integer"},
      {"u8:-1", "out of range"},
      {"f32:1e39", "out of range of f32"},
      {"f64:1e400", "out of range"},
      {"f64:nan", "not a finite number"},
      {"f64:inf", "not a finite number"},
      {"f64:", "not a number"},
      {"bool:yes", "true, false"},
      {"date:2026-02-30", "no such day"},
      {"date:2026-12-22T", "time is expected"},
      {"date:2026-12-22T25:00", "no such time"},
      {"date:2026-1-2", "YYYY-MM-DD"},
      {"date:0099-01-01", "out of range"},
      {"date:", "date is expected"},
      {"arr:x:1", "unknown array kind 'x'"},
      {"arr:s", "arr[@L[..U]]:KIND:ITEMS"},
      {"arrs:a", "arr[@L[..U]]:KIND:ITEMS"},
      {"arr@:s:a", "bounds"},
      {"arr@1..:s:a", "bounds"},
      {"arr@1..1:s:a,b", "do not fit"},
      {"arr:s:a\\q", "backslash"},
      {"arr:s:a\\", "backslash"},
      {"arr:i16:1,x", "not a decimal integer"},
      {"arr:v:arr:s:a", "arrays of arrays"},
      {"arr:v:i61:1", "unknown kind"},
      {"$name", "script mode"},
      {"form:", "path"},
  };
  for (const Case& c : cases) {
    try {
      lit(c.word);
      // ADD_FAILURE notes the row and goes on, so one accepted word does not hide the rows after
      // it. An exception other than UsageError is not caught here and fails the test.
      ADD_FAILURE() << c.word << " was accepted";
    } catch (const UsageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.word << ": " << e.what();
    }
  }
}

TEST(Literal, LongMalformedWordsAreCutInTheMessage) {
  // The word is 508 bytes long in UTF-8, so a message under 300 bytes cannot hold all of it. The
  // start must remain so that the user can recognise the word.
  std::string word = "x:" + std::string(500, 'a') + "日本";
  try {
    lit(word);
    FAIL() << "accepted";
  } catch (const UsageError& e) {
    std::string m = e.what();
    EXPECT_LT(m.size(), 300u) << m;
    EXPECT_NE(m.find("x:aaaa"), std::string::npos) << m;
  }
}

// The loader receives the path without the form: prefix, and what it returns becomes the value of
// the literal.
TEST(Literal, FormWordsGoToTheLoader) {
  std::string asked;
  Variant v = parseLiteral("form:dir/f.json", [&](const std::string& p) {
    asked = p;
    return Variant(u"form");
  });
  EXPECT_EQ(asked, "dir/f.json");
  EXPECT_EQ(v.toStr(), u"form");
  EXPECT_THROW(lit("form:f.json"), UsageError);  // no loader here
}

TEST(ScriptWords, SplitLikeAPosixShellWithoutExpansion) {
  using W = std::vector<std::string>;
  struct Case { const char* line; W words; };
  const Case cases[] = {
      {"call o M $a s:x", W{"call", "o", "M", "$a", "s:x"}},
      {"  \tlet  v =\ts:x  ", W{"let", "v", "=", "s:x"}},
      {"let v = 's:two words'", W{"let", "v", "=", "s:two words"}},
      {"let v = s:\"say \\\"hi\\\" \\\\ \\n\"", W{"let", "v", "=", "s:say \"hi\" \\ \\n"}},
      {"let v = s:a\\ b", W{"let", "v", "=", "s:a b"}},
      {"print 'arr:s:a\\,b' arr:s:c\\\\,d", W{"print", "arr:s:a\\,b", "arr:s:c\\,d"}},
      {"print '' s:#x # a comment", W{"print", "", "s:#x"}},
      {"# only a comment", W{}},
      {"", W{}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitWords(c.line), c.words) << c.line;
  // An open quote or a backslash with nothing after it must throw, rather than give a word that
  // ends early.
  for (const char* bad : {"print 'open", "print \"open", "print s:x\\"}) EXPECT_THROW(splitWords(bad), UsageError) << bad;
}

TEST(ValueJson, EveryKindNamesItsTypeAndValue) {
  struct Case { Variant v; const char* json; };
  // Each pair is a lower bound and a count, not an upper bound: {0, 2} covers 0 to 1. Setting
  // element (2, 1) therefore fills the last place, shown below as [[0,0],[0,7]].
  SafeArray grid(VarType::I2, {{1, 2}, {0, 2}});
  grid.set(std::vector<int32_t>{2, 1}, Variant(int16_t{7}));
  // A float prints in its own short form, 0.1, not widened to a double's digits. raw appears for a
  // Bool whose stored value is 1 and is left out for vTrue. A date at midnight is written without
  // a time.
  const Case cases[] = {
      {Variant(), R"({"type":"Empty"})"},
      {Variant(Null), R"({"type":"Null"})"},
      {Variant(Missing), R"({"type":"Missing"})"},
      {Variant(int16_t{5}), R"({"type":"I2","value":5})"},
      {Variant(int32_t{-7}), R"({"type":"I4","value":-7})"},
      {Variant(0.1f), R"({"type":"R4","value":0.1})"},
      {Variant(2.5), R"({"type":"R8","value":2.5})"},
      {Variant(vTrue), R"({"type":"Bool","value":true})"},
      {Variant(VBool::fromRaw(1)), R"({"type":"Bool","value":true,"raw":1})"},
      {Variant(u"日本"), R"({"type":"String","value":"日本"})"},
      {Variant(makeDate({2026, 12, 22, 0, 0, 0})), R"({"type":"Date","value":"2026-12-22"})"},
      {Variant(makeDate({2026, 12, 22, 10, 20, 30})), R"({"type":"Date","value":"2026-12-22T10:20:30"})"},
      {Variant(Ref<Dispatch>()), R"({"type":"Object","value":null})"},
      {Variant(SafeArray::strings({u"a"}, 1)),
       R"({"type":"Array","elem":"String","bounds":[{"lower":1,"upper":1}],"items":["a"]})"},
      {Variant(vec(VarType::Variant, 0, {Variant(int16_t{1}), Variant(Null)})),
       R"({"type":"Array","elem":"Variant","bounds":[{"lower":0,"upper":1}],"items":[{"type":"I2","value":1},{"type":"Null"}]})"},
      {Variant(grid),
       R"({"type":"Array","elem":"I2","bounds":[{"lower":1,"upper":2},{"lower":0,"upper":1}],"items":[[0,0],[0,7]]})"},
  };
  // Compares the text itself and not parsed JSON, so the order of keys is checked as well.
  for (const Case& c : cases) EXPECT_EQ(jsonLine(valueJson(c.v)), c.json) << c.v.debugString();
}

// The whole name must match, in any case: PW counts, but passage does not although it begins with
// pass.
TEST(ValueJson, PasswordParametersAreRecognised) {
  for (const char16_t* n : {u"pw", u"PW", u"pass", u"Password", u"passwd", u"pwd"}) EXPECT_TRUE(isSecretParam(n));
  for (const char16_t* n : {u"id", u"para", u"passage", u"mailto"}) EXPECT_FALSE(isSecretParam(n));
}

}  // namespace
}  // namespace vorn::ctl
