// ShowCommonDialog and the common-dialog control answering from its script.
#include <filesystem>

#include "net_fixture.h"
#include "support/error_of.h"
#include "vorn/dialog/dialog.h"

namespace vorn::net::test {
namespace {

using vorn::testing::errorOf;

// Runs the common-dialog control without a window and checks what ShowCommonDialog passes to it
// and takes back. A test queues an answer, calls show() or the control itself, then reads the
// recorded requests, the file name and the process's current folder. Script, presenter and current
// folder belong to the whole process, so SetUp and TearDown reset the script and TearDown returns
// to the starting folder. Each test starts in the data folder, with drive c: mapped to the test's
// own directory.
class FileDialogTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    dialog::resetScript();
    std::filesystem::create_directories(dir.path() / "data");
    std::filesystem::create_directories(dir.path() / "other");
    start = std::filesystem::current_path();
    std::filesystem::current_path(dir.path() / "data");
  }
  void TearDown() override {
    std::filesystem::current_path(start);
    dialog::resetScript();
    NetTest::TearDown();
  }
  // fnm goes both ways: the path proposed to the dialog, and after a choice the path chosen. Mode
  // 0 asks to open and mode 1 to save, as the recorded save flag shows.
  VBool show(int16_t mode, std::u16string& fnm) {
    Variant comd(f["ComDlg"].get());
    std::u16string title = u"ファイルを開く", filt = u"CSV ファイル (*.csv)|*.csv|すべて (*.*)|*.*";
    return sub->ShowCommonDialog(comd, title, mode, filt, fnm);
  }

  HostObject f = netForm();
  std::filesystem::path start;
};

TEST_F(FileDialogTest, PreparesTheDialogFromTheCurrentPath) {
  dialog::queueCancel();
  std::u16string fnm = u"c:\\data\\uriage.csv";
  show(0, fnm);
  ASSERT_EQ(dialog::shownDialogs().size(), 1u);
  const dialog::FileRequest& r = dialog::shownDialogs()[0];
  EXPECT_FALSE(r.save);
  EXPECT_EQ(r.title, u"ファイルを開く");
  EXPECT_EQ(r.initDir, u"c:\\data\\");
  EXPECT_EQ(r.fileName, u"uriage.csv");
  EXPECT_EQ(r.filter, u"CSV ファイル (*.csv)|*.csv|すべて (*.*)|*.*");
  // With CancelError set, a cancel reaches the method as an error rather than as an unchanged file
  // name, and the method turns it into False.
  EXPECT_TRUE(f["ComDlg"]["CancelError"].toBool());
}

TEST_F(FileDialogTest, CancelGivesFalseAndLeavesNameAndFolder) {
  dialog::queueCancel();
  std::u16string fnm = u"c:\\data\\uriage.csv";
  EXPECT_FALSE(show(1, fnm));
  EXPECT_EQ(fnm, u"c:\\data\\uriage.csv");
  EXPECT_TRUE(dialog::shownDialogs()[0].save);
  EXPECT_EQ(std::filesystem::current_path(), dir.path() / "data");
}

TEST_F(FileDialogTest, AChoiceElsewhereComesBackInLowerCaseAndTheFolderIsRestored) {
  // The capitals and the two trailing blanks are there to be removed: the name must come back
  // trimmed and in lower case.
  dialog::queueChoice(u"C:\\Other\\Nyuka 2024.CSV  ");
  std::u16string fnm = u"c:\\data\\uriage.csv";
  // The dialog itself moves the process into the chosen file's folder ...
  EXPECT_TRUE(show(0, fnm));
  EXPECT_EQ(fnm, u"c:\\other\\nyuka 2024.csv");
  // ... and the method puts it back.
  EXPECT_EQ(std::filesystem::current_path(), dir.path() / "data");
}

TEST_F(FileDialogTest, TheControlMovesTheFolderUnlessToldNotTo) {
  Ref<Dispatch> d = dialog::newCommonDialog();
  HostObject dlg(d);
  dialog::queueChoice(u"c:\\other\\a.txt");
  dlg["ShowOpen"].call();
  EXPECT_EQ(std::filesystem::current_path(), dir.path() / "other");
  EXPECT_EQ(dlg["FileTitle"].str(), u"a.txt");
  // ShowOpen has just moved the process to the other folder, so the test goes back first;
  // otherwise the last check could not tell whether kNoChangeDir had any effect.
  std::filesystem::current_path(dir.path() / "data");
  dlg["Flags"] = Variant(dialog::kNoChangeDir);
  dlg["InitDir"] = Variant(u"c:\\other\\");
  dialog::queueChoice(u"b.txt");  // relative: inside InitDir
  dlg["ShowSave"].call();
  EXPECT_EQ(dlg["FileName"].str(), u"c:\\other\\b.txt");
  EXPECT_EQ(std::filesystem::current_path(), dir.path() / "data");
}

TEST_F(FileDialogTest, EmptyPathOpensWithoutFolderOrName) {
  dialog::queueChoice(u"c:\\data\\new.csv");
  std::u16string fnm;
  EXPECT_TRUE(show(0, fnm));
  EXPECT_EQ(dialog::shownDialogs()[0].initDir, u"");
  EXPECT_EQ(dialog::shownDialogs()[0].fileName, u"");
  EXPECT_EQ(fnm, u"c:\\data\\new.csv");
}

// Without CancelError a cancelled dialog returns normally and errorOf gives 0; with it the same
// cancel raises kCancelled. FileName keeps its value in both cases.
TEST_F(FileDialogTest, AnEmptyScriptCancelsAndCancelErrorDecidesTheError) {
  Ref<Dispatch> d = dialog::newCommonDialog();
  HostObject dlg(d);
  dlg["FileName"] = Variant(u"x.csv");
  EXPECT_EQ(errorOf([&] { dlg["ShowOpen"].call(); }), 0);
  dlg["CancelError"] = Variant(true);
  EXPECT_EQ(errorOf([&] { dlg["ShowOpen"].call(); }), dialog::kCancelled);
  EXPECT_EQ(dlg["FileName"].str(), u"x.csv");
}

TEST_F(FileDialogTest, APresenterAnswersInsteadOfTheScript) {
  // This queued cancel must stay unused: the presenter answers first, so the count at the end is
  // still 1.
  dialog::queueCancel();
  dialog::setPresenter([](const dialog::FileRequest& r) -> std::optional<std::u16string> {
    return r.initDir + u"picked.csv";
  });
  std::u16string fnm = u"c:\\data\\uriage.csv";
  EXPECT_TRUE(show(0, fnm));
  EXPECT_EQ(fnm, u"c:\\data\\picked.csv");
  EXPECT_EQ(dialog::queuedAnswers(), 1u);
}

TEST_F(FileDialogTest, SomethingThatIsNoDialogFailsTheCall) {
  Variant label(f["LabelMsg"].get());
  std::u16string title, filt, fnm = u"c:\\a.csv";
  int16_t mode = 0;
  // A label lacks the dialog's members, so the call raises 438 instead of returning False, and
  // neither the name nor the current folder changes.
  EXPECT_EQ(errorOf([&] { sub->ShowCommonDialog(label, title, mode, filt, fnm); }), 438);
  EXPECT_EQ(fnm, u"c:\\a.csv");
  EXPECT_EQ(std::filesystem::current_path(), dir.path() / "data");
}

}  // namespace
}  // namespace vorn::net::test
