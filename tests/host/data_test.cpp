// The data control, its recordset, the bound grid and combo, and the
// recordset providers a database layer plugs in.
#include "host_fixture.h"
#include "vorn/host/errors.h"
#include "vorn/registry/registry.h"

#include <filesystem>

namespace vorn::host::test {
namespace {

// Checks how records flow from a data control to the controls bound to it. The control's recordset
// holds the current record; the grid shows and moves that record, while the combo searches the
// rows without moving it. Refresh replaces the recordset, asking the control's own provider first,
// then the runtime's, and falls back to the rows in the description when there is no connection
// string. Tables built in code stand for what a database layer would return, so no database is
// needed.
class HostData : public HostTest {};

// The grid names DataCtl before that control is declared, so binding must not depend on
// declaration order. The null amount and null day are there for the Null checks.
constexpr std::string_view kForm = R"({
  "name": "FrmQ",
  "controls": [
    {"type": "DataGrid", "name": "GridData", "DataSource": "DataCtl"},
    {"type": "DataControl", "name": "DataCtl", "RecordSource": "select * from t",
     "fields": [{"name": "code", "type": 202, "size": 5}, {"name": "amount", "type": 131}, {"name": "day", "type": 7}],
     "rows": [["001", 12.5, "2024/01/31"], ["002", null, "2024/02/01"], ["003", 7, null]]},
    {"type": "DBCombo", "name": "DBComboCode", "RowSource": "DataCtl", "ListField": "code", "BoundColumn": "amount"}
  ]})";

// Builds a table with two text fields, k and v. An empty list still gives both fields, which makes
// a recordset with columns but no records.
RecordTable twoFields(std::initializer_list<std::pair<const char16_t*, const char16_t*>> rows) {
  RecordTable t;
  t.fields = {{u"k", fieldtype::kVarWChar, 4}, {u"v", fieldtype::kVarWChar, 10}};
  for (auto& [k, v] : rows) t.rows.push_back({Variant(k), Variant(v)});
  return t;
}

TEST_F(HostData, RecordsetWalksTheDescribedRows) {
  HostObject f = formFrom(kForm);
  // One object is kept for the whole test, so every move and read below acts on the same current
  // record.
  HostObject rs = f[u"DataCtl"][u"Recordset"].object();
  EXPECT_EQ(rs[u"RecordCount"].i32(), 3);
  EXPECT_FALSE(rs[u"BOF"].toBool());
  EXPECT_EQ(rs[u"AbsolutePosition"].i32(), 1);
  std::vector<std::u16string> codes;
  while (!rs[u"EOF"].toBool()) {
    // The field is declared as "code"; finding it as "CODE" shows that names match without regard
    // to case.
    codes.push_back(rs[u"Fields"](u"CODE")[u"Value"].str());
    rs[u"MoveNext"].call();
  }
  EXPECT_EQ(codes, (std::vector<std::u16string>{u"001", u"002", u"003"}));
  // Past the last record the position is the marker -3 and not 4, and both moving on and reading a
  // field fail until a move lands on a record again.
  EXPECT_EQ(rs[u"AbsolutePosition"].i32(), -3);
  EXPECT_EQ(errorOf([&] { rs[u"MoveNext"].call(); }).number(), errors::kNoCurrentRecord);
  EXPECT_EQ(errorOf([&] { rs[u"Fields"](0)[u"Value"].get(); }).number(), errors::kNoCurrentRecord);

  rs[u"MoveFirst"].call();
  // Stepping back from the first record is allowed once and sets BOF; the next step back is an
  // error, just as at the other end.
  rs[u"MovePrevious"].call();
  EXPECT_TRUE(rs[u"BOF"].toBool());
  EXPECT_EQ(errorOf([&] { rs[u"MovePrevious"].call(); }).number(), errors::kNoCurrentRecord);
  rs[u"MoveLast"].call();
  EXPECT_TRUE(rs[u"Fields"](u"day").value().isNull());
  // Positions count from 1, so 2 is the record with the null amount, and 4 is one past the three
  // records.
  rs[u"AbsolutePosition"] = 2;
  EXPECT_TRUE(rs[u"Fields"](1).value().isNull());
  EXPECT_EQ(errorOf([&] { rs[u"AbsolutePosition"] = 4; }).number(), errors::kBadArgument);

  // Types: the numeric field holds numbers, the date field dates.
  rs[u"MoveFirst"].call();
  // Field numbers count from 0, unlike record positions: 1 is the amount and 3 is already one too
  // many.
  EXPECT_EQ(rs[u"Fields"](1)[u"Type"].i32(), 131);
  EXPECT_EQ(rs[u"Fields"](1).dbl(), 12.5);
  EXPECT_TRUE(rs[u"Fields"](2).value().isDate());
  EXPECT_EQ(rs[u"Fields"](0)[u"Size"].i32(), 5);
  EXPECT_EQ(rs[u"Fields"][u"Count"].i32(), 3);
  EXPECT_EQ(errorOf([&] { rs[u"Fields"](u"nope").get(); }).number(), errors::kItemNotFound);
  EXPECT_EQ(errorOf([&] { rs[u"Fields"](3).get(); }).number(), errors::kItemNotFound);
  rs[u"Fields"](1) = u"99";  // written through the field's default member, converted to its type
  EXPECT_TRUE(rs[u"Fields"](1).value().sameAs(Variant(99.0)));
}

