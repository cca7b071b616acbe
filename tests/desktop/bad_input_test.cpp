// Bad input on the desktop: a description naming an unknown control kind or
// member fails to load with the model's error and leaves the open windows
// alone; a database that cannot be opened answers the query in a message
// box with the conditions kept; closing the window in the middle of the road
// unloads the form and the next Show brings it back in its design state.
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "demo_client.h"
#include "vorn/automation/error.h"
#include "vorn/automation/host.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/form_json.h"
#include "vorn/host/runtime.h"
#include "vorn/qt/desktop.h"
#include "client_fixture.h"

namespace vorn::desktop::test {
namespace {

namespace fs = std::filesystem;

class BadInput : public ClientTest {
 protected:
  enum class Closed { Dialog, QueryForm };
  // Closes a window while the CSV export runs, and checks what was kept.
  void closeMidExport(Closed which);
};

TEST_F(BadInput, UnknownKindsAndMembersFailToLoadNamingThePlace) {
  HostObject shown(host::loadForm(R"({"name":"FrmOk","Caption":"確認","controls":[{"type":"Label","name":"L","Caption":"x"}]})"));
  shown["Show"].call();
  struct Case {
    const char* json;
    const char* names;
  } cases[] = {
      {R"({"name":"F","controls":[{"type":"Slider","name":"S"}]})", "Slider"},
      {R"({"name":"F","controls":[{"type":"TextBox","name":"T","Colour":1}]})", "Colour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      host::loadForm(c.json);
      ADD_FAILURE() << "loaded";
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.number(), 5);
      EXPECT_NE(toUtf8(e.description()).find(c.names), std::string::npos) << toUtf8(e.description());
    }
  }
  desktop->sync();
  EXPECT_EQ(desktop->mismatches(), std::vector<std::string>{});
  EXPECT_TRUE(desktop->window(*shown.get())->isVisible());
}

TEST_F(BadInput, ADatabaseThatCannotBeOpenedIsSaidClearly) {
  // At start: the client does not come up, and says why.
  try {
    demo::DemoClient bad(*desktop, VORN_LIB_DIR, VORN_FORMS_DIR, work, "/nonexistent/dir/sales.db");
    ADD_FAILURE() << "opened";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), 3051);
    EXPECT_NE(toUtf8(e.description()).find("/nonexistent/dir/sales.db"), std::string::npos) << toUtf8(e.description());
  }
  // While running: the database file turns into something else.
  client = std::make_unique<demo::DemoClient>(*desktop, VORN_LIB_DIR, VORN_FORMS_DIR, work);
  client->show();
  HostObject f(Ref<Dispatch>(&client->queryForm()));
  std::ofstream(client->database(), std::ios::binary | std::ios::trunc) << "not a database, not at all........";
  f["TextSQL"](int16_t{1})["Text"] = Variant(u"金額 > 0");
  QTest::mouseClick(desktop->widget(*f["CmdExec"].object().get()), Qt::LeftButton);
  const auto& boxes = host::runtime().messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(toUtf8(boxes.back().prompt).find("データベースを開けません"), std::string::npos) << toUtf8(boxes.back().prompt);
  // Nothing lost: the conditions stay, the form stays open and usable.
  EXPECT_EQ(f["TextSQL"](int16_t{1})["Text"].str(), u"金額 > 0");
  EXPECT_TRUE(f["Visible"].toBool());
  EXPECT_TRUE(f["CmdExec"]["Enabled"].toBool());
  desktop->sync();
  EXPECT_EQ(desktop->mismatches(), std::vector<std::string>{});
}

TEST_F(BadInput, ClosingTheWindowUnloadsTheFormAndShowBringsItBack) {
  client = std::make_unique<demo::DemoClient>(*desktop, VORN_LIB_DIR, VORN_FORMS_DIR, work);
  client->show();
  HostObject f(Ref<Dispatch>(&client->queryForm()));
  f["TextSQL"](int16_t{1})["Text"] = Variant(u"金額 > 0");
  client->runQuery();
  QWidget* window = desktop->window(*f.get());
  ASSERT_TRUE(window->isVisible());
  window->close();  // as the window's close box does
  EXPECT_FALSE(f["Visible"].toBool());
  EXPECT_FALSE(window->isVisible());
  f["Show"].call();
  desktop->sync();
  EXPECT_TRUE(desktop->window(*f.get())->isVisible());
  EXPECT_EQ(f["TextSQL"](int16_t{1})["Text"].str(), u"金額 > 1000") << "the design state again";
  EXPECT_EQ(desktop->mismatches(), std::vector<std::string>{});
}

TEST_F(BadInput, ClosingTheCsvDialogMidExportCancelsKeepingTheLinesWritten) {
  closeMidExport(Closed::Dialog);
}

TEST_F(BadInput, ClosingTheQueryWindowMidExportCancelsKeepingTheLinesWritten) {
  closeMidExport(Closed::QueryForm);
}

void BadInput::closeMidExport(Closed which) {
  // A clock one second further at each reading: the export lets pending
  // events run at every record, as a long export does once a second.
  double serial = 46000.5;
  host::runtime().setClock([&serial] { return Date{serial += 1.0 / 86400}; });
  open();
  client->show();
  client->runQuery();
  HostObject f = query();
  ASSERT_EQ(f["DataCtl"]["Recordset"]["RecordCount"].i32(), 3);
  client->exportCsv();
  HostObject dialog(Ref<Dispatch>(&client->csvDialog()));
  const fs::path file = work / "out.csv";
  dialog["TextCSV"]["Text"] = Variant(fromUtf8(file.string()));
  // The user closes a window while the export runs.
  QWidget* window = desktop->window(which == Closed::Dialog ? *dialog.get() : *f.get());
  QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
  EXPECT_FALSE(client->runExport());

  // Told: in a box when the dialog went, on the dialog's line otherwise.
  const std::u16string cancelled = u"出力キャンセルされました。";
  if (which == Closed::Dialog) {
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back(), cancelled);
    EXPECT_FALSE(dialog["Visible"].toBool());
  } else {
    EXPECT_EQ(dialog["LabelMsg"]["Caption"].str(), cancelled);
    EXPECT_TRUE(dialog["Visible"].toBool());
    EXPECT_FALSE(f["Visible"].toBool());
  }
  // Nothing lost: the lines written so far are in the file, the first
  // records of the query in order.
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 1u) << "at least the header";
  EXPECT_LT(lines.size(), 4u) << "stopped before the last record";
  const char* records[] = {"\"00000101\",", "\"00000102\",", "\"00000106\","};
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(0, 11), records[i - 1]) << lines[i];
  if (which == Closed::Dialog) {
    // The query's records are still there and the grid shows them.
    EXPECT_EQ(f["DataCtl"]["Recordset"]["RecordCount"].i32(), 3);
    EXPECT_TRUE(f["GridData"]["Visible"].toBool());
  }
  desktop->sync();
  EXPECT_EQ(desktop->mismatches(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vorn::desktop::test
