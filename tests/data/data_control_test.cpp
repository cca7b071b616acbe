// Host data controls whose connect string names a database: Refresh runs
// the statement there and the bound grid follows the result's fields.
#include "data_fixture.h"
#include "support/error_of.h"
#include "vorn/automation/host.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/form_json.h"

namespace vorn::rdo::testing {
namespace {

using vorn::testing::errorOf;

// Checks that Refresh on a form's data control runs its statement in a database, and that the
// bound grid then shows the result's columns and current row. queryForm builds the form from JSON,
// with the connect string escaped by jsonText; a test then sets RecordSource, calls Refresh and
// reads the record set and the grid. The last test uses a form with rows of its own and no
// database.
std::string jsonText(std::u16string_view s) {
  std::string out;
  for (char c : toUtf8(s)) {
    // A quote or backslash would break the JSON literal, so a\b goes in as a\\b. Bytes of
    // multibyte UTF-8 characters are all above 0x7F and cannot match either.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

HostObject queryForm(std::u16string_view connect) {
  return HostObject(host::loadForm(R"({"name": "FrmQ", "controls": [
    {"type": "DataGrid", "name": "GridData", "DataSource": "DataCtl"},
    {"type": "DataControl", "name": "DataCtl", "ConnectionString": ")" + jsonText(connect) + R"("}]})"));
}

TEST_P(DataTest, RefreshRunsTheRecordSourceAndTheGridTakesItsFields) {
  makeItems();
  HostObject f = queryForm(connect_);
  f[u"DataCtl"][u"RecordSource"] = u"select code, name, price from items where qty > 2 order by code";
  f[u"DataCtl"][u"Refresh"].call();
  HostObject rs = f[u"DataCtl"][u"Recordset"].object();
  // A001, A002 and B001 have qty 10, 3 and 7; the NULL of A003 fails the comparison and B002 has
  // 1.
  EXPECT_EQ(rs[u"RecordCount"].i32(), 3);
  EXPECT_EQ(rs[u"Fields"](2)[u"Type"].i32(), 131);
  EXPECT_EQ(f[u"GridData"][u"Columns"][u"Count"].i32(), 3);
  EXPECT_EQ(f[u"GridData"][u"Columns"](1)[u"Caption"].str(), u"name");
  EXPECT_EQ(f[u"GridData"][u"Columns"](0).str(), u"A001");  // the current row's text
  rs[u"MoveNext"].call();
  EXPECT_EQ(f[u"GridData"][u"Columns"](1).str(), u"ノート");
  // Row counts from 0, so 2 is the third row, B001.
  f[u"GridData"][u"Row"] = 2;
  EXPECT_EQ(f[u"GridData"][u"Columns"](0).str(), u"B001");

  // The next statement reuses the connection; the previous result is closed.
  f[u"DataCtl"][u"RecordSource"] = u"select code from items";
  f[u"DataCtl"][u"Refresh"].call();
  EXPECT_EQ(errorOf([&] { rs[u"EOF"].get(); }), 40060);
  EXPECT_EQ(f[u"DataCtl"][u"Recordset"][u"RecordCount"].i32(), 5);
  EXPECT_EQ(f[u"GridData"][u"Columns"][u"Count"].i32(), 1);
}

TEST_P(DataTest, ARejectedStatementFailsRefreshWithTheDriverError) {
  makeItems();
  HostObject f = queryForm(connect_);
  f[u"DataCtl"][u"RecordSource"] = u"select code from items";
  f[u"DataCtl"][u"Refresh"].call();
  // The first Refresh has already opened the connection, so the error comes from the statement,
  // which stops after where.
  f[u"DataCtl"][u"RecordSource"] = u"select code from items where";
  EXPECT_EQ(errorOf([&] { f[u"DataCtl"][u"Refresh"].call(); }), 40002);
}

TEST(DataControl, WithoutAConnectStringTheDescriptionRowsStay) {
  HostObject f(host::loadForm(R"({"name": "F", "controls": [
    {"type": "DataControl", "name": "DataCtl", "RecordSource": "select 1",
     "fields": [{"name": "k", "type": 202}], "rows": [["x"]]}]})"));
  f[u"DataCtl"][u"Refresh"].call();
  EXPECT_EQ(f[u"DataCtl"][u"Recordset"][u"RecordCount"].i32(), 1);
}

}  // namespace
}  // namespace vorn::rdo::testing
