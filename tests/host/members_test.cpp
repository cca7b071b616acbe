// Late binding on the model: misses, default members, argument checks and
// the conversions of property writes.
#include "host_fixture.h"
#include "vorn/host/errors.h"

namespace vorn::host::test {
namespace {

// Drives the form model through member names looked up at run time and checks the value or error
// number that comes back. All tests but the first build a new form from kForm, then reach controls
// through paths such as f[name](index)[member]. A path does its work when it is read, called or
// assigned, so each failing statement sits in a lambda that errorOf runs to catch the error. The
// base fixture resets the thread's runtime around each test.
class HostMembers : public HostTest {};

// The order and indexes here are relied on below. The two TextData entries share a name and form a
// control array, ListIndex 1 selects "b", and the cell at row 1, column 1 of GridData holds "x".
constexpr std::string_view kForm = R"({
  "name": "FrmT",
  "controls": [
    {"type": "TextBox", "name": "TextData", "index": 0, "Text": "abc"},
    {"type": "TextBox", "name": "TextData", "index": 1, "Text": "def"},
    {"type": "TextBox", "name": "GridText", "Text": "typed"},
    {"type": "Label", "name": "LabelMsg", "Caption": "hello"},
    {"type": "ComboBox", "name": "ComboSQL", "list": ["a", "b"], "ListIndex": 1},
    {"type": "CommandButton", "name": "CmdLogin", "Caption": "Login"},
    {"type": "CellGrid", "name": "GridData", "Rows": 3, "Cols": 3,
     "cells": [["", "h1", "h2"], ["", "x", "y"], ["", "", ""]]},
    {"type": "Line", "name": "Line1"},
    {"type": "Menu", "name": "IDM_EXIT", "Caption": "Exit"}
  ]})";

TEST_F(HostMembers, EveryKindAnswersAMissWith438) {
  Ref<Dispatch> form = newForm(u"FrmKinds");
  for (std::u16string_view type : controlTypes()) {
    Ref<Dispatch> c = addControl(*form, type, u"C" + std::u16string(type));
    SCOPED_TRACE(u8(type));
    // A failed lookup reports through its return value and raises nothing; the error comes when a
    // get or put goes on to use the missing name.
    EXPECT_EQ(c->idOf(u"NoSuchMember"), kUnknownMember);
    EXPECT_EQ(errorOf([&] { c->get(u"NoSuchMember"); }).number(), err::kMemberNotFound);
    EXPECT_EQ(errorOf([&] { c->put(u"NoSuchMember", Variant(1)); }).number(), err::kMemberNotFound);
  }
  EXPECT_EQ(form->idOf(u"NoSuchMember"), kUnknownMember);
  EXPECT_EQ(errorOf([&] { form->get(u"NoSuchMember"); }).number(), err::kMemberNotFound);
  Ref<Dispatch> services = globalServices();
  EXPECT_EQ(errorOf([&] { services->get(u"NoSuchMember"); }).number(), err::kMemberNotFound);
  EXPECT_EQ(errorOf([&] { services->get(u"Screen").toObject()->get(u"Nope"); }).number(), err::kMemberNotFound);
}

// The layout walks tell menu items and lines apart by the members they lack.
TEST_F(HostMembers, MenuItemsAndLinesHaveNoPosition) {
  HostObject f = formFrom(kForm);
  for (const char16_t* member : {u"Left", u"Top", u"Width", u"Height", u"FontSize", u"SetFocus"}) {
    SCOPED_TRACE(u8(member));
    EXPECT_EQ(errorOf([&] { f[u"IDM_EXIT"][member].get(); }).number(), err::kMemberNotFound);
  }
  // A line takes its place from X1 and its like, so Left fails on a write just as it does on a
  // read.
  EXPECT_EQ(errorOf([&] { f[u"Line1"][u"Left"] = 100; }).number(), err::kMemberNotFound);
  f[u"Line1"][u"X1"] = 100;
  EXPECT_EQ(f[u"Line1"][u"X1"].i32(), 100);
  // The label lacks the method altogether, so the error is a missing member and not a refused
  // focus.
  EXPECT_EQ(errorOf([&] { f[u"LabelMsg"][u"SetFocus"].call(); }).number(), err::kMemberNotFound);
}

TEST_F(HostMembers, NamesMatchWithoutRegardToCase) {
  HostObject f = formFrom(kForm);
  EXPECT_EQ(f[u"cmdlogin"][u"CAPTION"].str(), u"Login");
  EXPECT_EQ(f[u"TEXTDATA"](1)[u"text"].str(), u"def");
}

TEST_F(HostMembers, DefaultMembersGiveTheValueOfEachKind) {
  HostObject f = formFrom(kForm);
  // The paths are stored unread and evaluated in the loop. Expected values follow from kForm:
  // ComboSQL gives "b" through ListIndex 1, and GridData gives "x" from its current cell (1, 1).
  struct Case {
    Path path;
    Variant expected;
  } cases[] = {
      {f[u"TextData"](0), Variant(u"abc")},  {f[u"LabelMsg"], Variant(u"hello")},
      {f[u"ComboSQL"], Variant(u"b")},       {f[u"GridData"], Variant(u"x")},
      {f[u"CmdLogin"], Variant(false)},      {f[u"IDM_EXIT"], Variant(u"Exit")},
      {f[u"Line1"], Variant(true)},
  };
  for (auto& c : cases) {
    Variant raw = c.path.get();
    EXPECT_TRUE(raw.isObject());  // a control read as a value is the control ...
    EXPECT_TRUE(raw.valueOf().sameAs(c.expected)) << raw.valueOf().debugString();  // ... whose value is its default
  }
  // Comparing a control with a string compares its default value.
  EXPECT_TRUE(f[u"TextData"](0).get() == Variant(u"abc"));
}

