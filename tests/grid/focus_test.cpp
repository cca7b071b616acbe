// Enter in the login fields and the data fields moves the focus.
#include "grid_fixture.h"
#include "vorn/automation/tolerant.h"

namespace vorn::grid::test {
namespace {

// A fragment of a JSON array: gridFormJson puts the comma in front, so it must not start or end
// with one. Every text is non-empty because expectSelectedAll requires a selection longer than
// zero. The highest indexes, 1 and 2, are the limits the error test steps over.
const std::string kFields = R"(
    {"type": "TextBox", "name": "TextTnPs", "index": 0, "Text": "u01"},
    {"type": "TextBox", "name": "TextTnPs", "index": 1, "Text": "secret"},
    {"type": "CommandButton", "name": "CmdLogin"},
    {"type": "TextBox", "name": "TextData", "index": 0, "Text": "1"},
    {"type": "TextBox", "name": "TextData", "index": 1, "Text": "二番"},
    {"type": "TextBox", "name": "TextData", "index": 2, "Text": "third"},
    {"type": "CommandButton", "name": "CmdAdd"},
    {"type": "CommandButton", "name": "CmdMent"},
    {"type": "CommandButton", "name": "CmdFirst"},
    {"type": "CommandButton", "name": "CmdPrint"},
    {"type": "CommandButton", "name": "CmdRun"})";

class Focus : public GridFixture {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    load(Rows{{"", "a"}, {"", "b"}}, kFields);
  }
  // The focused control as "Name" or "Name(index)".
  static std::u16string target() {
    Ref<Dispatch> c = host::runtime().activeControl();
    if (!c) return {};
    HostObject h(c);
    std::u16string name = h["Name"].str();
    // Reading Index fails on a control outside a control array; the probe absorbs that error and
    // the plain name is returned, as for CmdLogin.
    Tolerant probe;
    int32_t index = -1;
    if (probe.step([&] { index = h["Index"].i32(); })) name += u"(" + Variant(index).toStr() + u")";
    return name;
  }
  // The focused control only decides which array is looked up, while `ix` comes from the caller,
  // so check target() first. The last expectation keeps an empty text from passing as 0 == 0.
  void expectSelectedAll(int16_t ix) {
    auto box = form[target().starts_with(u"TextTnPs") ? "TextTnPs" : "TextData"](Variant(ix));
    EXPECT_EQ(box["SelStart"].i32(), 0);
    EXPECT_EQ(box["SelLength"].i32(), static_cast<int32_t>(box["Text"].str().size()));
    EXPECT_GT(box["SelLength"].i32(), 0);
  }
};

TEST_F(Focus, EnterInALoginFieldMovesToTheNextOneOrToTheLoginButton) {
  int16_t cd = 13, ix = 0;
  sub->MoveFocusTnps(fm, cd, ix);
  EXPECT_EQ(cd, 0);
  EXPECT_EQ(target(), u"TextTnPs(1)");
  expectSelectedAll(1);

  cd = 13, ix = 1;
  sub->MoveFocusTnps(fm, cd, ix);
  EXPECT_EQ(cd, 0);
  EXPECT_EQ(target(), u"CmdLogin");

  // Tab is not consumed, and the focus is still on CmdLogin from the call before, so these steps
  // depend on their order.
  cd = 9, ix = 0;
  sub->MoveFocusTnps(fm, cd, ix);
  EXPECT_EQ(cd, 9);
  EXPECT_EQ(target(), u"CmdLogin");
}

