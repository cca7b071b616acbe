// ShowCommonDialog with real Qt file dialogs on an X server started for the
// test (Xvfb on a free display); the test plays the user through the
// dialog's own widget.
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>

#include "net/net_fixture.h"
#include "net/server_process.h"
#include "vorn/automation/ustring.h"
#include "vorn/dialog/dialog.h"
#include "vorn/dialog/qt_dialogs.h"

namespace vorn::net::test {
namespace {

std::string lowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// Xvfb picks a free display and prints its number. The application and
// the server end with the test run, in that order.
struct Display : ::testing::Environment {
  std::unique_ptr<ServerProcess> xvfb;
  std::unique_ptr<QApplication> app;
  int argc = 1;
  char name[8] = "tests";
  char* argv[2] = {name, nullptr};
  void SetUp() override {
    if (!std::filesystem::exists("/usr/bin/Xvfb")) return;
    xvfb = std::make_unique<ServerProcess>(std::vector<std::string>{"-displayfd", "1", "-nolisten", "tcp"},
                                           "/usr/bin/Xvfb");
    setenv("DISPLAY", (":" + std::to_string(xvfb->port())).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // No session bus: the dialogs need none, and its client library keeps
    // memory to the end of the process.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    setenv("QT_ACCESSIBILITY", "0", 1);
    app = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override {
    app.reset();
    xvfb.reset();
  }
};

Display* const display = static_cast<Display*>(::testing::AddGlobalTestEnvironment(new Display));

// Acts on the file dialog once it is up, and again while it stays up (the
// dialog may still be reading its folder when the first answer comes). A
// chain of checks ends when its dialog closes, when the next test starts its
// own, or after ten seconds (closing the dialog, so that a fault fails the
// test instead of hanging it).
int currentChain = 0;

void poll(std::function<void(QFileDialog&)> act, int chain, int round) {
  QTimer::singleShot(50, [act, chain, round] {
    if (chain != currentChain) return;
    // A message box of the dialog ("file not found" while it is still
    // reading its folder) is closed, and the answer given again.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (d && d->isVisible()) {
      if (round > 200) {
        static_cast<QDialog*>(d)->reject();
        return;
      }
      act(*d);
      if (!d->isVisible()) return;
    } else if (round > 200) {
      return;
    }
    poll(act, chain, round + 1);
  });
}

void whenShown(std::function<void(QFileDialog&)> act) { poll(std::move(act), ++currentChain, 0); }

class QtDialogTest : public NetTest {
 protected:
  void SetUp() override {
    if (!display->app) GTEST_SKIP() << "no Xvfb";
    NetTest::SetUp();
    dialog::resetScript();
    ASSERT_TRUE(dialog::useQtFileDialogs());
    std::filesystem::create_directories(dir.path() / "data");
    writeFile(dir.path() / "data" / "Uriage.csv", "a");
    start = std::filesystem::current_path();
  }
  void TearDown() override {
    dialog::resetScript();
    if (!start.empty()) std::filesystem::current_path(start);
    NetTest::TearDown();
  }
  VBool show(int16_t mode, std::u16string& fnm) {
    Variant comd(f["ComDlg"].get());
    std::u16string title = u"売上ファイル", filt = u"CSV ファイル (*.csv)|*.csv|すべて|*.*";
    return sub->ShowCommonDialog(comd, title, mode, filt, fnm);
  }
  HostObject f = HostObject(host::loadForm(R"({"name":"FrmDlg","controls":[{"type":"CommonDialog","name":"ComDlg"}]})"));
  std::filesystem::path start;
};

TEST_F(QtDialogTest, TheUserPicksAFileInARealDialog) {
  QString seenTitle, seenDir;
  QStringList seenFilters;
  whenShown([&](QFileDialog& d) {
    seenTitle = d.windowTitle();
    seenDir = d.directory().absolutePath();
    seenFilters = d.nameFilters();
    d.selectFile(QString::fromStdString((dir.path() / "data" / "Uriage.csv").string()));
    // As the Open button does, once this check has returned.
    QMetaObject::invokeMethod(&d, "accept", Qt::QueuedConnection);
  });
  std::u16string fnm = u"c:\\data\\x.csv";
  EXPECT_TRUE(show(0, fnm));
  EXPECT_EQ(seenTitle, QStringLiteral("売上ファイル"));
  EXPECT_EQ(seenDir.toStdString(), (dir.path() / "data").string());
  EXPECT_EQ(seenFilters.size(), 2);
  EXPECT_EQ(fnm, fromUtf8(lowerAscii((dir.path() / "data" / "Uriage.csv").string())));
  EXPECT_EQ(std::filesystem::current_path(), start);
}

TEST_F(QtDialogTest, ClosingTheDialogIsACancel) {
  whenShown([](QFileDialog& d) { QMetaObject::invokeMethod(&d, "reject", Qt::QueuedConnection); });
  std::u16string fnm = u"c:\\data\\x.csv";
  EXPECT_FALSE(show(1, fnm));
  EXPECT_EQ(fnm, u"c:\\data\\x.csv");
}

}  // namespace
}  // namespace vorn::net::test
