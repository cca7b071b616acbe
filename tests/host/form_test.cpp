// Forms: the control collection, control arrays, focus, window geometry,
// showing, loading and unloading.
#include "host_fixture.h"
#include "vorn/host/errors.h"

namespace vorn::host::test {
namespace {

// Checks a form as the owner of its controls and as a window. Controls are found by position, by
// name or by array index, and names must not clash. Showing a form makes focus possible, and focus
// changes queue events that run when the runtime handles pending events. Window state decides
// whether the size can be written, and unloading returns the form to its description. The runtime
// and the global services hold the state shared between forms, such as the screen, the loaded
// forms and the record of shows.
class HostForm : public HostTest {};

// TextSQL is declared with index 3 before index 1 and has no index 2, so the tests can tell
// declaration order from index order and meet a gap in an array.
constexpr std::string_view kForm = R"({
  "name": "FrmT", "Caption": "Test form", "Left": 600, "Top": 300, "Width": 6000, "Height": 4000,
  "controls": [
    {"type": "TextBox", "name": "TextTnPs", "index": 0},
    {"type": "TextBox", "name": "TextTnPs", "index": 1},
    {"type": "CommandButton", "name": "CmdLogin"},
    {"type": "TextBox", "name": "TextSQL", "index": 3, "Text": "three"},
    {"type": "TextBox", "name": "TextSQL", "index": 1, "Text": "one"},
    {"type": "Line", "name": "Line1"},
    {"type": "Menu", "name": "IDM_LOGIN"},
    {"type": "Menu", "name": "IDM_EXIT"}
  ]})";

TEST_F(HostForm, ControlsWalkInDeclarationOrderWithMenuItemsLast) {
  HostObject f = formFrom(kForm);
  std::vector<std::u16string> names;
  int16_t n = f[u"Controls"][u"Count"].i16();
  for (int16_t i = 0; i < n; ++i) names.push_back(f[u"Controls"](i)[u"Name"].str());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"TextTnPs", u"TextTnPs", u"CmdLogin", u"TextSQL", u"TextSQL", u"Line1",
                                                u"IDM_LOGIN", u"IDM_EXIT"}));
  EXPECT_EQ(f[u"Controls"](3)[u"Index"].i32(), 3);  // each array element once, in its own place
  // Eight controls have the positions 0 to 7. A bad position and an unknown name are reported with
  // different errors.
  EXPECT_EQ(errorOf([&] { f[u"Controls"](8).get(); }).number(), err::kSubscriptOutOfRange);
  EXPECT_EQ(errorOf([&] { f[u"Controls"](u"CmdNone").get(); }).number(), errors::kControlNotFound);
}

TEST_F(HostForm, ControlArraysByIndex) {
  HostObject f = formFrom(kForm);
  EXPECT_EQ(f[u"TextSQL"](3)[u"Text"].str(), u"three");
  // Index 2 lies between the bounds 1 and 3 but has no control, so it is an error, and the message
  // names the missing element.
  AutomationError missing = errorOf([&] { f[u"TextSQL"](2)[u"Text"].get(); });
  EXPECT_EQ(missing.number(), errors::kNoArrayElement);
  EXPECT_NE(u8(missing.description()).find("TextSQL(2)"), std::string::npos);

  // Without an index the name of an array gives the array itself. Its bounds are the lowest and
  // highest index in use, so Count is 2 although the bounds span three numbers.
  auto array = f[u"TextSQL"];
  EXPECT_EQ(array[u"Count"].i32(), 2);
  EXPECT_EQ(array[u"LBound"].i32(), 1);
  EXPECT_EQ(array[u"UBound"].i32(), 3);
  EXPECT_EQ(array[u"Item"](1)[u"Text"].str(), u"one");

  // A plain control is not an array of one: it takes no index and has no Index to read.
  EXPECT_EQ(errorOf([&] { f[u"CmdLogin"](0).get(); }).number(), errors::kNotAnArray);
  EXPECT_EQ(errorOf([&] { f[u"CmdLogin"][u"Index"].get(); }).number(), errors::kNotAnArray);
  // Text written to the whole array has no element to go to, which is a different error from an
  // index that is not in use.
  EXPECT_EQ(errorOf([&] { f[u"TextSQL"] = u"x"; }).number(), errors::kNeedArrayIndex);
  EXPECT_EQ(errorOf([&] { f[u"TextSQL"](9) = u"x"; }).number(), errors::kNoArrayElement);
}

