#include <gtest/gtest.h>

#include "support/fake_object.h"
#include "vorn/automation/host.h"

namespace vorn {
namespace {

using testing::Bag;

struct FormFixture : ::testing::Test {
  Ref<Bag> form = make<Bag>(u"Form");
  Ref<Bag> text = make<Bag>(u"TextBox", u"Text");
  Ref<Bag> grid = make<Bag>(u"Grid", u"Text");
  Ref<Bag> edit = make<Bag>(u"TextBox", u"Text");
  void SetUp() override {
    text->prop(u"Text", Variant(u" abc ")).prop(u"Enabled", Variant(true));
    grid->prop(u"Text", Variant(u"old"));
    edit->prop(u"Text", Variant(u"typed"));
    form->prop(u"TextSQL", Variant(text)).prop(u"GridData", Variant(grid)).prop(u"GridText", Variant(edit));
    form->prop(u"Caption", Variant(u"entry"));
  }
  Variant fm() { return Variant(form); }
};

TEST_F(FormFixture, PathsReadAndWriteLikeTheirMemberNames) {
  HostObject f = ObjectOf(fm());
  EXPECT_EQ(f["textsql"]["TEXT"].str(), u" abc ");  // names match without regard to case
  f["TextSQL"]["Text"] = Variant(u"abc");
  EXPECT_EQ(text->at(u"Text").toStr(), u"abc");
  EXPECT_TRUE(f["TextSQL"] == Variant(u"abc"));  // a control used as a value is its default
  EXPECT_EQ(f["Caption"].str(), u"entry");
}

TEST_F(FormFixture, DefaultMemberToDefaultMember) {
  HostObject f = ObjectOf(fm());
  SetDefault(f["GridData"].object(), f["GridText"].value());
  EXPECT_EQ(grid->at(u"Text").toStr(), u"typed");
}

TEST_F(FormFixture, EveryUseResolvesTheStepsAfresh) {
  HostObject f = ObjectOf(fm());
  Path p = f["TextSQL"]["Text"];
  EXPECT_EQ(p.str(), u" abc ");
  Ref<Bag> other = make<Bag>(u"TextBox", u"Text");
  other->prop(u"Text", Variant(u"replacement"));
  form->at(u"TextSQL") = Variant(other);  // the control is swapped between two uses
  EXPECT_EQ(p.str(), u"replacement");
  EXPECT_EQ(form->reads(u"TextSQL"), 2);
}

TEST_F(FormFixture, MissesAndNonObjectsFailWithTheirNumbers) {
  HostObject f = ObjectOf(fm());
  try {
    f["CmdLogin"]["Enabled"].get();
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), err::kMemberNotFound);
    EXPECT_NE(e.description().find(u"CmdLogin"), std::u16string::npos);
  }
  try {
    f["Caption"]["Length"].get();  // a middle step that yields no object
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), err::kObjectRequired);
  }
  EXPECT_THROW(ObjectOf(Variant(u"not an object")), AutomationError);
  try {
    ObjectOf(Variant(Ref<Dispatch>()));
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), err::kNoObject);
  }
}

TEST_F(FormFixture, IndexArgumentsAndCallsReachTheMember) {
  Ref<Bag> list = make<Bag>(u"ComboBox", u"Text");
  std::vector<std::u16string> items{u"zero", u"one"};
  list->method(u"List", [&](std::span<Variant> a) { return Variant(items.at(static_cast<size_t>(a[0].toI2()))); });
  int focused = 0;
  list->method(u"SetFocus", [&](std::span<Variant> a) { focused += 1 + static_cast<int>(a.size()); return Variant(); });
  form->prop(u"ComboSQL", Variant(list));
  HostObject f = ObjectOf(fm());
  int16_t i = 1;
  EXPECT_EQ(f["ComboSQL"]["List"](i).str(), u"one");
  f["ComboSQL"].object()["SetFocus"].call();
  f["ComboSQL"]["SetFocus"].call({Variant(1)});
  EXPECT_EQ(focused, 3);
}

TEST_F(FormFixture, DeepPathsLongNamesAndADroppedStepObject) {
  // Six steps (more than are held in place) and ASCII names longer than the
  // stack buffer they are widened into.
  const std::u16string longName(70, u'q');
  Ref<Bag> leaf = make<Bag>(u"Leaf");
  leaf->prop(longName, Variant(u"deep"));
  Ref<Bag> node = leaf;
  for (const char16_t* n : {u"E", u"D", u"C", u"B"}) {
    Ref<Bag> up = make<Bag>(u"Node");
    up->prop(n, Variant(node));
    node = up;
  }
  form->prop(u"A", Variant(node));
  HostObject f = ObjectOf(fm());
  const std::string longAscii(70, 'Q');
  EXPECT_EQ(f["A"]["B"]["C"]["D"]["E"][longAscii.c_str()].str(), u"deep");
  f["a"][u"b"]["c"]["d"]["e"][longAscii.c_str()] = Variant(u"set");
  EXPECT_EQ(leaf->at(longName).toStr(), u"set");
  try {
    f["A"]["B"][std::string(80, 'z').c_str()].get();
    FAIL();
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), err::kMemberNotFound);
    EXPECT_NE(e.description().find(std::u16string(80, u'z')), std::u16string::npos);
  }
  // The object a middle step yields stays alive for the last step even when
  // nothing else holds it any more.
  Ref<Bag> lonely = make<Bag>(u"Lonely");
  Bag* raw = lonely.get();
  Bag* owner = form.get();
  raw->method(u"Drop", [owner, raw](std::span<Variant>) {
    owner->at(u"Lonely") = Variant();
    return Variant(raw->refCount());
  });
  form->prop(u"Lonely", Variant(lonely));
  lonely.reset();
  EXPECT_EQ(f["Lonely"]["Drop"].call().toI4(), 1);  // held by the path alone
}

TEST_F(FormFixture, APathBorrowsANamedRootAndHoldsATemporaryOne) {
  Bag* raw = form.get();
  form->method(u"Count", [raw](std::span<Variant>) { return Variant(raw->refCount()); });
  HostObject f = ObjectOf(fm());
  const int32_t borrowed = f["Count"].call().toI4();  // f keeps the form alive: no count taken
  Path p = ObjectOf(fm())["Count"];  // the temporary's reference moves into the path
  EXPECT_EQ(p.call().toI4(), borrowed + 1);
  // A path on a temporary is the only holder of its root and still works.
  Ref<Bag> alone = make<Bag>(u"Alone");
  alone->prop(u"Caption", Variant(u"kept"));
  Path q = ObjectOf(Variant(alone))["Caption"];
  alone.reset();
  EXPECT_EQ(q.str(), u"kept");
}

}  // namespace
}  // namespace vorn
