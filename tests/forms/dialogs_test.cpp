// InitLogoDialog and ShowAboutDlg.
#include "forms_fixture.h"
#include "support/error_of.h"
#include "vorn/host/model.h"

namespace vorn::forms::test {
namespace {

using vorn::testing::errorOf;

// Checks what InitLogoDialog and ShowAboutDlg leave behind in a form: captions, Enabled, beeps and
// recorded shows. A test builds its form from JSON through loadKept, hands it to the call as a
// Variant and reads the same form back through the HostObject. Beep count and show list live in
// the shared host runtime, which FormsTest resets around each test, so the counts below start from
// zero. Errors come back from errorOf as numbers, 0 meaning none.
const char* kLogo = R"({"name":"FrmLogo","controls":[
  {"type":"Label","name":"LabelMsg","Caption":"起動中"},
  {"type":"CommandButton","name":"CmdOK","Enabled":false}]})";

class LogoDialogTest : public FormsTest {
 protected:
  // Built with the fixture object, hence before SetUp runs. fm is made from f, so f has to stay
  // declared first.
  HostObject f = HostObject(loadKept(kLogo));
  Variant fm = var(f);
};

TEST_F(LogoDialogTest, EmptyMessageChangesNothing) {
  // Comparing whole dumps catches a change to any dumped property, not just the label and the
  // button.
  std::string before = host::dumpFormJson(*f.get());
  std::u16string para;
  sub->InitLogoDialog(fm, para);
  EXPECT_EQ(host::dumpFormJson(*f.get()), before);
  EXPECT_EQ(host::runtime().beepCount(), 0);
}

TEST_F(LogoDialogTest, MessageIsTrimmedAndOKEnabled) {
  std::vector<Variant> args{fm, Variant(u"  データベースに接続できません  ")};
  sub->call(u"InitLogoDialog", args);
  EXPECT_EQ(f["LabelMsg"].str(), u"データベースに接続できません");
  EXPECT_TRUE(f["CmdOK"]["Enabled"].toBool());
  EXPECT_EQ(host::runtime().beepCount(), 1);
}

// FrmLogo2 has no LabelMsg to write to, yet the button is enabled and the beep sounds. A plain
// string instead of a form is tolerated too: the count goes from 1 to 2 because both calls share
// one runtime state.
TEST_F(LogoDialogTest, ADialogWithoutTheLabelStillGetsTheRest) {
  HostObject g(loadKept(R"({"name":"FrmLogo2","controls":[{"type":"CommandButton","name":"CmdOK","Enabled":false}]})"));
  Variant gm = var(g);
  std::u16string para = u"x";
  EXPECT_EQ(errorOf([&] { sub->InitLogoDialog(gm, para); }), 0);
  EXPECT_TRUE(g["CmdOK"]["Enabled"].toBool());
  EXPECT_EQ(host::runtime().beepCount(), 1);
  Variant none(u"FrmLogo");
  EXPECT_EQ(errorOf([&] { sub->InitLogoDialog(none, para); }), 0);
  EXPECT_EQ(host::runtime().beepCount(), 2);
}

// The base text stops inside the LabelDllCopyright object. The optional piece closes that object
// and leaves its own open, so the final "}]}" fits both variants.
std::string aboutJson(bool withDllVerList) {
  std::string json = R"({"name":"FrmAbout","controls":[
    {"type":"CommandButton","name":"CmdOK"},
    {"type":"CommandButton","name":"CmdSysInfo"},
    {"type":"Label","name":"LabelPgmTitle"},
    {"type":"Label","name":"LabelPgmCopyright"},
    {"type":"Label","name":"LabelPgmVerList"},
    {"type":"Label","name":"LabelDllTitle"},
    {"type":"Label","name":"LabelDllCopyright")";
  if (withDllVerList) json += R"(},{"type":"Label","name":"LabelDllVerList")";
  return json + "}]}";
}

