/*
 * Checks arrays with caller-chosen bounds: reading and writing by absolute index, conversion to
 * the element kind, resizing with and without preserve, and raw byte access. Bad indexes, values
 * that don't fit and forbidden resizes must raise their own error numbers. Most tests use one
 * dimension; one covers a two-dimensional grid.
 */
#include <gtest/gtest.h>

#include "support/error_of.h"

#include "vorn/automation/safearray.h"

namespace vorn {
namespace {

using testing::errorOf;

TEST(SafeArray, AbsoluteIndexesAndBounds) {
  SafeArray a = SafeArray::vector(VarType::String, 1, 3);
  EXPECT_EQ(a.lbound(), 1);
  EXPECT_EQ(a.ubound(), 3);
  a.set(3, Variant(u"last"));
  EXPECT_EQ(a.str(3), u"last");
  EXPECT_EQ(a.str(1), u"");
  EXPECT_EQ(errorOf([&] { a.get(0); }), err::kSubscriptOutOfRange);
  EXPECT_EQ(errorOf([&] { a.set(4, Variant(u"x")); }), err::kSubscriptOutOfRange);
  // Asks for the second dimension of a one-dimensional array, which counts as a bad subscript.
  EXPECT_EQ(errorOf([&] { a.ubound(2); }), err::kSubscriptOutOfRange);
  SafeArray empty = SafeArray::vector(VarType::I2, 0, -1);
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_EQ(errorOf([&] { empty.get(0); }), err::kSubscriptOutOfRange);
}

TEST(SafeArray, ElementsConvertToTheElementKind) {
  SafeArray a = SafeArray::vector(VarType::I2, 0, 1);
  // The text is parsed and then rounded; the half goes to the even neighbour, 2, not up to 3.
  a.set(0, Variant(u"2.5"));
  EXPECT_TRUE(a.get(0).sameAs(Variant(int16_t{2})));
  EXPECT_EQ(errorOf([&] { a.set(1, Variant(40000)); }), err::kOverflow);
  EXPECT_EQ(errorOf([&] { a.set(1, Variant(u"x")); }), err::kTypeMismatch);
  SafeArray s = SafeArray::vector(VarType::String, 0, 0);
  s.set(0, Variant(1.5));
  EXPECT_TRUE(s.get(0).sameAs(Variant(u"1.5")));
}

TEST(SafeArray, RedimPreserveKeepsCommonElements) {
  SafeArray a = SafeArray::strings({u"a", u"b", u"c"});
  a.redim(0, 4, true);
  EXPECT_EQ(a.ubound(), 4);
  EXPECT_EQ(a.str(2), u"c");
  EXPECT_EQ(a.str(4), u"");
  a.redim(0, 1, true);
  EXPECT_EQ(a.str(1), u"b");
  EXPECT_EQ(errorOf([&] { a.redim(1, 3, true); }), err::kSubscriptOutOfRange);  // lower bound fixed
  a.redim(5, 6, false);
  EXPECT_EQ(a.lbound(), 5);
  EXPECT_EQ(a.str(5), u"");
}

TEST(SafeArray, TwoDimensionsAndPreserveOfTheLast) {
  // Each pair is a lower bound and an element count, unlike the lower and upper bounds vector()
  // takes: {0, 2} covers 0 to 1 and {1, 3} covers 1 to 3.
  SafeArray g(VarType::Variant, {{0, 2}, {1, 3}});
  const int32_t at[] = {1, 3};
  g.set(at, Variant(7));
  EXPECT_TRUE(g.get(at).sameAs(Variant(7)));
  g.redim({{0, 2}, {1, 5}}, true);
  EXPECT_TRUE(g.get(at).sameAs(Variant(7)));
  // With preserve only the last dimension may change; here the first would grow from 2 to 3
  // elements.
  EXPECT_EQ(errorOf([&] { g.redim({{0, 3}, {1, 5}}, true); }), err::kSubscriptOutOfRange);
  // The first index, 2, is past that dimension's upper bound of 1.
  const int32_t bad[] = {2, 1};
  EXPECT_EQ(errorOf([&] { g.get(bad); }), err::kSubscriptOutOfRange);
}

TEST(SafeArray, BytesStayContiguousAndTravelByReference) {
  Variant v(SafeArray::bytes({1, 2, 3}));
  SafeArray& ref = v.array();  // the caller's array itself
  ref.byteData()[0] = 9;
  // Replaces the contents and the size together, so the Variant's own array now has four elements.
  ref.assignBytes({9, 2, 3, 4});
  EXPECT_EQ(v.array().size(), 4u);
  EXPECT_EQ(v.array().ubound(), 3);
  EXPECT_TRUE(v.array().get(3).sameAs(Variant(uint8_t{4})));
  EXPECT_EQ(errorOf([&] { v.array().set(0, Variant(256)); }), err::kOverflow);
  EXPECT_EQ(errorOf([] { SafeArray::strings({u"a"}).byteData(); }), err::kTypeMismatch);
}

}  // namespace
}  // namespace vorn
