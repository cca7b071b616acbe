// The search window: InitSchWin connects and loads the list, SelSchWin
// copies part of the chosen entry into the owner's field, ResizeSchWin fits
// the list to the window.
#include <string>
#include <vector>

#include "query_fixture.h"
#include "support/error_of.h"
#include "vorn/host/recordset.h"

namespace vorn::query::test {
namespace {

using vorn::testing::errorOf;

// Exercises the search window on a small form, with a second form as the owner of the field to
// fill. The provider logs each request and returns two rows only when a connect string is given,
// so a missing setting shows up as an empty list. The helpers init(), select() and resize() each
// wrap one call on win. The sizes and the nine-character text in this design are the figures that
// the expected values below are worked out from.
const char* kSearchWindow = R"({"name":"FrmSearch","Left":2000,"Top":2000,"Width":4500,"Height":3600,"controls":[
  {"type":"DBCombo","name":"DBComboCode","RowSource":"DataCtl","Style":1,
   "Left":120,"Top":120,"Width":4140,"Height":2400,"Text":"00123 ABC"},
  {"type":"DataControl","name":"DataCtl","Top":3000}]})";

class SearchWindowTest : public RealFuncTest {
 protected:
  void SetUp() override {
    RealFuncTest::SetUp();
    win = HostObject(host::loadForm(kSearchWindow));
    owner = forms::test::makeForm({});
    host::setRecordsetProvider(*win["DataCtl"].object().get(), [this](const host::RecordsetRequest& r) {
      requests.push_back({std::u16string(r.connect), std::u16string(r.source)});
      if (r.connect.empty()) return Ref<Dispatch>();  // nothing to connect to: the design's (no) rows
      host::RecordTable t;
      t.fields = {{u"code", host::fieldtype::kVarWChar, 5}, {u"name", host::fieldtype::kVarWChar, 40}};
      t.rows = {{Variant(u"00123"), Variant(u"00123 山田商店")}, {Variant(u"00124"), Variant(u"00124 佐藤工業")}};
      return host::makeRecordset(std::move(t));
    });
  }
  void init(std::u16string ini) {
    Variant fm = var(win);
    // These give the statement "select code, name from m_item order by code"; f2 names the field
    // that the list shows, not the one it is sorted by.
    std::u16string fd = u"code, name", tb = u"m_item", od = u"code", f2 = u"name";
    sub->InitSchWin(fm, ini, fd, tb, od, f2);
  }
  void select(int16_t st, int16_t le) {
    Variant fm = var(win);
    Variant ctl(owner["TextData"](int16_t{0}).object().ref());
    sub->SelSchWin(fm, ctl, st, le);
  }
  void resize() {
    Variant fm = var(win);
    sub->ResizeSchWin(fm);
  }
  std::u16string field() { return owner["TextData"](int16_t{0})["Text"].str(); }

  struct Request {
    std::u16string connect, source;
  };
  HostObject win, owner;
  std::vector<Request> requests;
};

TEST_F(SearchWindowTest, InitConnectsLoadsAndChoosesTheListField) {
  // Both keys are present to show which one is used: dsnadoc wins, and DSN= is put in front of its
  // bare name.
  writeIni(dir_ / "app.ini", {u"[odbc]", u"dsnadoc=vorndb", u"dsnado=DSN=vornrw"});
  init(pathOf(dir_ / "app.ini"));
  // Connection and source are both set, yet the data must be loaded just once.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].connect, u"DSN=vorndb");
  EXPECT_EQ(requests[0].source, u"select code, name from m_item order by code");
  EXPECT_EQ(win["DataCtl"]["ConnectionString"].str(), u"DSN=vorndb");
  EXPECT_EQ(win["DataCtl"]["RecordSource"].str(), u"select code, name from m_item order by code");
  EXPECT_EQ(win["DataCtl"]["Recordset"]["RecordCount"].i32(), 2);
  EXPECT_EQ(win["DBComboCode"]["ListField"].str(), u"name");
}

TEST_F(SearchWindowTest, WithoutTheSettingTheListStaysEmptyAndNothingIsShown) {
  // The first file has the key under the wrong section, the second does not exist; both must end
  // the same way, with one request that carries an empty connect string.
  for (const char* file : {"no_odbc.ini", "missing.ini"}) {
    requests.clear();
    writeIni(dir_ / "no_odbc.ini", {u"[vorn]", u"dsnadoc=vorndb"});
    EXPECT_EQ(errorOf([&] { init(pathOf(dir_ / file)); }), 0) << file;
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].connect, u"") << file;
    EXPECT_EQ(win["DataCtl"]["Recordset"]["RecordCount"].i32(), 0);
    EXPECT_EQ(win["DBComboCode"]["ListField"].str(), u"name");
  }
  EXPECT_TRUE(host::runtime().messageBoxes().empty());
  EXPECT_EQ(host::runtime().beepCount(), 0);
}

TEST_F(SearchWindowTest, InitOnAWindowWithoutTheControlsDoesNotFail) {
  // This form has neither the list nor the data control, so each step of InitSchWin that needs
  // them has to be passed over.
  win = forms::test::makeForm({});
  writeIni(dir_ / "app.ini", {u"[odbc]", u"dsnadoc=vorndb"});
  EXPECT_EQ(errorOf([&] { init(pathOf(dir_ / "app.ini")); }), 0);
}