TEST_F(HostData, EmptyRecordsetsRefuseToMove) {
  // This recordset is made without a form. With no rows it is at both ends at once, and even
  // MoveFirst has no record to go to.
  Ref<Dispatch> rs = makeRecordset(twoFields({}));
  HostObject h(rs);
  EXPECT_TRUE(h[u"EOF"].toBool());
  EXPECT_TRUE(h[u"BOF"].toBool());
  EXPECT_EQ(errorOf([&] { h[u"MoveFirst"].call(); }).number(), errors::kNoCurrentRecord);
  RecordTable bad = twoFields({});
  // The row holds one value for two fields, so the table is refused when the recordset is made,
  // not when the row is read.
  bad.rows.push_back({Variant(u"only one")});
  EXPECT_EQ(errorOf([&] { makeRecordset(bad); }).number(), err::kInvalidProcedureCall);
}

TEST_F(HostData, GridShowsTheCurrentRecordThroughItsColumns) {
  HostObject f = formFrom(kForm);
  auto g = f[u"GridData"];
  // The description gives the grid no columns of its own, so these come from the recordset. The
  // assertion stops the test here because the reads below need all three.
  ASSERT_EQ(g[u"Columns"][u"Count"].i32(), 3);  // one column per field
  EXPECT_EQ(g[u"Columns"](1)[u"Caption"].str(), u"amount");
  EXPECT_EQ(g[u"Row"].i32(), 0);
  EXPECT_EQ(g[u"Col"].i32(), 0);
  EXPECT_EQ(g.str(), u"001");
  EXPECT_EQ(g[u"Columns"](1).str(), u"12.5");
  EXPECT_EQ(g[u"Columns"](u"day").str(), u"2024/01/31");

  // Grid rows count from 0 and recordset positions from 1, so row 1 is position 2.
  g[u"Row"] = 1;  // moves the recordset
  EXPECT_EQ(f[u"DataCtl"][u"Recordset"][u"AbsolutePosition"].i32(), 2);
  EXPECT_EQ(g[u"Columns"](1).str(), u"");  // Null shows empty
  EXPECT_TRUE(g[u"Columns"](1)[u"Value"].get().isNull());
  g[u"Col"] = 2;
  EXPECT_EQ(g[u"Text"].str(), u"2024/02/01");
  f[u"DataCtl"][u"Recordset"][u"MoveLast"].call();
  // MoveNext from the last record leaves no current record, so the grid reports row -1 and empty
  // text instead of staying on row 2.
  f[u"DataCtl"][u"Recordset"][u"MoveNext"].call();
  EXPECT_EQ(g[u"Row"].i32(), -1);  // no current record
  EXPECT_EQ(g.str(), u"");

  EXPECT_EQ(errorOf([&] { g[u"Row"] = 3; }).number(), errors::kInvalidPropertyIndex);
  EXPECT_EQ(errorOf([&] { g[u"Col"] = 3; }).number(), errors::kInvalidPropertyIndex);
  // The column collection reports a bad index with the general subscript error, whereas Row and
  // Col above use the property index error.
  EXPECT_EQ(errorOf([&] { g[u"Columns"](3).get(); }).number(), err::kSubscriptOutOfRange);
  EXPECT_EQ(errorOf([&] { g[u"Columns"](0)[u"Alignment"] = 4; }).number(), errors::kInvalidPropertyValue);

  // The columns outlive the recordset: column 0 can still be read and is empty, while going
  // through the missing recordset is an error.
  f[u"DataCtl"][u"Recordset"] = Variant(Ref<Dispatch>());  // Set Recordset = Nothing
  EXPECT_EQ(g[u"Row"].i32(), -1);
  EXPECT_EQ(g[u"Columns"](0).str(), u"");
  EXPECT_EQ(errorOf([&] { f[u"DataCtl"][u"Recordset"][u"RecordCount"].get(); }).number(), err::kNoObject);
}