TEST_F(HostForm, AddingControlsRefusesClashingNames) {
  Ref<Dispatch> form = newForm(u"FrmA");
  // The last argument is the array index. The call below leaves it out for a plain control, and
  // the table writes that case as -1.
  addControl(*form, u"TextBox", u"TextData", 0);
  addControl(*form, u"CommandButton", u"CmdOK");
  struct Case {
    const char16_t* type;
    const char16_t* name;
    int32_t index;
  } cases[] = {
      {u"CommandButton", u"CmdOK", -1},   // twice the same plain name
      {u"TextBox", u"TextData", 0},       // an index used twice
      {u"TextBox", u"TextData", -1},      // a plain control with an array's name
      {u"CommandButton", u"CmdOK", 0},    // an element with a plain control's name
      {u"Label", u"TextData", 1},         // elements of one array differ in kind
      {u"TextBox", u"Caption", -1},       // a form member's name
      {u"Spinner", u"SpinA", -1},         // no such kind
  };
  for (auto& c : cases) {
    SCOPED_TRACE(u8(c.name));
    EXPECT_EQ(errorOf([&] { addControl(*form, c.type, c.name, c.index); }).number(), err::kInvalidProcedureCall);
  }
  // The refused controls were all tried on this one form, and the count of 2 shows that none of
  // them was left behind.
  EXPECT_EQ(HostObject(form)[u"Controls"][u"Count"].i32(), 2);
}

TEST_F(HostForm, SetFocusNeedsAnEnabledVisibleControlOnAShownForm) {
  HostObject f = formFrom(kForm);
  // The same call is made twice, failing before Show and working after it, so the form being shown
  // is the only difference.
  auto focus = [&] { f[u"TextTnPs"](1)[u"SetFocus"].call(); };
  AutomationError hiddenForm = errorOf(focus);
  EXPECT_EQ(hiddenForm.number(), errors::kCannotFocus);
  EXPECT_FALSE(hiddenForm.description().empty());

  f[u"Show"].call();
  focus();
  EXPECT_EQ(f[u"ActiveControl"][u"Index"].i32(), 1);
  // The screen object must follow the form: both report the same active control.
  HostObject screen = GetMember(HostObject(globalServices()), u"Screen");
  EXPECT_EQ(screen[u"ActiveControl"][u"Index"].i32(), 1);
  EXPECT_EQ(screen[u"ActiveForm"][u"Name"].str(), u"FrmT");

  for (const char16_t* state : {u"Enabled", u"Visible"}) {
    SCOPED_TRACE(u8(state));
    f[u"CmdLogin"][state] = false;
    EXPECT_EQ(errorOf([&] { f[u"CmdLogin"][u"SetFocus"].call(); }).number(), errors::kCannotFocus);
    // Each state is put back before the next one is tried, so that every refusal has just one
    // cause.
    f[u"CmdLogin"][state] = true;
  }
  // The button itself is enabled and visible again here; the disabled form alone keeps it from
  // taking the focus.
  f[u"Enabled"] = false;
  EXPECT_EQ(errorOf([&] { f[u"CmdLogin"][u"SetFocus"].call(); }).number(), errors::kCannotFocus);
  f[u"Enabled"] = true;

  // Disabling the control that has the focus takes the focus away.
  f[u"TextTnPs"](1)[u"Enabled"] = false;
  // With no control in focus the member holds no object, so the value is fetched first and then
  // tested for one.
  EXPECT_EQ(f[u"ActiveControl"].get().objectIf(), nullptr);
  EXPECT_EQ(screen[u"ActiveControl"].get().objectIf(), nullptr);
}

