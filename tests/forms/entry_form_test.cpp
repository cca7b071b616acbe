// CtlEntryForm, MultEnable and SetEdit on standard and incomplete entry forms.
#include "forms_fixture.h"
#include "support/error_of.h"
#include "support/fake_object.h"

namespace vorn::forms::test {
namespace {

using vorn::testing::Bag;
using vorn::testing::errorOf;

enum class Expect { Kept, On, Off };

// One row holds the call's inputs, then its effects. login is the flag on entry, false meaning a
// first call; loginAreaOpen becomes Enabled of TextTnPs(0), which the test sets apart from the
// groups.
struct EntryCase {
  const char* what;
  bool login, ena, loginAreaOpen;
  int16_t qmode;
  Expect loginGroup;
  int16_t pointer;  // -1: kept
  Expect data;      // the data group with TextData and TextSQL
  Expect nav;
};

// Differs from 0 and 11, the pointer values the rows expect to be written, so a kept pointer
// cannot be mistaken for a written one.
constexpr int16_t kInitialPointer = 5;

// Each case starts from a form whose items are all in the state opposite to
// `ena`, so that a write of `ena` and an item left alone differ.
const EntryCase kEntryCases[] = {
    {"first call opens data, navigation kept", false, true, false, 0, Expect::Kept, -1, Expect::On, Expect::Kept},
    {"first call, query mode 1 opens navigation", false, true, false, 1, Expect::Kept, -1, Expect::On, Expect::On},
    {"first call with the login area open", false, true, true, 0, Expect::Kept, -1, Expect::On, Expect::Kept},
    {"first call closing", false, false, false, 0, Expect::Kept, -1, Expect::Off, Expect::Off},
    {"open while logging in", true, true, true, 0, Expect::On, 0, Expect::Kept, Expect::Kept},
    {"open after login", true, true, false, 0, Expect::On, 0, Expect::On, Expect::Kept},
    {"open after login, query mode 1", true, true, false, 1, Expect::On, 0, Expect::On, Expect::On},
    {"close while logging in", true, false, true, 1, Expect::Off, 11, Expect::Kept, Expect::Kept},
    {"close after login", true, false, false, 0, Expect::Off, 11, Expect::Off, Expect::Off},
};

// Turns a row's entry into the Enabled value to compare with. In "close while logging in" ena is
// false, so initial is true: the login group's Off gives false and the data group's Kept gives
// true.
bool expected(Expect e, bool initial) { return e == Expect::Kept ? initial : e == Expect::On; }

// Adds nothing to FormsTest but a suite name of its own and a base for EntryFocusTest.
class EntryFormTest : public FormsTest {};

TEST_F(EntryFormTest, StateTableTypedAndLateBound) {
  for (const auto& c : kEntryCases) {
    for (bool lateBound : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (lateBound ? " (late-bound)" : " (typed)"));
      // A new form for each call style, so the late-bound run does not start from what the typed
      // run left.
      HostObject f = makeForm({});
      const bool initial = !c.ena;
      setAll(f, kLoginItems, initial);
      setAll(f, kEntryDataItems, initial);
      setAll(f, kNavItems, initial);
      // The counts match FormSpec's defaults, TextData(0..2) and TextSQL(0..1). The call gets the
      // highest indexes instead, 2 and 1.
      setElements(f, "TextData", 3, initial);
      setElements(f, "TextSQL", 2, initial);
      f["TextTnPs"](int16_t{0})["Enabled"] = Variant(c.loginAreaOpen);
      f["MousePointer"] = Variant(kInitialPointer);

      // A copy, because the call writes the flag back and the table is const.
      VBool login = c.login;
      if (lateBound) {
        std::vector<Variant> args{var(f), Variant(c.ena), Variant(c.login), Variant(int16_t{2}), Variant(int16_t{1}),
                                  Variant(c.qmode)};
        sub->call(u"CtlEntryForm", args);
        // The late-bound call returns the flag in its argument slot, so it has to be read from the
        // same vector that was passed.
        login = args[2].toVBool();
      } else {
        Variant fm = var(f);
        VBool ena = c.ena;
        int16_t max = 2, smax = 1, qmode = c.qmode;
        sub->CtlEntryForm(fm, ena, login, max, smax, qmode);
      }

      // Holds for every row: whatever the call did, the next one no longer counts as the first.
      EXPECT_TRUE(static_cast<bool>(login));
      // Comparing lists of names rather than one bool makes a failure print the controls that are
      // in the wrong state.
      EXPECT_EQ(notInState(f, kLoginItems, expected(c.loginGroup, initial)), std::vector<std::string>{});
      EXPECT_EQ(f["MousePointer"].i16(), c.pointer < 0 ? kInitialPointer : c.pointer);
      const bool data = expected(c.data, initial);
      EXPECT_EQ(notInState(f, kEntryDataItems, data), std::vector<std::string>{});
      for (int i = 0; i < 3; ++i) EXPECT_EQ(elementEnabled(f, "TextData", i), data) << "TextData(" << i << ")";
      for (int i = 0; i < 2; ++i) EXPECT_EQ(elementEnabled(f, "TextSQL", i), data) << "TextSQL(" << i << ")";
      EXPECT_EQ(notInState(f, kNavItems, expected(c.nav, initial)), std::vector<std::string>{});
      EXPECT_TRUE(elementEnabled(f, "TextTnPs", 1)) << "the password box is never touched";
    }
  }
}

// The login area closed, the form shown and ready to take the focus.
class EntryFocusTest : public EntryFormTest {
 protected:
  // The base SetUp resets the runtime, so the form is built after it. The focus starts on CmdExit,
  // which is neither a field nor the grid, so a move to either one is visible.
  void SetUp() override {
    EntryFormTest::SetUp();
    f = makeForm({});
    f["TextTnPs"](int16_t{0})["Enabled"] = Variant(false);
    f["Show"].call();
    f["CmdExit"]["SetFocus"].call();
  }
  // Opens the form with login already true and the login area closed, the combination in which the
  // call looks for an enabled field. max is the highest TextData index it is given.
  void open(int16_t max = 2) {
    Variant fm = var(f);
    VBool ena = true, login = true;
    int16_t smax = 1, qmode = 0;
    sub->CtlEntryForm(fm, ena, login, max, smax, qmode);
  }
  std::u16string focused() { return focusedName(f); }
  void disableFields(int n) { setElements(f, "TextData", n, false); }
  HostObject f;
};

// Only TextData(2), the last index within max, is enabled, so the search has to reach its end to
// find it.
TEST_F(EntryFocusTest, AnEnabledFieldKeepsTheFocusWhereItIs) {
  disableFields(3);
  f["TextData"](int16_t{2})["Enabled"] = Variant(true);
  open();
  EXPECT_EQ(focused(), u"CmdExit");
}

// The same call also enables the fields, yet the grid gets the focus. The search therefore has to
// see the fields as they were before those writes; running it afterwards would find TextData(0)
// enabled and leave the focus on CmdExit.
TEST_F(EntryFocusTest, NoEnabledFieldPutsTheFocusOnAnEnabledGrid) {
  disableFields(3);
  open();
  EXPECT_EQ(focused(), u"GridData");
}

TEST_F(EntryFocusTest, NoFieldsAndADisabledGridEditTheFirstField) {
  // max of -1: the search finds nothing at once.
  disableFields(3);
  f["GridData"]["Enabled"] = Variant(false);
  // Five characters, so that selecting the whole text shows as SelStart 0 and SelLength 5 below.
  f["TextData"](int16_t{0})["Text"] = Variant(u"12345");
  open(-1);
  EXPECT_EQ(focused(), u"TextData(0)");
  EXPECT_TRUE(elementEnabled(f, "TextData", 0));
  EXPECT_EQ(f["TextData"](int16_t{0})["SelStart"].i32(), 0);
  EXPECT_EQ(f["TextData"](int16_t{0})["SelLength"].i32(), 5);
}

TEST_F(EntryFocusTest, AFieldBeyondTheFormEndsTheSearchAsIfEnabled) {
  // TextData(3) does not exist: its test counts as true, so the grid is not
  // asked for the focus.
  disableFields(3);
  open(5);
  EXPECT_EQ(focused(), u"CmdExit");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(elementEnabled(f, "TextData", i));
  EXPECT_TRUE(elementEnabled(f, "TextSQL", 1)) << "writes after the missing elements still run";
}

// The text goes to the cell at the grid's Row and Col, here (2, 1) in the 3 by 3 grid that
// formJson describes. After the call the box is hidden and the grid disabled.
TEST_F(EntryFormTest, ClosingCommitsAPendingGridEditBeforeDisablingTheGrid) {
  HostObject f = makeForm({});
  f["GridText"]["Visible"] = Variant(true);
  f["GridText"]["Text"] = Variant(u"abc");
  f["GridData"]["Row"] = Variant(int16_t{2});
  f["GridData"]["Col"] = Variant(int16_t{1});
  Variant fm = var(f);
  VBool ena = false, login = false;
  int16_t max = 2, smax = 1, qmode = 0;
  sub->CtlEntryForm(fm, ena, login, max, smax, qmode);
  EXPECT_EQ(f["GridData"]["TextMatrix"](int16_t{2}, int16_t{1}).str(), u"abc");
  EXPECT_FALSE(f["GridText"]["Visible"].toBool());
  EXPECT_FALSE(f["GridData"]["Enabled"].toBool());

  // Opening leaves a visible edit box alone.
  f["GridText"]["Visible"] = Variant(true);
  f["GridText"]["Text"] = Variant(u"xyz");
  ena = true;
  // The closing call has set the flag to true; clearing it makes the opening call a first call
  // again.
  login = false;
  sub->CtlEntryForm(fm, ena, login, max, smax, qmode);
  // The cell still holds the earlier "abc" although the box now says "xyz", so nothing was
  // committed on opening.
  EXPECT_EQ(f["GridData"]["TextMatrix"](int16_t{2}, int16_t{1}).str(), u"abc");
  EXPECT_TRUE(f["GridText"]["Visible"].toBool());
}

TEST_F(EntryFormTest, AnUnreadableGridTextVisibleCountsAsTrue) {
  // A stand-in form whose edit box answers everything but reading Visible.
  auto grid = make<Bag>(u"Grid", u"Text");
  grid->prop(u"Text", Variant(u"old"));
  auto edit = make<Bag>(u"Edit", u"Text");
  int hides = 0;
  edit->prop(u"Text", Variant(u"abc")).prop(u"Enabled", Variant(true));
  // Visible is a method here so that reads and writes can differ: a read comes without arguments
  // and raises, a write brings the value and is counted.
  edit->method(u"Visible", [&](std::span<Variant> a) -> Variant {
    if (a.empty()) raise(err::kMemberNotFound);
    ++hides;
    return {};
  });
  auto form = make<Bag>(u"Form");
  form->prop(u"GridData", Variant(Ref<Dispatch>(grid))).prop(u"GridText", Variant(Ref<Dispatch>(edit)));
  Variant fm{Ref<Dispatch>(form)};
  VBool ena = false, login = false;
  // With -1 as the highest index there is no element to address, which suits a form without
  // TextData and TextSQL.
  int16_t max = -1, smax = -1, qmode = 0;
  sub->CtlEntryForm(fm, ena, login, max, smax, qmode);
  // The edit box's text went to the form's GridData (a bag keeps the value
  // itself), and the box was hidden.
  EXPECT_EQ(form->writes(u"GridData"), 1);
  EXPECT_EQ(form->at(u"GridData").toStr(), u"abc");
  EXPECT_EQ(hides, 1);
}

TEST_F(EntryFormTest, ANullLoginAreaIsNeitherClosedNorOpen) {
  // Null equals nothing, so no field search runs, and it tests false, so the
  // data group is written.
  auto operatorBox = make<Bag>(u"Box");
  operatorBox->prop(u"Enabled", Variant(NullValue{}));
  auto grid = make<Bag>(u"Grid");
  int focusRequests = 0;
  // Counts focus requests. Had the field search run with max -1, it would have found nothing and
  // turned to this enabled grid.
  grid->prop(u"Enabled", Variant(true)).method(u"SetFocus", [&](std::span<Variant>) {
    ++focusRequests;
    return Variant();
  });
  auto form = make<Bag>(u"Form");
  form->prop(u"TextTnPs", Variant(Ref<Dispatch>(operatorBox))).prop(u"GridData", Variant(Ref<Dispatch>(grid)));
  form->prop(u"MousePointer", Variant(int16_t{0}));
  Variant fm{Ref<Dispatch>(form)};
  VBool ena = true, login = true;
  int16_t max = -1, smax = -1, qmode = 0;
  sub->CtlEntryForm(fm, ena, login, max, smax, qmode);
  EXPECT_EQ(focusRequests, 0);
  // The single write to the grid's Enabled shows that the data group was reached, as with a closed
  // login area.
  EXPECT_EQ(grid->writes(u"Enabled"), 1);
}

// With login true the call needs TextTnPs(0) to decide about the data group. Without it the login
// items and the pointer are still written, and the data and navigation groups stay enabled.
TEST_F(EntryFormTest, AFormWithoutLoginBoxesEndsAfterItsLoginStep) {
  HostObject f = makeForm({.loginBoxes = false});
  setAll(f, kEntryDataItems, true);
  Variant fm = var(f);
  VBool ena = false, login = true;
  int16_t max = 2, smax = 1, qmode = 0;
  sub->CtlEntryForm(fm, ena, login, max, smax, qmode);
  EXPECT_EQ(notInState(f, kLoginItems, false), std::vector<std::string>{});
  EXPECT_EQ(f["MousePointer"].i16(), 11);
  EXPECT_EQ(notInState(f, kEntryDataItems, true), std::vector<std::string>{}) << "data group untouched";
  EXPECT_EQ(notInState(f, kNavItems, true), std::vector<std::string>{});

  // Only a first call reaches the data group of such a form.
  login = false;
  sub->CtlEntryForm(fm, ena, login, max, smax, qmode);
  EXPECT_EQ(notInState(f, kEntryDataItems, false), std::vector<std::string>{});
}

TEST_F(EntryFormTest, MissingItemsDoNotStopTheWritesAfterThem) {
  // The set takes the first name of each of the three lists and the last name of the data list, as
  // well as some in between, so a write that stopped at a gap would leave later items enabled.
  const std::set<std::string> gone{"CmdLogin", "GridText", "CmdRun", "ComboSQL", "IDM_RUN", "IDM_SAVESIZE", "CmdPerv"};
  HostObject f = makeForm({.omit = gone});
  Variant fm = var(f);
  VBool ena = false, login = true;
  int16_t max = 2, smax = 1, qmode = 0;
  // Closes the login area; otherwise a call with login true would leave the data group as it is
  // and the checks on it would fail.
  f["TextTnPs"](int16_t{0})["Enabled"] = Variant(false);
  sub->CtlEntryForm(fm, ena, login, max, smax, qmode);
  // Drops the omitted names before the comparison, since a control that is not on the form has no
  // Enabled to read.
  auto present = [&](const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const auto& n : names)
      if (!gone.count(n)) out.push_back(n);
    return out;
  };
  EXPECT_EQ(notInState(f, present(kLoginItems), false), std::vector<std::string>{});
  EXPECT_EQ(notInState(f, present(kEntryDataItems), false), std::vector<std::string>{});
  EXPECT_EQ(notInState(f, present(kNavItems), false), std::vector<std::string>{});
  EXPECT_FALSE(elementEnabled(f, "TextSQL", 1));
  EXPECT_EQ(f["MousePointer"].i16(), 11);
}