TEST_F(HostData, RowHeightFollowsTheGridFont) {
  HostObject f = formFrom(kForm);
  auto g = f[u"GridData"];
  EXPECT_EQ(g[u"RowHeight"].dbl(), 240);
  g[u"Font"][u"Size"] = 12;
  EXPECT_EQ(g[u"RowHeight"].dbl(), 315);
  g[u"RowHeight"] = 500;
  EXPECT_EQ(g[u"RowHeight"].dbl(), 500);
  // A height set by hand lasts only until the next change of the grid font: 500 gives way to 285.
  g[u"FontSize"] = 10.5;
  EXPECT_EQ(g[u"RowHeight"].dbl(), 285);
  g[u"HeadFont"][u"Size"] = 14;  // the header font does not size the rows
  EXPECT_EQ(g[u"RowHeight"].dbl(), 285);
  EXPECT_EQ(errorOf([&] { g[u"Font"][u"Size"] = 0; }).number(), errors::kInvalidPropertyValue);
}

TEST_F(HostData, RefreshAsksTheProvidersInOrder) {
  HostObject f = formFrom(kForm);
  // Only the runtime's provider adds to this list, so its size tells which provider a Refresh
  // reached.
  std::vector<std::u16string> asked;
  runtime().setRecordsetProvider([&](const RecordsetRequest& r) {
    asked.push_back(std::u16string(r.connect) + u"|" + std::u16string(r.source) + u"|" + std::u16string(r.control));
    return makeRecordset(twoFields({{u"a", u"x"}, {u"b", u"y"}}));
  });
  f[u"DataCtl"][u"ConnectionString"] = u"DSN=sales";
  f[u"DataCtl"][u"RecordSource"] = u"select k, v from kv";
  f[u"DataCtl"][u"Refresh"].call();
  // A single request shows that writing ConnectionString and RecordSource asks nothing by itself;
  // only Refresh does.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], u"DSN=sales|select k, v from kv|DataCtl");
  EXPECT_EQ(f[u"DataCtl"][u"Recordset"][u"RecordCount"].i32(), 2);
  // The bound grid takes the new fields.
  EXPECT_EQ(f[u"GridData"][u"Columns"][u"Count"].i32(), 2);
  EXPECT_EQ(f[u"GridData"][u"Columns"](1)[u"Caption"].str(), u"v");
  // An unusual width that marks the columns: if a later Refresh rebuilt them, it would be lost.
  f[u"GridData"][u"Columns"](1)[u"Width"] = 2222;

  // The control's own provider comes first; declining passes on to the runtime's.
  bool decline = false;
  // The flag is captured by reference, so setting it later changes the answer of the provider
  // already installed. An empty reference means that it declines.
  setRecordsetProvider(*f[u"DataCtl"].object().get(), [&](const RecordsetRequest&) {
    return decline ? Ref<Dispatch>() : makeRecordset(twoFields({{u"c", u"z"}}));
  });
  f[u"DataCtl"][u"Refresh"].call();
  // One record means that the control's own table was used, as the runtime's provider returns two.
  EXPECT_EQ(f[u"DataCtl"][u"Recordset"][u"RecordCount"].i32(), 1);
  EXPECT_EQ(f[u"GridData"][u"Columns"](1)[u"Width"].i32(), 2222);  // same fields: the columns stay
  decline = true;
  f[u"DataCtl"][u"Refresh"].call();
  // The first Refresh made one request and this declined one the second; the Refresh between them
  // was answered by the control's provider.
  EXPECT_EQ(asked.size(), 2u);

  // A provider that fails leaves the previous recordset.
  runtime().setRecordsetProvider([](const RecordsetRequest&) -> Ref<Dispatch> {
    throw AutomationError(3146, u"ODBC call failed");
  });
  EXPECT_EQ(errorOf([&] { f[u"DataCtl"][u"Refresh"].call(); }).number(), 3146);
  EXPECT_EQ(f[u"DataCtl"][u"Recordset"][u"RecordCount"].i32(), 2);

  // Without providers a connect string has nothing to run it on: a clear
  // error (the data-access library is not registered either), never an
  // empty result; the previous recordset stays.
  runtime().setRecordsetProvider(nullptr);
  const auto registration = registry::registrationFile();
  // Points the component lookup at a path under the temporary folder, so that a data-access
  // library registered on the machine cannot change the result. The old path is put back straight
  // after the Refresh.
  registry::setRegistrationFile(std::filesystem::temp_directory_path() / "vorn-host-none" / "components.ini");
  AutomationError none = errorOf([&] { f[u"DataCtl"][u"Refresh"].call(); });
  registry::setRegistrationFile(registration);
  EXPECT_EQ(none.number(), err::kCannotCreateObject);
  EXPECT_NE(none.description().find(u"DataCtl has a ConnectionString but no data-access library"), std::u16string::npos);
  EXPECT_EQ(f[u"DataCtl"][u"Recordset"][u"RecordCount"].i32(), 2);

  // Without a connect string Refresh re-opens the described rows, on the first record.
  f[u"DataCtl"][u"ConnectionString"] = u"";
  f[u"DataCtl"][u"Refresh"].call();
  EXPECT_EQ(f[u"DataCtl"][u"Recordset"][u"RecordCount"].i32(), 3);
  EXPECT_EQ(f[u"GridData"][u"Columns"](0)[u"Caption"].str(), u"code");
}

TEST_F(HostData, DataBoundComboLooksUpItsBoundColumn) {
  HostObject f = formFrom(kForm);
  auto combo = f[u"DBComboCode"];
  // Text is looked up in ListField and BoundText in BoundColumn: "003" leads to the amount 7, and
  // 12.5 leads back to "001". A text without a match, such as "999", is its own BoundText.
  combo[u"Text"] = u"003";
  EXPECT_EQ(combo[u"BoundText"].str(), u"7");
  combo[u"BoundText"] = u"12.5";
  EXPECT_EQ(combo.str(), u"001");
  combo[u"Text"] = u"999";
  EXPECT_EQ(combo[u"BoundText"].str(), u"999");
  // Looking up leaves the data control's record where it was.
  EXPECT_EQ(f[u"DataCtl"][u"Recordset"][u"AbsolutePosition"].i32(), 1);
}

}  // namespace
}  // namespace vorn::host::test