// The in-cell editor pattern: a host stores the editor's text when the
// editor loses the focus; the event arrives with the pending events.
TEST_F(HostForm, FocusEventsArriveWithThePendingEvents) {
  HostObject f = formFrom(R"({"name": "FrmE", "controls": [
    {"type": "CellGrid", "name": "GridData", "Rows": 3, "Cols": 3},
    {"type": "TextBox", "name": "GridText", "Text": "typed"}]})");
  f[u"Show"].call();
  f[u"GridText"][u"SetFocus"].call();
  std::vector<std::u16string> events;
  // The handler writes to the grid itself, so the text lands in the cell that is current when the
  // handler runs, not the one that was current when the focus moved.
  setEventHandler(*f[u"GridText"].object().get(), u"LostFocus", [&](Dispatch& ed) {
    events.push_back(u"LostFocus");
    HostObject(Ref<Dispatch>(&ed))[u"Parent"][u"GridData"] = ed.get(u"Text");
  });
  setEventHandler(*f[u"GridData"].object().get(), u"GotFocus", [&](Dispatch&) { events.push_back(u"GotFocus"); });

  // SetFocus only queues the events, so the editor's text has not reached the grid on the next
  // line.
  f[u"GridData"][u"SetFocus"].call();
  EXPECT_EQ(f[u"GridData"][u"TextMatrix"](1, 1).str(), u"");  // not yet
  f[u"GridData"][u"Row"] = 2;  // the caller moves on before the events run
  // Runs the queued events, first LostFocus and then GotFocus. Row is 2 by now, so "typed" goes to
  // (2, 1) while (1, 1) was the current cell at the time of SetFocus.
  runtime().doEvents();
  EXPECT_EQ(events, (std::vector<std::u16string>{u"LostFocus", u"GotFocus"}));
  EXPECT_EQ(f[u"GridData"][u"TextMatrix"](2, 1).str(), u"typed");
  f[u"GridData"][u"SetFocus"].call();  // focus already there: no events
  EXPECT_EQ(runtime().pendingEvents(), 0u);
  EXPECT_EQ(errorOf([&] { setEventHandler(*f[u"GridData"].object().get(), u"Click", {}); }).number(),
            err::kInvalidProcedureCall);
}

TEST_F(HostForm, MaximisedFormsReadAsTheScreenAndCannotBeSized) {
  // A maximised form takes its size from the screen, so the screen is given a known size first.
  runtime().setScreenSize(19200, 14400);
  HostObject f = formFrom(kForm);
  int resizes = 0;
  setEventHandler(*f.get(), u"Resize", [&](Dispatch&) { ++resizes; });

  f[u"WindowState"] = 2;
  EXPECT_EQ(f[u"Width"].i32(), 19200);
  EXPECT_EQ(f[u"Height"].i32(), 14400);
  EXPECT_EQ(f[u"Left"].i32(), 0);
  // The form is already maximised, so the first pass sets the same state again and causes no
  // event; the second pass minimises it. Both states refuse a new size or position.
  for (int16_t state : {int16_t{2}, int16_t{1}}) {
    f[u"WindowState"] = state;
    EXPECT_EQ(errorOf([&] { f[u"Width"] = 5000; }).number(), errors::kCannotSizeWindow);
    EXPECT_EQ(errorOf([&] { f[u"Left"] = 0; }).number(), errors::kCannotSizeWindow);
  }
  f[u"WindowState"] = 0;
  EXPECT_EQ(f[u"Width"].i32(), 6000);  // the normal rectangle comes back
  EXPECT_EQ(f[u"Left"].i32(), 600);
  // The three events come from maximising, minimising and going back to normal.
  EXPECT_EQ(resizes, 3);
  f[u"Width"] = 7000;
  f[u"Width"] = 7000;  // no change, no event
  // Move takes left, top and width here; the height is left out and stays 4000. The new width
  // brings the fifth event, after the one for 7000.
  f[u"Move"].call({Variant(0), Variant(0), Variant(8000)});
  EXPECT_EQ(resizes, 5);
  EXPECT_EQ(f[u"Height"].i32(), 4000);
  EXPECT_EQ(errorOf([&] { f[u"WindowState"] = 3; }).number(), errors::kInvalidPropertyValue);
  EXPECT_EQ(errorOf([&] { f[u"Height"] = -1; }).number(), errors::kInvalidPropertyValue);
  EXPECT_EQ(errorOf([&] { f[u"MousePointer"] = 12345; }).number(), errors::kInvalidPropertyValue);
}