// Both items belong to the data group, so closing writes their Enabled. One starts checked and one
// unchecked, which would reveal a write of either value to Checked.
TEST_F(EntryFormTest, OptionChecksAreNeverChanged) {
  HostObject f = makeForm({});
  f["IDM_CHKADD"]["Checked"] = Variant(true);
  Variant fm = var(f);
  VBool ena = false, login = false;
  int16_t max = 2, smax = 1, qmode = 0;
  sub->CtlEntryForm(fm, ena, login, max, smax, qmode);
  ena = true;
  sub->CtlEntryForm(fm, ena, login, max, smax, qmode);
  EXPECT_TRUE(f["IDM_CHKADD"]["Checked"].toBool());
  EXPECT_FALSE(f["IDM_CHKMENT"]["Checked"].toBool());
}

TEST_F(EntryFormTest, NoFormObjectSkipsEverythingButTheLoginFlag) {
  // A string, a null object reference and an empty Variant. The first call sets login, so the
  // second one covers the path after login with the same value.
  for (Variant fm : {Variant(u"FrmEntry"), Variant(Ref<Dispatch>()), Variant()}) {
    VBool ena = true, login = false;
    int16_t max = 2, smax = 1, qmode = 1;
    EXPECT_EQ(errorOf([&] { sub->CtlEntryForm(fm, ena, login, max, smax, qmode); }), 0);
    EXPECT_TRUE(static_cast<bool>(login));
    EXPECT_EQ(errorOf([&] { sub->CtlEntryForm(fm, ena, login, max, smax, qmode); }), 0);
    VBool on = true;
    EXPECT_EQ(errorOf([&] { sub->MultEnable(fm, on); }), 0);
  }
}

