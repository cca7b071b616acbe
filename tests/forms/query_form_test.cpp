// CtlQueryForm on standard and incomplete query forms.
#include "forms_fixture.h"
#include "support/error_of.h"

namespace vorn::forms::test {
namespace {

using vorn::testing::errorOf;

// Checks which groups of items CtlQueryForm switches, depending on login, on ena and on whether
// TextTnPs(0) is enabled. Each table case starts with the items opposite to ena, so an item the
// call left alone can be told from one it switched. login goes in by reference and comes back
// true: a false login marks the first call, which switches the query data but keeps the login
// group and the pointer. The other tests cover focus order, absent items and an argument that is
// no form.
enum class Expect { Kept, On, Off };

struct QueryCase {
  const char* what;
  // loginAreaOpen is the Enabled state of TextTnPs(0) before the call. It counts only when login
  // is true, where an enabled box keeps the data group from being switched.
  bool login, ena, loginAreaOpen;
  Expect loginGroup;
  int16_t pointer;  // -1: kept
  Expect data;      // the query data group with TextSQL
};

// Neither 0 nor 11, the two values the call sets, so a kept pointer cannot pass for a written one.
constexpr int16_t kInitialPointer = 5;

// Each case starts from a form whose items are all in the state opposite to
// `ena`.
const QueryCase kQueryCases[] = {
    {"first call opening", false, true, false, Expect::Kept, -1, Expect::On},
    {"first call closing with the login area open", false, false, true, Expect::Kept, -1, Expect::Off},
    {"open while logging in", true, true, true, Expect::On, 0, Expect::Kept},
    {"open after login", true, true, false, Expect::On, 0, Expect::On},
    {"close while logging in", true, false, true, Expect::Off, 11, Expect::Kept},
    {"close after login", true, false, false, Expect::Off, 11, Expect::Off},
};

// Kept resolves to the starting state: when closing, initial is true, so Kept expects true and Off
// expects false.
bool expected(Expect e, bool initial) { return e == Expect::Kept ? initial : e == Expect::On; }

class QueryFormTest : public FormsTest {
 protected:
  void run(HostObject& f, bool enaIn, VBool& login, int16_t smax) {
    Variant fm = var(f);
    VBool ena = enaIn;
    sub->CtlQueryForm(fm, ena, login, smax);
  }
};

TEST_F(QueryFormTest, StateTableTypedAndLateBound) {
  for (const auto& c : kQueryCases) {
    for (bool lateBound : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (lateBound ? " (late-bound)" : " (typed)"));
      HostObject f = makeForm({.query = true, .textSql = 4});
      const bool initial = !c.ena;
      setAll(f, kLoginItems, initial);
      setAll(f, kQueryDataItems, initial);
      setElements(f, "TextSQL", 4, initial);
      f["TextTnPs"](int16_t{0})["Enabled"] = Variant(c.loginAreaOpen);
      f["MousePointer"] = Variant(kInitialPointer);

      VBool login = c.login;
      if (lateBound) {
        std::vector<Variant> args{var(f), Variant(c.ena), Variant(c.login), Variant(int16_t{3})};
        sub->call(u"CtlQueryForm", args);
        // The late-bound call writes its result into args, not into the local, so login has to be
        // fetched from there.
        login = args[2].toVBool();
      } else {
        // smax is the last index, not a count: 3 covers TextSQL(0) to TextSQL(3), the four boxes
        // made above.
        run(f, c.ena, login, 3);
      }

      EXPECT_TRUE(static_cast<bool>(login));
      EXPECT_EQ(notInState(f, kLoginItems, expected(c.loginGroup, initial)), std::vector<std::string>{});
      EXPECT_EQ(f["MousePointer"].i16(), c.pointer < 0 ? kInitialPointer : c.pointer);
      const bool data = expected(c.data, initial);
      EXPECT_EQ(notInState(f, kQueryDataItems, data), std::vector<std::string>{});
      for (int i = 0; i < 4; ++i) EXPECT_EQ(elementEnabled(f, "TextSQL", i), data) << "TextSQL(" << i << ")";
    }
  }
}

TEST_F(QueryFormTest, TheGridIsAskedForTheFocusBeforeItIsEnabled) {
  HostObject f = makeForm({.query = true});
  // With login true, an enabled TextTnPs(0) would keep the whole data group, grid included, as it
  // was.
  f["TextTnPs"](int16_t{0})["Enabled"] = Variant(false);
  f["Show"].call();
  f["TextTnPs"](int16_t{1})["SetFocus"].call();  // a box that no group disables
  VBool login = true;
  // Reopening a closed form: the grid is still disabled when asked, so the
  // focus stays where it was.
  run(f, false, login, 1);
  run(f, true, login, 1);
  EXPECT_EQ(focusedName(f), u"TextTnPs(1)");
  EXPECT_TRUE(f["GridData"]["Enabled"].toBool());
  // Opening an open form: the grid takes it.
  run(f, true, login, 1);
  EXPECT_EQ(focusedName(f), u"GridData");
}

TEST_F(QueryFormTest, WithoutLoginBoxesOnlyTheFirstCallReachesTheData) {
  HostObject f = makeForm({.query = true, .loginBoxes = false});
  VBool login = true;
  run(f, false, login, 1);
  EXPECT_EQ(notInState(f, kLoginItems, false), std::vector<std::string>{});
  EXPECT_EQ(f["MousePointer"].i16(), 11);
  // The login group and the pointer were switched, but with login true and no login boxes the data
  // group keeps its enabled state.
  EXPECT_EQ(notInState(f, kQueryDataItems, true), std::vector<std::string>{});
  // Back to false, so the next run counts as a first call and switches the data.
  login = false;
  run(f, false, login, 1);
  EXPECT_EQ(notInState(f, kQueryDataItems, false), std::vector<std::string>{});
}

TEST_F(QueryFormTest, SmaxBelowZeroTouchesNoConditionBox) {
  HostObject f = makeForm({.query = true});
  VBool login = false;
  run(f, false, login, -1);
  // With smax at -1 the range of indexes is empty, so even box 0 stays enabled, while the rest of
  // the data group is closed.
  EXPECT_TRUE(elementEnabled(f, "TextSQL", 0));
  EXPECT_FALSE(f["DataCtl"]["Enabled"].toBool());
}

TEST_F(QueryFormTest, MissingItemsAndElementsAreSkipped) {
  const std::set<std::string> gone{"GridData", "CmdTop", "IDM_FSIZEA", "IDM_SAVESIZE"};
  HostObject f = makeForm({.query = true, .textSql = 2, .omit = gone});
  VBool login = false;
  run(f, false, login, 3);  // TextSQL(2), TextSQL(3) do not exist
  std::vector<std::string> present;
  // Only items the form really has are compared, to show that a missing one does not stop the
  // others from being switched.
  for (const auto& n : kQueryDataItems)
    if (!gone.count(n)) present.push_back(n);
  EXPECT_EQ(notInState(f, present, false), std::vector<std::string>{});
  EXPECT_FALSE(elementEnabled(f, "TextSQL", 1));
}

TEST_F(QueryFormTest, CheckedOptionsSurviveACloseAndAnOpen) {
  HostObject f = makeForm({.query = true});
  f["IDM_FSIZE12"]["Checked"] = Variant(true);
  f["IDM_COPYLINE"]["Checked"] = Variant(true);
  f["TextTnPs"](int16_t{0})["Enabled"] = Variant(false);
  VBool login = true;
  run(f, false, login, 1);
  run(f, true, login, 1);
  EXPECT_TRUE(f["IDM_FSIZE12"]["Checked"].toBool());
  EXPECT_TRUE(f["IDM_COPYLINE"]["Checked"].toBool());
  EXPECT_FALSE(f["IDM_FSIZE10"]["Checked"].toBool());
}

TEST_F(QueryFormTest, NoFormObjectIsSkipped) {
  Variant fm(int16_t{3});
  VBool ena = true, login = false;
  int16_t smax = 3;
  EXPECT_EQ(errorOf([&] { sub->CtlQueryForm(fm, ena, login, smax); }), 0);
  EXPECT_TRUE(static_cast<bool>(login));
  // login is true by now, so this repeat goes in as a later call, which must cope with a
  // non-object as well.
  EXPECT_EQ(errorOf([&] { sub->CtlQueryForm(fm, ena, login, smax); }), 0);
}

}  // namespace
}  // namespace vorn::forms::test
