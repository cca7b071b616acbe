/*
 * Checks how a dynamically typed value converts to booleans, integers, text and dates, how two
 * such values compare, and what copying or moving does to the strings, arrays and objects they
 * hold. Refused conversions run inside a lambda handed to errorOf, whose result is compared with
 * the expected error number. Wider rule sets sit in local case tables that are looped over with a
 * label naming the row. The copy tests also count references on a fake object, so the variables
 * alive at the moment of a check matter to the result.
 */
#include <gtest/gtest.h>

#include "support/error_of.h"

#include "support/fake_object.h"
#include "vorn/automation/datetime.h"
#include "vorn/automation/safearray.h"
#include "vorn/automation/variant.h"

namespace vorn {
namespace {

using testing::errorOf;

// Null and Empty count as false here instead of failing. Text is read as the word true or false,
// ignoring case and outer blanks, or else as a number; text that is neither is a type mismatch.
TEST(VariantConvert, BooleanRules) {
  EXPECT_FALSE(Variant(Null).toBool());
  EXPECT_FALSE(Variant().toBool());
  EXPECT_TRUE(Variant(int16_t{2}).toBool());
  EXPECT_FALSE(Variant(0.0).toBool());
  EXPECT_TRUE(Variant(u"true").toBool());
  EXPECT_FALSE(Variant(u" False ").toBool());
  EXPECT_TRUE(Variant(u"-1").toBool());
  EXPECT_FALSE(Variant(u"0").toBool());
  EXPECT_EQ(errorOf([] { Variant(u"maybe").toBool(); }), err::kTypeMismatch);
  EXPECT_EQ(errorOf([] { Variant(SafeArray::strings({u"a"})).toBool(); }), err::kTypeMismatch);
  EXPECT_EQ(Variant(true).toVBool().raw, -1);
  EXPECT_EQ(Variant(VBool::fromRaw(1)).toVBool().raw, 1);  // a non-zero raw stays as given
}

// Halves go to the even neighbour, and the range applies to the rounded value: -32768.5 becomes
// -32768 and fits, while 32767.5 becomes 32768 and overflows. i2 is compared only where err2 is 0.
TEST(VariantConvert, IntegersRoundHalvesToEvenAndOverflow) {
  struct Case { double in; int32_t i2; int err2; };
  const Case cases[] = {
      {2.5, 2, 0}, {3.5, 4, 0}, {-2.5, -2, 0}, {-3.5, -4, 0}, {0.5, 0, 0}, {1.4999, 1, 0},
      {32767.4, 32767, 0}, {32767.5, 0, err::kOverflow}, {-32768.5, -32768, 0}, {-32769, 0, err::kOverflow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    if (c.err2) EXPECT_EQ(errorOf([&] { Variant(c.in).toI2(); }), c.err2);
    else EXPECT_EQ(Variant(c.in).toI2(), c.i2);
  }
  EXPECT_EQ(Variant(u" 12 ").toI2(), 12);
  EXPECT_EQ(Variant(u"2.5").toI4(), 2);
  EXPECT_EQ(Variant(u"1,000").toI4(), 1000);
  // Four hexadecimal digits can fill a 16-bit pattern, so FFFF is -1; 10000 no longer fits one and
  // reads as 65536.
  EXPECT_EQ(Variant(u"&HFFFF").toI2(), -1);
  EXPECT_EQ(Variant(u"&H10000").toI4(), 65536);
  EXPECT_EQ(Variant(true).toI2(), -1);
  EXPECT_EQ(Variant().toI4(), 0);
  EXPECT_EQ(errorOf([] { Variant(2147483647.5).toI4(); }), err::kOverflow);
  EXPECT_EQ(errorOf([] { Variant(u"12a").toI2(); }), err::kTypeMismatch);
  EXPECT_EQ(errorOf([] { Variant(u"").toI2(); }), err::kTypeMismatch);
  EXPECT_EQ(errorOf([] { Variant(Null).toI2(); }), err::kInvalidUseOfNull);
  EXPECT_EQ(errorOf([] { Variant(1e39).toR4(); }), err::kOverflow);
}

// Numbers print with at most 15 significant digits; 1E+15 and 1E-05 take an exponent where
// 123456789012345 and 0.0001 do not. A float uses its own shorter precision: widened to double
// first, 0.1f would print as 0.100000001490116. Negative zero loses its sign.
TEST(VariantConvert, GeneralFormatText) {
  struct Case { Variant in; const char16_t* text; };
  const Case cases[] = {
      {Variant(1.5), u"1.5"}, {Variant(1e15), u"1E+15"}, {Variant(123456789012345.0), u"123456789012345"},
      {Variant(0.00001), u"1E-05"}, {Variant(0.0001), u"0.0001"}, {Variant(-0.001), u"-0.001"},
      {Variant(0.1f), u"0.1"}, {Variant(1.0 / 3), u"0.333333333333333"}, {Variant(-0.0), u"0"},
      {Variant(int16_t{-7}), u"-7"}, {Variant(int32_t{100000}), u"100000"}, {Variant(true), u"True"},
      {Variant(false), u"False"}, {Variant(), u""}, {Variant(uint8_t{255}), u"255"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.in.toStr(), c.text) << c.in.debugString();
  EXPECT_EQ(errorOf([] { Variant(Null).toStr(); }), err::kInvalidUseOfNull);
}

TEST(VariantConvert, Dates) {
  Date d = makeDate({2026, 12, 22, 17, 5, 9});
  EXPECT_EQ(Variant(d).toStr(), u"2026/12/22 17:05:09");
  EXPECT_EQ(Variant(makeDate({2026, 1, 2})).toStr(), u"2026/01/02");
  EXPECT_EQ(Variant(Date{0.5}).toStr(), u"12:00:00");
  // The whole part of a negative serial counts days back from 1899/12/30, but the fraction still
  // runs forward from midnight: -1.25 is one day back, 12/29, plus a quarter of a day, 06:00.
  EXPECT_EQ(splitDate(Date{-1.25}).day, 29);
  EXPECT_EQ(splitDate(Date{-1.25}).hour, 6);
  EXPECT_EQ(makeDate({1899, 12, 29, 6, 0, 0}).serial, -1.25);
  EXPECT_EQ(DateParts({2026, 12, 22}).weekday(), 3);  // a Tuesday
  EXPECT_DOUBLE_EQ(Variant(u"2026/12/22 17:05:09").toDate().serial, d.serial);
  EXPECT_DOUBLE_EQ(Variant(u"2026-12-22").toDate().serial, makeDate({2026, 12, 22}).serial);
  EXPECT_EQ(errorOf([] { Variant(u"2026/02/30").toDate(); }), err::kTypeMismatch);
  EXPECT_EQ(errorOf([] { makeDate({2026, 13, 1}); }), err::kInvalidProcedureCall);
}

// != is not the negation of ==: with a Null operand both are false, so a failed test of one says
// nothing about the other. compare reports such a pair as having no order.
TEST(VariantCompare, NullMakesEqualityFalseBothWays) {
  EXPECT_FALSE(Variant(Null) == Variant(Null));
  EXPECT_FALSE(Variant(Null) != Variant(Null));
  EXPECT_FALSE(Variant(Null) == Variant(u"x"));
  EXPECT_FALSE(Variant(Null) != Variant(u"x"));
  EXPECT_FALSE(Variant(Null) == Variant(false));
  EXPECT_FALSE(Variant(Null) != Variant(false));
  EXPECT_FALSE(compare(Variant(Null), Variant(1)).has_value());
}

// Two texts compare unit by unit, so 10 sorts before 6 because the character 1 is less than 6. A
// number against text reads the text as a number, and text that is not one is unequal, not an
// error.
TEST(VariantCompare, StringsByCodeUnitNumbersByValue) {
  EXPECT_TRUE(Variant(u"abc") == Variant(u"abc"));
  EXPECT_TRUE(Variant(u"abc") != Variant(u"ABC"));
  EXPECT_EQ(*compare(Variant(u"10"), Variant(u"6")), -1);  // text compares as text
  EXPECT_EQ(*compare(Variant(u"Ｚ"), Variant(u"z")), 1);
  EXPECT_TRUE(Variant(int16_t{1}) == Variant(1.0));
  EXPECT_TRUE(Variant(true) == Variant(int32_t{-1}));
  EXPECT_TRUE(Variant(false) == Variant());
  EXPECT_TRUE(Variant(u"") == Variant());
  EXPECT_TRUE(Variant(int16_t{5}) == Variant(u" 5"));  // numeric text against a number
  EXPECT_TRUE(Variant(int16_t{5}) != Variant(u"five"));
}

TEST(VariantCompare, ObjectComparesByDefaultValue) {
  Ref<testing::Bag> box = make<testing::Bag>(u"TextBox", u"Text");
  box->prop(u"Text", Variant(u"abc"));
  EXPECT_TRUE(Variant(box) == Variant(u"abc"));
  EXPECT_EQ(Variant(box).toStr(), u"abc");
  Ref<testing::Bag> noDefault = make<testing::Bag>(u"Line");
  try {
    (void)(Variant(noDefault) == Variant(u"abc"));
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), err::kMemberNotFound);
  }
}

TEST(VariantCopy, ArraysAreValuesObjectsAreShared) {
  Variant a(SafeArray::strings({u"x", u"y"}));
  Variant b = a;
  b.array().set(0, Variant(u"changed"));
  EXPECT_EQ(a.array().str(0), u"x");
  Ref<testing::Bag> obj = make<testing::Bag>();
  Variant o1(obj);
  Variant o2 = o1;
  EXPECT_EQ(o1.objectIf(), o2.objectIf());
  // One reference each for obj, o1 and o2.
  EXPECT_EQ(obj->refCount(), 3);
  EXPECT_EQ(a.type(), static_cast<VarType>(0x2000 | 8));
}

// Every kind copied, moved, copy-assigned and move-assigned over every
// kind: the value arrives whole, the source keeps its value when copied,
// and no object reference is lost or kept (the address sanitizer sees the
// strings and arrays).
TEST(VariantCopy, EveryKindOverEveryKind) {
  Ref<testing::Bag> obj = make<testing::Bag>();
  // Builds a fresh set per call, with short and long text to cover strings held inline and on the
  // heap. The sets share obj, so a reference lost or kept by an assignment shows in the final
  // count.
  auto kinds = [&] {
    return std::vector<Variant>{Variant(), Variant(Null), Variant(Missing), Variant(int16_t{-7}),
                                Variant(int32_t{123456}), Variant(uint8_t{200}), Variant(1.5f), Variant(-2.25),
                                Variant(Date{45000.5}), Variant(vTrue), Variant(u"short"),
                                Variant(u"a string longer than any inline buffer"), Variant(obj),
                                Variant(SafeArray::strings({u"x", u"a longer element of the array"}))};
  };
  const std::vector<Variant> want = kinds();
  for (size_t from = 0; from < want.size(); ++from) {
    for (size_t to = 0; to < want.size(); ++to) {
      SCOPED_TRACE(want[from].debugString() + " over " + want[to].debugString());
      // Rebuilt for each pair, because the move below empties v[from] for the owning kinds.
      std::vector<Variant> v = kinds();
      Variant copied = v[to];
      copied = v[from];
      EXPECT_TRUE(copied.sameAs(want[from]));
      EXPECT_TRUE(v[from].sameAs(want[from]));
      Variant moved = v[to];
      moved = std::move(v[from]);
      EXPECT_TRUE(moved.sameAs(want[from]));
      // A move takes the storage or reference of these kinds and leaves Empty; plain values are
      // copied and stay.
      const bool owning = want[from].isString() || want[from].isObject() || want[from].isArray();
      EXPECT_TRUE(owning ? v[from].isEmpty() : v[from].sameAs(want[from]));  // what a move leaves
      Variant constructed(std::move(moved));
      EXPECT_TRUE(constructed.sameAs(want[from]));
      EXPECT_TRUE(owning ? moved.isEmpty() : moved.sameAs(want[from]));
    }
  }
  EXPECT_EQ(obj->refCount(), 2);  // `obj` and `want`
}

// A Variant assigned a value held only by the object it holds takes the
// value before it lets go of the object.
TEST(VariantCopy, AssignedWhatItHoldsItself) {
  Ref<testing::Bag> bag = make<testing::Bag>();
  bag->prop(u"Inner", Variant(u"held by the bag alone, on the heap"));
  Variant c(bag);
  // c now holds the last reference to the bag, so releasing it during the assignment destroys
  // Inner, the very source being moved from.
  bag.reset();
  c = std::move(static_cast<testing::Bag*>(c.objectIf())->at(u"Inner"));
  EXPECT_TRUE(c.sameAs(Variant(u"held by the bag alone, on the heap")));
  const Variant& same = c;
  c = same;
  EXPECT_TRUE(c.sameAs(Variant(u"held by the bag alone, on the heap")));
}

TEST(VariantNumberText, ParseTable) {
  struct Case { const char16_t* in; std::optional<double> out; };
  // D works as an exponent letter, so 1D2 is 100, and &O is octal, so 17 is 8 + 7 = 15. A comma
  // may group digits but not come first.
  const Case cases[] = {
      {u"12", 12}, {u" -1.5e3 ", -1500}, {u"+.5", 0.5}, {u"1,234.5", 1234.5}, {u"1D2", 100},
      {u"", std::nullopt}, {u".", std::nullopt}, {u"1e", std::nullopt}, {u",1", std::nullopt},
      {u"1 2", std::nullopt}, {u"&O17", 15}, {u"&H", std::nullopt}, {u"1e999", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.in));
    EXPECT_EQ(parseNumberText(c.in), c.out);
  }
}

}  // namespace
}  // namespace vorn
