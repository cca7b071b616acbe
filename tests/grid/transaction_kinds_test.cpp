// The transaction-kind list: the string array, the list control, selecting
// an entry by its code, and what refusing arrays and controls do.
#include <gtest/gtest.h>

#include "host/host_fixture.h"
#include "support/error_of.h"
#include "support/fake_object.h"
#include "vorn/automation/tolerant.h"
#include "vorn/gym/vorngym.h"

namespace vorn::grid::test {
namespace {

using host::test::formFrom;
using host::test::u8;
using vorn::testing::Bag;
using vorn::testing::errorOf;

class TransactionKinds : public host::test::HostTest {
 protected:
  Ref<VornGymCls> gym = make<VornGymCls>();
};

TEST_F(TransactionKinds, SetTrkbWritesIndexesZeroAndOneOrAnswersMinusOne) {
  SafeArray a = SafeArray::vector(VarType::String, 0, 19);
  for (int32_t i = 0; i < 20; ++i) a.set(i, Variant(u"keep"));
  EXPECT_EQ(gym->SetTrkb(a), 1);
  EXPECT_EQ(a.str(0), u"00 受注");
  EXPECT_EQ(a.str(1), u"05 取消");
  for (int32_t i = 2; i < 20; ++i) EXPECT_EQ(a.str(i), u"keep");

  struct Case {
    const char* what;
    SafeArray array;
  } refused[] = {
      {"never dimensioned", SafeArray(VarType::String, {})},
      {"bounds 1 to 5", SafeArray::vector(VarType::String, 1, 5)},
      {"only index 0", SafeArray::vector(VarType::String, 0, 0)},
      {"two dimensions", SafeArray(VarType::String, {{0, 2}, {0, 2}})},
  };
  for (Case& c : refused) {
    SCOPED_TRACE(c.what);
    LastError() = {5, u"earlier"};
    EXPECT_EQ(gym->SetTrkb(c.array), -1);
    EXPECT_FALSE(LastError());  // the region's close clears it
  }
  EXPECT_EQ(refused[2].array.str(0), u"00 受注");  // what fits is written

  // Late bound: the caller's array receives the entries.
  std::vector<Variant> args{Variant(SafeArray::vector(VarType::String, 0, 19))};
  Variant r = gym->call(u"SetTrkb", args);
  EXPECT_EQ(r.type(), VarType::I2);
  EXPECT_EQ(r.toI4(), 1);
  EXPECT_EQ(args[0].array().str(1), u"05 取消");
}

TEST_F(TransactionKinds, SetTrkbCtlAddsTheEntriesAndDspTrkbSelectsByCode) {
  HostObject f = formFrom(R"({"version": 1, "name": "FrmK", "controls": [
    {"type": "ComboBox", "name": "ComboTrkb", "Style": 2},
    {"type": "ListBox", "name": "ListTrkb"}]})");
  for (const char* name : {"ComboTrkb", "ListTrkb"}) {
    SCOPED_TRACE(name);
    Variant ctl = f[name].get();
    gym->SetTrkbCtl(ctl);
    ASSERT_EQ(f[name]["ListCount"].i32(), 2);
    EXPECT_EQ(f[name]["List"](0).str(), u"00 受注");
    EXPECT_EQ(f[name]["List"](1).str(), u"05 取消");

    struct Case {
      std::u16string code;
      int32_t index;
    } cases[] = {{u"05", 1}, {u"00", 0}, {u"99", -1}, {u"0", -1}, {u"05 取消", -1}, {u"", -1}};
    for (const Case& c : cases) {
      SCOPED_TRACE(u8(c.code));
      f[name]["ListIndex"] = Variant(int16_t{1});
      std::u16string code = c.code;
      gym->DspTrkb(ctl, code);
      EXPECT_EQ(f[name]["ListIndex"].i32(), c.index);
    }
  }
  // Twice: the entries appear twice, nothing is removed first.
  Variant list = f["ListTrkb"].get();
  gym->SetTrkbCtl(list);
  EXPECT_EQ(f["ListTrkb"]["ListCount"].i32(), 4);
  EXPECT_EQ(f["ListTrkb"]["List"](3).str(), u"05 取消");
}

TEST_F(TransactionKinds, RefusingControlsNeverFailTheCall) {
  // A control that refuses the first item still gets the second.
  std::vector<std::u16string> added;
  auto picky = make<Bag>(u"Picky");
  picky->method(u"AddItem", [&](std::span<Variant> a) -> Variant {
    if (a[0].toStr().starts_with(u"00")) raise(err::kInvalidProcedureCall);
    added.push_back(a[0].toStr());
    return {};
  });
  Variant ctl{Ref<Dispatch>(picky)};
  EXPECT_EQ(errorOf([&] { gym->SetTrkbCtl(ctl); }), 0);
  EXPECT_EQ(added, (std::vector<std::u16string>{u"05 取消"}));

  // No ListCount and no List: the body runs once for index 0, the match
  // test counts as true and ListIndex is set to 0.
  auto bare = make<Bag>(u"Bare");
  bare->prop(u"ListIndex", Variant(int16_t{3}));
  Variant b{Ref<Dispatch>(bare)};
  std::u16string code = u"05";
  EXPECT_EQ(errorOf([&] { gym->DspTrkb(b, code); }), 0);
  EXPECT_EQ(bare->at(u"ListIndex").toI4(), 0);
  EXPECT_EQ(bare->writes(u"ListIndex"), 2);  // -1 first, then 0

  // A control without ListIndex is left as it was; no object at all is fine too.
  auto noIndex = make<Bag>(u"NoIndex");
  noIndex->prop(u"ListCount", Variant(int16_t{1})).prop(u"List", Variant(u"05 取消"));
  Variant n{Ref<Dispatch>(noIndex)}, none, text(u"ctl");
  for (Variant* v : std::initializer_list<Variant*>{&n, &none, &text}) {
    EXPECT_EQ(errorOf([&] { gym->DspTrkb(*v, code); }), 0);
    EXPECT_EQ(errorOf([&] { gym->SetTrkbCtl(*v); }), 0);
  }
  EXPECT_EQ(noIndex->reads(u"List"), 1);
}

}  // namespace
}  // namespace vorn::grid::test