// The form carries CmdPrev and IDM_PREV in place of the Perv names. They stay enabled while the
// four other navigation items go off, so adding the usual spelling to the component's list would
// break this test.
TEST_F(EntryFormTest, MultEnableServesOnlyTheNamesSpelledPerv) {
  const std::string prev = R"({"type":"CommandButton","name":"CmdPrev"})";
  const std::string prevMenu = R"({"type":"Menu","name":"IDM_PREV"})";
  HostObject f = makeForm({.omit = {"CmdPerv", "IDM_PERV"}, .extra = {prev, prevMenu}});
  Variant fm = var(f);
  VBool ena = false;
  sub->MultEnable(fm, ena);
  EXPECT_TRUE(f["CmdPrev"]["Enabled"].toBool());
  EXPECT_TRUE(f["IDM_PREV"]["Enabled"].toBool());
  EXPECT_EQ(notInState(f, {"CmdNext", "CmdLast", "IDM_NEXT", "IDM_LAST"}, false), std::vector<std::string>{});

  // On a complete form the whole navigation group goes off and the data group is left alone, which
  // separates MultEnable from CtlEntryForm.
  HostObject full = makeForm({});
  Variant fm2 = var(full);
  sub->MultEnable(fm2, ena);
  EXPECT_EQ(notInState(full, kNavItems, false), std::vector<std::string>{});
  EXPECT_EQ(notInState(full, kEntryDataItems, true), std::vector<std::string>{});
}

