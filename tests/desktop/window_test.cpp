// What the window system does to the demo client's windows, seen in the
// model: a window resized by the user lays its form out again, its size
// saved from the menu comes back when the form opens again (closed and
// shown, or in a new client), and the window the window system activates is
// Screen.ActiveForm.
#include <QAction>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <fstream>

#include "client_fixture.h"
#include "vorn/automation/ustring.h"

namespace vorn::desktop::test {
namespace {

void settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    QTest::qWait(10);
  }
}

// Chooses the menu item captioned `caption` of a window, as the user does.
bool chooseMenu(QWidget& window, const QString& caption) {
  for (QAction* a : window.findChildren<QAction*>())
    if (a->text() == caption) {
      a->trigger();
      return true;
    }
  return false;
}

using WindowTest = ClientTest;

TEST_F(WindowTest, TheSavedSizeComesBackWhenTheFormOpensAgain) {
  open();
  client->show();
  HostObject f = query();
  QWidget* window = desktop->window(*f.get());
  window->resize(1000, 700);  // the user drags the window's corner
  settle();
  ASSERT_EQ(f["Width"].i32(), 15000);
  ASSERT_EQ(f["Height"].i32(), 10500);
  const double gridWidth = f["GridData"]["Width"].dbl();
  EXPECT_NEAR(gridWidth, 11640.0 * 15000 / 12000, 1) << "laid out for the new size";
  ASSERT_TRUE(chooseMenu(*window, QStringLiteral("Savesize")));
  EXPECT_EQ(boxes(), std::vector<std::u16string>{});
  EXPECT_EQ(client->readPrivate(u"uriage.exe", u"width"), u"15000");
  EXPECT_EQ(client->readPrivate(u"uriage.exe", u"height"), u"10500");
  EXPECT_EQ(client->readPrivate(u"uriage.exe", u"state"), u"0");

  // Closed: the form goes back to its design; shown again: the saved size,
  // the controls laid out for it, the window that size.
  window->close();
  ASSERT_FALSE(f["Visible"].toBool());
  EXPECT_EQ(f["Width"].i32(), 12000);
  f["Show"].call();
  settle();
  EXPECT_EQ(f["Width"].i32(), 15000);
  EXPECT_EQ(f["Height"].i32(), 10500);
  EXPECT_NEAR(f["GridData"]["Width"].dbl(), gridWidth, 1);
  window = desktop->window(*f.get());
  EXPECT_EQ(window->size(), QSize(1000, 700));
  // The form's controls work again (wired at its Load): the query runs.
  QTest::mouseClick(desktop->widget(*f["CmdExec"].object().get()), Qt::LeftButton);
  EXPECT_EQ(f["DataCtl"]["Recordset"]["RecordCount"].i32(), 3);

  // A new client on the same work folder opens at the saved size too; the
  // entry form keeps its own (none saved: its design size).
  open();
  client->show();
  settle();
  f = query();
  EXPECT_EQ(f["Width"].i32(), 15000);
  EXPECT_EQ(f["Height"].i32(), 10500);
  EXPECT_EQ(desktop->window(*f.get())->size(), QSize(1000, 700));
  EXPECT_EQ(entry()["Width"].i32(), 11520);
  EXPECT_EQ(boxes(), std::vector<std::u16string>{});
  desktop->sync();
  EXPECT_EQ(desktop->mismatches(), std::vector<std::string>{});
}

TEST_F(WindowTest, ASavedSizeIsKeptOnTheScreenAndNoSizeIsTheDesignSize) {
  struct Case {
    const char *width, *height;
    int32_t wantWidth, wantHeight;
  } cases[] = {
      {"abc", "9000", 12000, 9000},  // not a number: the design size
      {"-5", "0", 12000, 9000},
      {"99999", "99999", 1280 * 15, 1024 * 15},  // the screen at most, the window moved onto it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    std::filesystem::create_directories(work / "pini");
    std::ofstream(work / "pini" / "demo.ini", std::ios::binary | std::ios::trunc)
        << "[uriage.exe]\r\nstate=0\r\nwidth=" << c.width << "\r\nheight=" << c.height << "\r\n";
    open();
    client->show();
    settle();
    HostObject f = query();
    EXPECT_EQ(f["Width"].i32(), c.wantWidth);
    EXPECT_EQ(f["Height"].i32(), c.wantHeight);
    EXPECT_LE(f["Left"].i32() + f["Width"].i32(), 1280 * 15);
    EXPECT_LE(f["Top"].i32() + f["Height"].i32(), 1024 * 15);
    EXPECT_EQ(desktop->window(*f.get())->size(), QSize(c.wantWidth / 15, c.wantHeight / 15));
    EXPECT_EQ(boxes(), std::vector<std::u16string>{});
  }
}

TEST_F(WindowTest, TheEntryFormFollowsItsWindowToo) {
  open();
  client->show();
  HostObject e = entry();
  desktop->window(*e.get())->resize(960, 554);  // 1.25 times the design width, the design height
  settle();
  const double rx = e["Width"].dbl() / 11520, ry = (e["Height"].dbl() - 660) / (8310 - 660);
  EXPECT_NEAR(e["GridData"]["Width"].dbl(), rx * 7500, 1);
  EXPECT_NEAR(e["GridData"]["Height"].dbl(), ry * 2400, 1);
  EXPECT_NEAR(e["CmdAdd"]["Left"].dbl(), rx * 7800, 1);
  EXPECT_NEAR(e["LineSep"]["X2"].dbl(), rx * 11280, 1) << "a line scales by its end points";
  EXPECT_EQ(boxes(), std::vector<std::u16string>{});
}

TEST_F(WindowTest, TheActivatedWindowIsTheActiveForm) {
  open();
  client->show();
  HostObject f = query(), e = entry();
  HostObject screen = HostObject(host::globalServices())["Screen"].object();
  settle();
  QWidget* queryWindow = desktop->window(*f.get());
  QWidget* entryWindow = desktop->window(*e.get());
  // The X server gives the entry window the focus, as a window manager does
  // when the user clicks it.
  ASSERT_TRUE(xFocus(Xvfb::get()->display(), entryWindow->winId()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return entryWindow->isActiveWindow(); }, 3000));
  EXPECT_EQ(screen["ActiveForm"]["Name"].str(), u"FrmEntry");
  ASSERT_TRUE(xFocus(Xvfb::get()->display(), queryWindow->winId()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return queryWindow->isActiveWindow(); }, 3000));
  EXPECT_EQ(screen["ActiveForm"]["Name"].str(), u"FrmQuery");
  ASSERT_TRUE(xFocus(Xvfb::get()->display(), entryWindow->winId()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return entryWindow->isActiveWindow(); }, 3000));
  EXPECT_EQ(screen["ActiveForm"]["Name"].str(), u"FrmEntry");
}

}  // namespace
}  // namespace vorn::desktop::test