TEST_F(HostMembers, AssigningAControlMemberWritesItsDefaultProperty) {
  HostObject f = formFrom(kForm);
  f[u"GridData"] = f[u"GridText"];  // the edit box's text goes into the current cell (1, 1)
  EXPECT_EQ(f[u"GridData"][u"TextMatrix"](1, 1).str(), u"typed");
  f[u"TextData"](1) = u"ghi";
  EXPECT_EQ(f[u"TextData"](1)[u"Text"].str(), u"ghi");
  // The variant holds the control itself, not its text. Element 0 still has "abc", since the write
  // above went to element 1.
  f[u"LabelMsg"] = Variant(f[u"TextData"](0).get());  // an object converts through its default
  EXPECT_EQ(f[u"LabelMsg"][u"Caption"].str(), u"abc");
}

TEST_F(HostMembers, WritesThatTheMemberRefuses) {
  HostObject f = formFrom(kForm);
  EXPECT_EQ(errorOf([&] { f[u"ComboSQL"][u"ListCount"] = 3; }).number(), errors::kReadOnlyProperty);
  EXPECT_EQ(errorOf([&] { f[u"CmdLogin"][u"Name"] = u"X"; }).number(), errors::kReadOnlyProperty);
  // Style exists and can be read, but a running program may not write it. setDesignProperty is the
  // way round that, used for values that belong to the form's design.
  EXPECT_EQ(errorOf([&] { f[u"ComboSQL"][u"Style"] = 2; }).number(), errors::kSetNotAtRunTime);
  setDesignProperty(*f[u"ComboSQL"].object().get(), u"Style", Variant(2));
  EXPECT_EQ(f[u"ComboSQL"][u"Style"].i32(), 2);
  // Too many and too few arguments give the same error: SetFocus and Caption take none, while List
  // needs an index.
  EXPECT_EQ(errorOf([&] { f[u"TextData"](0)[u"SetFocus"].call({Variant(1)}); }).number(), err::kWrongArgCount);
  EXPECT_EQ(errorOf([&] { f[u"ComboSQL"][u"List"].get(); }).number(), err::kWrongArgCount);
  EXPECT_EQ(errorOf([&] { f[u"CmdLogin"][u"Caption"](1).get(); }).number(), err::kWrongArgCount);
  // Assigning to a method counts as a missing member, not as a read-only property.
  EXPECT_EQ(errorOf([&] { f[u"CmdLogin"][u"SetFocus"] = 1; }).number(), err::kMemberNotFound);
}

TEST_F(HostMembers, PropertyWritesConvertLikeTheControl) {
  HostObject f = formFrom(kForm);
  // The path is kept and reused: each assignment writes the control's property, and each read
  // fetches it again.
  auto enabled = f[u"CmdLogin"][u"Enabled"];
  // The words true and false match in either case. Other input goes by number, where nonzero is
  // true: 1.5 is true, and " -1 " is trimmed, read as -1 and so true.
  struct Flag {
    Variant in;
    bool out;
  } flags[] = {{Variant(u"False"), false}, {Variant(u"true"), true}, {Variant(int16_t{0}), false},
               {Variant(1.5), true},       {Variant(u" -1 "), true}, {Variant(vFalse), false}};
  for (auto& c : flags) {
    enabled = c.in;
    EXPECT_EQ(enabled.toBool(), c.out) << c.in.debugString();
    // The property keeps its own type, whatever type was written to it.
    EXPECT_TRUE(enabled.get().isBool());
  }
  // Text that is neither a truth word nor a number is a type mismatch, while Null has an error of
  // its own.
  EXPECT_EQ(errorOf([&] { enabled = u"yes"; }).number(), err::kTypeMismatch);
  EXPECT_EQ(errorOf([&] { enabled = Null; }).number(), err::kInvalidUseOfNull);

  auto text = f[u"TextData"](0)[u"Text"];
  text = 12.5;
  EXPECT_EQ(text.str(), u"12.5");
  text = true;
  EXPECT_EQ(text.str(), u"True");
  EXPECT_EQ(errorOf([&] { text = Null; }).number(), err::kInvalidUseOfNull);
  EXPECT_EQ(errorOf([&] { f[u"CmdLogin"][u"Left"] = u"abc"; }).number(), err::kTypeMismatch);
  f[u"CmdLogin"][u"Left"] = u"1200";
  EXPECT_EQ(f[u"CmdLogin"][u"Left"].i32(), 1200);
}

// fm.Controls(i), rs.Fields("x"): the index goes to the default member of the object the property yields.
TEST_F(HostMembers, IndexOnACollectionPropertyReachesItsItem) {
  HostObject f = formFrom(kForm);
  // The collection counts from 0 and takes each array element separately: TextData(0),
  // TextData(1), GridText, then LabelMsg at 3.
  EXPECT_EQ(f[u"Controls"](3)[u"Name"].str(), u"LabelMsg");
  EXPECT_EQ(f[u"Controls"](u"CmdLogin")[u"Caption"].str(), u"Login");
  // The name of a control array yields the whole array, so Count is 2.
  EXPECT_EQ(f[u"Controls"](u"TextData")[u"Count"].i32(), 2);
}

}  // namespace
}  // namespace vorn::host::test
