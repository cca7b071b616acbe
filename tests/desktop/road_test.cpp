// The demo client's road of one query on real windows under Xvfb: the
// scripted walk types the conditions, runs the query, saves the conditions,
// exports, zooms and resizes; the results are read back through the model's Dispatch members
// and the screenshots are checked against the widgets' own rendering.
#include <QFontDatabase>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "demo_walk.h"
#include "vorn/automation/error.h"
#include "vorn/automation/host.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/runtime.h"
#include "client_fixture.h"
#include "xvfb_fixture.h"

namespace vorn::desktop::test {
namespace {

namespace fs = std::filesystem;

fs::path artefacts() {
  const char* b = std::getenv("VORN_BUILD_DIR");
  return fs::path(b ? b : fs::temp_directory_path().string()) / "artifacts" / "desktop";
}

// Pixels of `a` and `b` in `r` that differ.
int differing(const QImage& a, const QImage& b, const QRect& r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++n;
  return n;
}

int distinctColours(const QImage& img) {
  std::set<QRgb> seen;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2) seen.insert(img.pixel(x, y));
  return static_cast<int>(seen.size());
}

// Pixels of a region unlike its most common colour (the text drawn on it).
int ink(const QImage& img, const QRect& r) {
  std::map<QRgb, int> count;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ++count[img.pixel(x, y)];
  int most = 0, all = 0;
  for (const auto& [c, n] : count) {
    most = std::max(most, n);
    all += n;
  }
  return all - most;
}

// The query form's design size (examples/forms/query_form.json).
constexpr double kDesignWidth = 12000, kDesignHeight = 9000;

int px(double twips) { return static_cast<int>(twips / host::Runtime::kTwipsPerPixel + 0.5); }

using DesktopRoad = ClientTest;

TEST_F(DesktopRoad, TheQueryRoadOnRealWindows) {
  open();
  fs::remove_all(artefacts());  // the files of an earlier run
  const std::vector<demo::Step> steps = demo::walk(*client, *desktop, artefacts());
  ASSERT_EQ(steps.size(), 8u);
  HostObject f = query();

  // What the user typed reached the model, and the query ran on it.
  EXPECT_EQ(f["TextSQL"](int16_t{1})["Text"].str(), u"金額 >= 1000");
  EXPECT_EQ(f["DataCtl"]["Recordset"]["RecordCount"].i32(), 3);
  EXPECT_EQ(f["LabelMsg"]["Caption"].str(), u"3 件のデータがあります。");
  EXPECT_EQ(f["GridData"]["Columns"]["Count"].i32(), 3);

  // The grid widget shows the records the model holds.
  auto* grid = qobject_cast<QTableWidget*>(desktop->widget(*f["GridData"].object().get()));
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->rowCount(), 3);
  f["GridData"]["Row"] = Variant(int32_t{0});
  EXPECT_EQ(grid->item(0, 1)->text().toStdU16String(), f["GridData"]["Columns"](int32_t{1})["Text"].str());
  EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("山田商店"));

  // The CSV file the dialog wrote: the header and the three records found.
  std::ifstream csv(artefacts() / "売上.csv", std::ios::binary);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(csv, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].substr(0, 11), "\"00000101\",");
  EXPECT_FALSE(client->csvDialog().invoke(client->csvDialog().idOf(u"Visible"), kGet, {}).toBool())
      << "the dialog closes after a complete export";

  // Resizing the window is a resize of the form, and its Resize handler
  // laid the controls out for the new size from the design layout.
  EXPECT_EQ(f["Width"].i32(), 900 * host::Runtime::kTwipsPerPixel);
  EXPECT_EQ(f["Height"].i32(), 640 * host::Runtime::kTwipsPerPixel);
  const double rx = f["Width"].dbl() / kDesignWidth, ry = (f["Height"].dbl() - 660) / (kDesignHeight - 660);
  const double r = std::min(rx, ry);
  struct Design {
    const char* name;
    int index;
    double left, top, width, height;
  };
  const Design design[] = {{"GridData", -1, 120, 2400, 11640, 5100},
                           {"CmdExec", -1, 8200, 1440, 1095, 375},
                           {"TextSQL", 1, 1020, 960, 7000, 315},
                           {"LabelMsg", -1, 120, 7980, 9000, 255}};
  for (const Design& d : design) {
    SCOPED_TRACE(d.name);
    HostObject c = d.index < 0 ? f[d.name].object() : f[d.name](static_cast<int16_t>(d.index)).object();
    const bool full = std::string(d.name) == "GridData";  // the grid takes the full vertical stretch
    EXPECT_NEAR(c["Left"].dbl(), rx * d.left, 1);
    EXPECT_NEAR(c["Top"].dbl(), ry * d.top, 1);
    EXPECT_NEAR(c["Width"].dbl(), rx * d.width, 1);
    EXPECT_NEAR(c["Height"].dbl(), (full ? ry : r) * d.height, 1);
    EXPECT_TRUE(c["Visible"].toBool());
  }
  // The grid widget sits where the model says, and the display draws it
  // there: its white inside reaches the new right edge, the window's own
  // background begins after it.
  QWidget& shown = *desktop->window(*f.get());
  const QRect want(px(f["GridData"]["Left"].dbl()), px(f["GridData"]["Top"].dbl()), px(f["GridData"]["Width"].dbl()),
                   px(f["GridData"]["Height"].dbl()));
  EXPECT_EQ(grid->geometry(), want);
  EXPECT_GT(want.right(), px(120 + 11640) + 50) << "wider than at design size";
  const QRect inWindow(grid->parentWidget()->mapTo(&shown, want.topLeft()), want.size());
  const demo::Step& resized = steps[6];
  const int midY = inWindow.center().y() + 30;  // below the records
  EXPECT_EQ(QColor(resized.screen.pixel(inWindow.right() - 4, midY)), grid->palette().color(QPalette::Base));
  EXPECT_EQ(QColor(resized.screen.pixel(inWindow.right() + 4, midY)), shown.palette().color(QPalette::Window));
  EXPECT_EQ(QColor(resized.screen.pixel(inWindow.center().x(), inWindow.bottom() - 4)),
            grid->palette().color(QPalette::Base));

  // The saved conditions: the name typed in the SQL dialog is the list's
  // new entry after the form's own two, with the boxes as they were.
  EXPECT_EQ(f["ComboSQL"]["ListCount"].i32(), 3);
  EXPECT_EQ(f["ComboSQL"]["List"](int32_t{2}).str(), u"千円以上");
  EXPECT_EQ(client->readPrivate(u"uriage.exe", u"qt00"), u"千円以上");
  EXPECT_EQ(client->readPrivate(u"uriage.exe", u"qw00"), u"金額 >= 1000");

  // The form's caption is the window's title on the X server.
  QWidget& window = shown;
  EXPECT_EQ(xTitle(Xvfb::get()->display(), window.winId()), "売上照会");

  // A CJK font is there and the Japanese cell text is drawn.
  EXPECT_FALSE(QFontDatabase::families(QFontDatabase::Japanese).isEmpty());

  for (const demo::Step& s : steps) {
    SCOPED_TRACE(s.name);
    EXPECT_TRUE(fs::exists(s.shot));
    EXPECT_GT(distinctColours(s.screen), 8) << "a blank screenshot";
    ASSERT_EQ(s.screen.size(), s.own.size());
    // The display shows what the window drew: the whole window, pixel for pixel.
    EXPECT_LE(differing(s.screen, s.own, s.screen.rect()), s.screen.width() * s.screen.height() / 100);
  }
  // After the query the first data cell carries its text (ink) on the display.
  const demo::Step& afterQuery = steps[2];
  ASSERT_FALSE(afterQuery.firstCell.isEmpty());
  EXPECT_GT(ink(afterQuery.screen, afterQuery.firstCell), 20);
  EXPECT_EQ(differing(afterQuery.screen, afterQuery.own, afterQuery.firstCell), 0);
  EXPECT_TRUE(steps[0].firstCell.isEmpty()) << "no records before the query";

  // Methods not built yet answer in a message box, named; nothing else failed.
  for (const std::u16string& p : boxes()) {
    const bool pending = p.find(u": 445 ") != std::u16string::npos;
    const bool about = p.find(u"vornsub") != std::u16string::npos;
    EXPECT_TRUE(pending || about) << toUtf8(p);
  }
}

TEST_F(DesktopRoad, TheEntryFormFindsItsRecords) {
  open();
  client->show();
  HostObject e(Ref<Dispatch>(&client->entryForm()));
  e["TextSQL"](int16_t{0})["Text"] = Variant(u"金額 >= 1000");
  QTest::mouseClick(desktop->widget(*e["CmdExec"].object().get()), Qt::LeftButton);
  EXPECT_EQ(boxes(), std::vector<std::u16string>{});
  EXPECT_EQ(e["GridData"]["Rows"].i32(), 3);
  EXPECT_EQ(e["GridData"]["TextMatrix"](int32_t{1}, int32_t{1}).str(), u"00000201");
  EXPECT_EQ(e["GridData"]["TextMatrix"](int32_t{2}, int32_t{2}).str(), u"佐藤工業");
  auto* grid = qobject_cast<QTableWidget*>(desktop->widget(*e["GridData"].object().get()));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(grid->item(2, 2)->text(), QStringLiteral("佐藤工業"));
  desktop->sync();
  EXPECT_EQ(desktop->mismatches(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vorn::desktop::test