TEST_F(Focus, EnterInADataFieldGoesWhereTheModeSays) {
  // With md 0 or 1 and emd 2, the field where ix equals km leads to CmdFirst: ix 1, km 1 goes
  // there, while ix 0, km 1 goes on to TextData(1). At ix 2 = mx the md 0 row with km 2 still
  // gives CmdMent, so the last field comes first. The md 2 and 3 rows show km 0 without that
  // effect.
  struct Case {
    int16_t md, ix, mx, km, emd;
    std::u16string target;  // "" : the focus does not move
  } cases[] = {
      {0, 2, 2, 0, 1, u"CmdAdd"},       {0, 2, 2, 0, 2, u"CmdMent"},   {0, 2, 2, 2, 2, u"CmdMent"},
      {0, 1, 2, 1, 2, u"CmdFirst"},     {0, 1, 2, 1, 1, u"TextData(2)"}, {0, 0, 2, 1, 2, u"TextData(1)"},
      {1, 2, 2, 0, 1, u"GridData"},     {1, 0, 2, 0, 2, u"CmdFirst"},  {1, 0, 2, 1, 2, u"TextData(1)"},
      {2, 2, 2, 0, 1, u"CmdPrint"},     {2, 0, 2, 0, 2, u"TextData(1)"},
      {3, 2, 2, 0, 1, u"CmdRun"},       {3, 0, 2, 0, 2, u"TextData(1)"},
      {4, 0, 2, 0, 1, u""},             {-1, 2, 2, 0, 1, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "md " << c.md << " ix " << c.ix << " km " << c.km << " emd " << c.emd);
    // Starting from field 0 keeps one row's result from satisfying the next, and makes an unmoved
    // focus read as TextData(0).
    form["TextData"](0)["SetFocus"].call();
    int16_t md = c.md, cd = 13, ix = c.ix, mx = c.mx, km = c.km, emd = c.emd;
    sub->MoveFocusData(fm, md, cd, ix, mx, km, emd);
    EXPECT_EQ(cd, 0);  // consumed, also when the focus stays
    EXPECT_EQ(target(), c.target.empty() ? u"TextData(0)" : c.target);
    if (c.target.starts_with(u"TextData")) expectSelectedAll(static_cast<int16_t>(c.ix + 1));
  }

  // These are the first row's values except for the key, so Enter would have reached CmdAdd.
  int16_t md = 0, cd = 65, ix = 2, mx = 2, km = 0, emd = 1;
  sub->MoveFocusData(fm, md, cd, ix, mx, km, emd);
  EXPECT_EQ(cd, 65);
  EXPECT_EQ(target(), u"TextData(0)");
}

TEST_F(Focus, AMissingOrRefusingTargetFailsTheCallAfterTheKeyIsConsumed) {
  // TextData(3) and TextTnPs(2) are outside the form's arrays.
  int16_t md = 0, cd = 13, ix = 2, mx = 5, km = 0, emd = 1;
  EXPECT_EQ(errorOf([&] { sub->MoveFocusData(fm, md, cd, ix, mx, km, emd); }), 340);
  EXPECT_EQ(cd, 0);
  int16_t tcd = 13, tix = 2;
  EXPECT_EQ(errorOf([&] { sub->MoveFocusTnps(fm, tcd, tix); }), 340);
  // The next index would be 32768, beyond 16 bits, hence overflow and not 340.
  tcd = 13, tix = INT16_MAX;
  EXPECT_EQ(errorOf([&] { sub->MoveFocusTnps(fm, tcd, tix); }), err::kOverflow);

  form["CmdAdd"]["Enabled"] = false;
  // The key was zeroed by the earlier call and must be set again; mx 2 makes field 2 the last,
  // which leads to the disabled CmdAdd.
  cd = 13, mx = 2;
  EXPECT_EQ(errorOf([&] { sub->MoveFocusData(fm, md, cd, ix, mx, km, emd); }), err::kCannotFocus);

  Variant none;
  cd = 13;
  EXPECT_EQ(errorOf([&] { sub->MoveFocusData(none, md, cd, ix, mx, km, emd); }), err::kObjectRequired);
}

TEST_F(Focus, LateBoundTheKeyArgumentIsWrittenBack) {
  std::vector<Variant> args{fm, Variant(int16_t{13}), Variant(int16_t{0})};
  sub->call(u"MoveFocusTnps", args);
  EXPECT_EQ(args[1].toI4(), 0);
  EXPECT_EQ(target(), u"TextTnPs(1)");
}

}  // namespace
}  // namespace vorn::grid::test