// Every navigation name is missing, so each write has no target; the call must still end without
// an error and leave the dump identical.
TEST_F(EntryFormTest, MultEnableOnAFormWithoutNavigationChangesNothing) {
  HostObject f = makeForm({.omit = {kNavItems.begin(), kNavItems.end()}});
  std::string before = host::dumpFormJson(*f.get());
  Variant fm = var(f);
  VBool ena = false;
  EXPECT_EQ(errorOf([&] { sub->MultEnable(fm, ena); }), 0);
  EXPECT_EQ(host::dumpFormJson(*f.get()), before);
}

// box refers to the element TextData(1) itself, so what SetEdit does to it can be read back
// directly.
class SetEditTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    f = makeForm({});
    f["Show"].call();
    box = f["TextData"](int16_t{1}).object();
    box["Text"] = Variant(u"あいうえお");
  }
  HostObject f, box;
};

// The five characters of the text give SelLength 5, so the selection counts characters and not
// UTF-8 bytes, of which there would be 15.
TEST_F(SetEditTest, EnablesFocusesAndSelectsAll) {
  box["Enabled"] = Variant(false);
  std::vector<Variant> args{Variant(box.ref())};
  sub->call(u"SetEdit", args);
  EXPECT_TRUE(box["Enabled"].toBool());
  // Compares object identity, so focus on another element of the TextData array would not pass.
  EXPECT_EQ(host::runtime().activeControl().get(), box.get());
  EXPECT_EQ(box["SelStart"].i32(), 0);
  EXPECT_EQ(box["SelLength"].i32(), 5);
}