TEST_F(SearchWindowTest, SelectCopiesAPartOfTheChosenText) {
  struct Case {
    int16_t st, le;
    std::u16string field;  // the field afterwards ("前" when unchanged)
  };
  // The text "00123 ABC" has 9 characters and st counts from 1. With le 0 the part runs to the
  // end, 9 - st + 1 characters: 3 at st 7, 0 at st 10, but -1 at st 11, where the field is left as
  // it was, just as with a negative le. With a positive le, a start past the end gives an empty
  // text.
  const std::vector<Case> cases{
      {1, 5, u"00123"}, {7, 0, u"ABC"},  {7, 10, u"ABC"}, {20, 3, u""}, {10, 0, u""},
      {11, 0, u"前"},   {0, 3, u"前"},  {-1, 0, u"前"},   {1, -1, u"前"},
  };
  for (const auto& c : cases) {
    // Reset in each round, so that an unchanged field can be told from one that was emptied.
    owner["TextData"](int16_t{0})["Text"] = Variant(u"前");
    EXPECT_EQ(errorOf([&] { select(c.st, c.le); }), 0);
    EXPECT_EQ(field(), c.field) << "st " << c.st << " le " << c.le;
  }
}

TEST_F(SearchWindowTest, SelectServesOnlyAnEnabledField) {
  owner["TextData"](int16_t{0})["Text"] = Variant(u"前");
  owner["TextData"](int16_t{0})["Enabled"] = Variant(false);
  select(1, 5);
  EXPECT_EQ(field(), u"前");

  // A field whose state cannot be read is served all the same.
  Ref<Bag> plain = make<Bag>(u"Field");
  plain->prop(u"Text", Variant(u"前"));
  Variant fm = var(win);
  Variant ctl{Ref<Dispatch>(plain)};
  int16_t st = 7, le = 0;
  sub->SelSchWin(fm, ctl, st, le);
  EXPECT_EQ(plain->at(u"Text").toStr(), u"ABC");
}

TEST_F(SearchWindowTest, ResizeFitsTheListAndHidesTheDataControl) {
  int events = 0;
  // Posted but not yet run; a count of 1 after the call shows that resizing works off the queue
  // itself.
  host::runtime().post([&] { ++events; });
  resize();
  EXPECT_EQ(events, 1) << "pending window events ran";
  // 4500 - 363 = 4137 wide and 3600 - 330 - 242 = 3028 high. The data control goes to 4260, below
  // the window's height of 3600, and is hidden as well.
  EXPECT_EQ(win["DBComboCode"]["Width"].dbl(), 4500 - 3 * 121);
  EXPECT_EQ(win["DBComboCode"]["Height"].dbl(), 3600 - 330 - 2 * 121);
  EXPECT_TRUE(win["DBComboCode"]["Visible"].toBool());
  EXPECT_EQ(win["DataCtl"]["Top"].dbl(), 3600 + 660);
  EXPECT_FALSE(win["DataCtl"]["Visible"].toBool());

  // Maximised, the window is the screen: the list grows with it.
  win["WindowState"] = Variant(int16_t{2});
  resize();
  EXPECT_EQ(win["DBComboCode"]["Width"].dbl(), 15360 - 3 * 121);
  EXPECT_EQ(win["DBComboCode"]["Height"].dbl(), 11520 - 330 - 2 * 121);
  EXPECT_EQ(win["DataCtl"]["Top"].dbl(), 11520 + 660);
}

TEST_F(SearchWindowTest, AMinimisedWindowIsLeftAlone) {
  win["WindowState"] = Variant(int16_t{1});
  int events = 0;
  host::runtime().post([&] { ++events; });
  resize();
  // The posted event is still waiting, so the call returns before it handles events or touches a
  // control.
  EXPECT_EQ(events, 0);
  EXPECT_EQ(win["DBComboCode"]["Width"].dbl(), 4140);
  EXPECT_TRUE(win["DataCtl"]["Visible"].toBool());
  EXPECT_EQ(win["DataCtl"]["Top"].dbl(), 3000);
}

TEST_F(SearchWindowTest, ATooSmallWindowKeepsTheListSize) {
  // The list would get 300 - 363 = -63 by 400 - 330 - 242 = -172. Each refused value is skipped on
  // its own, so the steps after it, such as moving the data control to 1060, still happen.
  win["Width"] = Variant(300);
  win["Height"] = Variant(400);
  EXPECT_EQ(errorOf([&] { resize(); }), 0);
  EXPECT_EQ(win["DBComboCode"]["Width"].dbl(), 4140) << "a negative width is refused and skipped";
  EXPECT_EQ(win["DBComboCode"]["Height"].dbl(), 2400);
  EXPECT_TRUE(win["DBComboCode"]["Visible"].toBool());
  EXPECT_EQ(win["DataCtl"]["Top"].dbl(), 400 + 660);
}

TEST_F(SearchWindowTest, AWindowWithoutAStateFailsTheCall) {
  // An object without WindowState: reading the state is the one step here whose error, 438,
  // reaches the caller.
  Variant fm(Ref<Dispatch>(make<Bag>(u"Window")));
  EXPECT_EQ(errorOf([&] { sub->ResizeSchWin(fm); }), 438);
}

}  // namespace
}  // namespace vorn::query::test
