/*
 * Drives the demo client's real windows with synthetic mouse and key events and keeps a picture
 * after each stage. walk() runs the stages in a fixed order, and each builds on the state the one
 * before left: the typed condition feeds the query, and the saved name and the CSV export follow
 * it. Its local helper shoot() lets events settle, captures the window through screenOf() and
 * appends a Step. Controls are found by object name at the moment of use.
 */
#include "demo_walk.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QWidget>

namespace vorn::demo {

namespace fs = std::filesystem;

// Pending events run first, so that a repaint already queued is in the picture. Both capture paths
// end in RGB32, which lets callers compare pixels without caring which path was taken.
QImage screenOf(QWidget& window) {
  QCoreApplication::processEvents();
  QScreen* screen = window.screen();
  QImage img;
  // Only on xcb is the screen read; elsewhere, or when that grab yields a null image, the widget
  // renders itself below.
  if (screen && QGuiApplication::platformName() == QLatin1String("xcb"))
    img = screen->grabWindow(window.winId()).toImage();
  if (img.isNull()) img = window.grab().toImage();
  return img.convertToFormat(QImage::Format_RGB32);
}

namespace {

QWidget* find(QWidget& window, const char* objectName) { return window.findChild<QWidget*>(QString(objectName)); }

// Types `text` as key presses carrying the characters (Japanese included,
// as an input method delivers them).
void type(QWidget* w, const QString& text) {
  // One press and release per UTF-16 unit, with key code 0: the widget has only the event's text
  // to work from.
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
}

void settle() {
  // Five rounds with waits between them take at least 100 ms, so timers and events posted by
  // earlier events get their turn too.
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    QTest::qWait(20);
  }
}

}  // namespace

std::vector<Step> walk(DemoClient& client, qt::Desktop& desktop, const fs::path& shotDir) {
  fs::create_directories(shotDir);
  desktop.setInteractive(false);
  std::vector<Step> steps;
  Dispatch& form = client.queryForm();
  auto shoot = [&](const std::string& name, Dispatch* of = nullptr) {
    settle();
    QWidget& w = *desktop.window(of ? *of : form);
    Step s{name, shotDir / (name + ".png"), screenOf(w), w.grab().toImage().convertToFormat(QImage::Format_RGB32), {}};
    auto* grid = qobject_cast<QTableWidget*>(find(w, "GridData"));
    if (grid && grid->rowCount() > 0 && grid->columnCount() > 1) {
      // visualRect answers in viewport coordinates, so the corner is mapped to the window, the
      // same origin as the grabbed images. Row 0, column 1 exists only under the check above;
      // otherwise firstCell stays empty.
      const QRect r = grid->visualRect(grid->model()->index(0, 1));
      s.firstCell = QRect(grid->viewport()->mapTo(&w, r.topLeft()), r.size());
    }
    s.screen.save(QString::fromStdString(s.shot.string()));
    steps.push_back(std::move(s));
  };
  auto click = [&](const char* button) {
    if (QWidget* b = find(*desktop.window(form), button)) QTest::mouseClick(b, Qt::LeftButton);
  };

  client.show();
  shoot("1-opened");

  // The where box: the user clears it and types the condition.
  if (auto* where = qobject_cast<QLineEdit*>(find(*desktop.window(form), "TextSQL(1)"))) {
    where->setFocus();
    where->selectAll();
    QTest::keyClick(where, Qt::Key_Backspace);
    type(where, QStringLiteral("金額 >= 1000"));
  }
  shoot("2-conditions");

  click("CmdExec");
  shoot("3-query");

  // The conditions saved under a name: the SQL dialog, the name typed, 登録.
  click("CmdSQL");
  settle();
  if (QWidget* dialog = desktop.window(client.sqlDialog())) {
    if (auto* name = qobject_cast<QLineEdit*>(find(*dialog, "TextNew"))) {
      name->setFocus();
      type(name, QStringLiteral("千円以上"));
    }
    if (QWidget* ok = find(*dialog, "CmdOK")) QTest::mouseClick(ok, Qt::LeftButton);
  }
  // The dialog is still open here and is the window captured; it is closed only after the shot.
  shoot("4-saved", &client.sqlDialog());
  if (QWidget* dialog = desktop.window(client.sqlDialog()))
    if (QWidget* close = find(*dialog, "CmdCancel")) QTest::mouseClick(close, Qt::LeftButton);

  // The CSV dialog: the user types the file name and presses OK.
  click("CmdCSV");
  settle();
  if (QWidget* dialog = desktop.window(client.csvDialog())) {
    if (auto* name = qobject_cast<QLineEdit*>(find(*dialog, "TextCSV"))) {
      name->selectAll();
      QTest::keyClick(name, Qt::Key_Backspace);
      type(name, QString::fromStdString((shotDir / "売上.csv").string()));
    }
    if (QWidget* ok = find(*dialog, "CmdOK")) QTest::mouseClick(ok, Qt::LeftButton);
  }
  shoot("5-csv");

  client.zoom(120);
  shoot("6-zoom");

  desktop.window(form)->resize(900, 640);
  shoot("7-resized");

  client.about();
  shoot("8-about");
  return steps;
}

}  // namespace vorn::demo