// The hidden box cannot be focused, and that failure is swallowed. SelStart begins at 3 so that
// the reset to 0 is visible.
TEST_F(SetEditTest, AControlThatCannotTakeTheFocusStillGetsItsSelection) {
  box["Visible"] = Variant(false);
  box["SelStart"] = Variant(int16_t{3});
  Variant ctl(box.ref());
  EXPECT_EQ(errorOf([&] { sub->SetEdit(ctl); }), 0);
  EXPECT_EQ(box["SelStart"].i32(), 0);
  EXPECT_EQ(box["SelLength"].i32(), 5);
}

TEST_F(SetEditTest, EnabledIsNotTolerant) {
  // A control without Enabled fails the call; a Null Enabled is left alone.
  auto noEnabled = make<Bag>(u"Thing");
  noEnabled->prop(u"Text", Variant(u"x"));
  Variant a{Ref<Dispatch>(noEnabled)};
  EXPECT_EQ(errorOf([&] { sub->SetEdit(a); }), 438);

  auto nullEnabled = make<Bag>(u"Thing");
  nullEnabled->prop(u"Enabled", Variant(NullValue{})).prop(u"Text", Variant(u"abc"));
  // Both values differ from the expected 0 and 3, so a skipped selection write would show. The 3
  // is the length of "abc".
  nullEnabled->prop(u"SelStart", Variant(int32_t{2})).prop(u"SelLength", Variant(int32_t{0}));
  Variant b{Ref<Dispatch>(nullEnabled)};
  EXPECT_EQ(errorOf([&] { sub->SetEdit(b); }), 0);
  EXPECT_TRUE(nullEnabled->at(u"Enabled").isNull());
  EXPECT_EQ(nullEnabled->writes(u"Enabled"), 0);
  EXPECT_EQ(nullEnabled->at(u"SelStart").toI4(), 0);
  EXPECT_EQ(nullEnabled->at(u"SelLength").toI4(), 3);

  // The two kinds of non-object fail differently: a string gives 424, a null object reference 91.
  Variant text(u"TextData");
  EXPECT_EQ(errorOf([&] { sub->SetEdit(text); }), 424);
  Variant nothing{Ref<Dispatch>()};
  EXPECT_EQ(errorOf([&] { sub->SetEdit(nothing); }), 91);
}

}  // namespace
}  // namespace vorn::forms::test