class AboutDialogTest : public FormsTest {
 protected:
  void show(HostObject& f, std::u16string cklv) {
    Variant fm = var(f);
    std::u16string verlist = u"2024.04.01 ver 1.00", dlltitle = u"VORN サブ関数", dllcopy = u"(C) VORN",
                   dllverlist = u"2000.11.05 ver 2.00", title = u"受注入力", pgm = u"JUC010.EXE", copyr = u"(C) 販売";
    sub->ShowAboutDlg(fm, verlist, dlltitle, dllcopy, dllverlist, cklv, title, pgm, copyr);
  }
};

TEST_F(AboutDialogTest, FillsTheDialogAndShowsItModally) {
  HostObject f(loadKept(aboutJson(true)));
  // The user's view: what the labels say while the dialog is up.
  std::u16string seenTitle;
  // Reading the label inside the Show handler proves that it was filled before the dialog came up;
  // the checks after the call could not tell.
  host::setEventHandler(*f.get(), u"Show", [&](Dispatch&) { seenTitle = f["LabelPgmTitle"].str(); });
  show(f, u"9");
  EXPECT_EQ(seenTitle, u"受注入力(JUC010.EXE)");
  EXPECT_EQ(f["Caption"].str(), u"受注入力について");
  EXPECT_EQ(f["LabelPgmCopyright"].str(), u"(C) 販売");
  EXPECT_EQ(f["LabelPgmVerList"].str(), u"2024.04.01 ver 1.00");
  EXPECT_EQ(f["LabelDllTitle"].str(), u"VORN サブ関数");
  EXPECT_EQ(f["LabelDllCopyright"].str(), u"(C) VORN");
  EXPECT_EQ(f["LabelDllVerList"].str(), u"2000.11.05 ver 2.00");
  ASSERT_EQ(host::runtime().shows().size(), 1u);
  EXPECT_TRUE(host::runtime().shows()[0].modal);
}

// The cases follow text order, not numeric order: "60" passes, while "10" and the empty string
// sort before "6" and lose the button.
TEST_F(AboutDialogTest, LevelsBelowSixLoseTheSystemInformation) {
  struct Case {
    std::u16string cklv;
    bool sysInfo;
  };
  for (const auto& c : {Case{u"9", true}, Case{u"6", true}, Case{u"7", true}, Case{u"60", true}, Case{u"1", false},
                        Case{u"5", false}, Case{u"10", false}, Case{u"", false}}) {
    SCOPED_TRACE(toUtf8(c.cklv));
    host::runtime().reset();
    HostObject f(loadKept(aboutJson(true)));
    show(f, c.cklv);
    EXPECT_EQ(f["CmdSysInfo"]["Enabled"].toBool(), c.sysInfo);
  }
}

// LabelDllVerList is the missing one, so the call fails with 438. Labels written earlier keep
// their text, and no show is recorded.
TEST_F(AboutDialogTest, AMissingLabelFailsBeforeTheDialogIsShown) {
  HostObject f(loadKept(aboutJson(false)));
  EXPECT_EQ(errorOf([&] { show(f, u"9"); }), 438);
  EXPECT_TRUE(host::runtime().shows().empty());
  ASSERT_EQ(host::runtime().forms().size(), 1u) << "the form stays loaded";
  EXPECT_EQ(f["LabelDllCopyright"].str(), u"(C) VORN") << "what was filled before stays";
}

// A string gives exactly 424; for a null reference only the presence of an error is fixed, not its
// number.
TEST_F(AboutDialogTest, NoFormObjectFailsTheCall) {
  std::u16string s = u"9";
  Variant text(u"FrmAbout"), nothing{Ref<Dispatch>()};
  EXPECT_EQ(errorOf([&] { sub->ShowAboutDlg(text, s, s, s, s, s, s, s, s); }), 424);
  EXPECT_NE(errorOf([&] { sub->ShowAboutDlg(nothing, s, s, s, s, s, s, s, s); }), 0);
}

}  // namespace
}  // namespace vorn::forms::test