TEST_F(HostForm, ModalShowLetsTheScriptedUserActAndReturnsClosed) {
  HostObject f = formFrom(kForm);
  std::vector<std::u16string> events;
  // Each handler gets its own copy of the event name, since the loop variable changes, but they
  // all add to the one shared list.
  for (const char16_t* e : {u"Load", u"Show", u"Unload"})
    setEventHandler(*f.get(), e, [&events, e](Dispatch& d) {
      events.push_back(e);
      // The Show handler plays the part of the user: whatever it does to the form happens before
      // the modal Show returns to its caller.
      if (std::u16string_view(e) == u"Show") {
        EXPECT_TRUE(d.get(u"Visible").toBool());  // the user sees the dialog while the handler runs
        d.get(u"CmdLogin").toObject()->put(u"Caption", Variant(u"pressed"));
      }
    });
  Variant modal(int16_t{1});
  f[u"Show"].call({modal});
  // The dialog is hidden when Show returns, but it is still loaded: the form is counted below, its
  // caption change remains and no Unload event came.
  EXPECT_FALSE(f[u"Visible"].toBool());
  EXPECT_EQ(f[u"CmdLogin"][u"Caption"].str(), u"pressed");
  // Stops the test if the record is empty, since the next line reads its first entry.
  ASSERT_EQ(runtime().shows().size(), 1u);
  EXPECT_TRUE(runtime().shows()[0].modal);
  EXPECT_EQ(runtime().forms().size(), 1u);
  EXPECT_EQ(events, (std::vector<std::u16string>{u"Load", u"Show"}));
  EXPECT_EQ(errorOf([&] { f[u"Show"].call({Variant(2)}); }).number(), err::kInvalidProcedureCall);
  // Shown without an argument the form is not modal and stays visible, and a visible form cannot
  // be shown as a modal one.
  f[u"Show"].call();
  EXPECT_EQ(errorOf([&] { f[u"Show"].call({modal}); }).number(), errors::kAlreadyShown);
}

TEST_F(HostForm, UnloadRebuildsADescribedFormInItsDesignState) {
  HostObject f = formFrom(kForm);
  Ref<Dispatch> services = globalServices();
  // Load and Unload take the form as an argument, so one Variant holding it serves both calls.
  Variant fv(f.ref());
  services->call(u"Load", std::span<Variant>(&fv, 1));
  // Taken before the changes and the unload, so that it can later be compared with the control
  // that replaces it.
  HostObject old = f[u"TextSQL"](1).object();
  f[u"TextSQL"](1) = u"changed";
  f[u"Caption"] = u"changed";
  f[u"Width"] = 9000;
  EXPECT_EQ(HostObject(services)[u"Forms"][u"Count"].i32(), 1);

  services->call(u"Unload", std::span<Variant>(&fv, 1));
  EXPECT_EQ(HostObject(services)[u"Forms"][u"Count"].i32(), 0);
  // The form object is the same, but its controls have been built again from the description, so
  // the name now leads to a new text box with the design text.
  EXPECT_EQ(f[u"TextSQL"](1)[u"Text"].str(), u"one");
  EXPECT_EQ(f[u"Caption"].str(), u"Test form");
  EXPECT_EQ(f[u"Width"].i32(), 6000);
  // A reference taken before still works, detached from the form.
  EXPECT_EQ(old[u"Text"].str(), u"changed");
  EXPECT_EQ(old[u"Parent"].get().objectIf(), nullptr);
  // The text is the form's name, but a name does not stand for the form: Load needs the object
  // itself.
  Variant notForm(u"FrmT");
  EXPECT_EQ(errorOf([&] { services->call(u"Load", std::span<Variant>(&notForm, 1)); }).number(), err::kObjectRequired);
}

}  // namespace
}  // namespace vorn::host::test
