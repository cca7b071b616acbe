// RunQuerySQL on a shown query form: the statement handed to the data
// control, the two checks that reject conditions and where the focus goes,
// the data control's refusal, the record count line, and the INI files that
// the grid is formatted from.
#include <string>
#include <vector>

#include "query_fixture.h"
#include "support/error_of.h"
#include "vorn/host/recordset.h"

namespace vorn::query::test {
namespace {

using forms::test::focusedName;
using vorn::testing::errorOf;

// Runs RunQuerySQL on a loaded form whose data control is answered by a lambda, so each test sees
// the exact SQL text and chooses the reply. SetUp writes the common INI file and opens the form; a
// test then fills condition boxes, calls run() and reads back the message label, focus, box texts
// or grid columns. The lambda reads the fixture's members at each request, so refuse, answer and
// rows may still change after the form is open.
constexpr int32_t kButtonText = -2147483630;  // 0x80000012
constexpr int32_t kRed = 255;

// The RecordSource is a non-empty marker: finding it unchanged after a run proves that the data
// control was given no new statement.
const char* kDataControl = R"({"type":"DataControl","name":"DataCtl","RecordSource":"前回の検索"})";
const char* kBoundGrid = R"({"type":"DataGrid","name":"GridData","DataSource":"DataCtl","RowHeight":300})";

class QueryRunTest : public RealFuncTest {
 protected:
  void SetUp() override {
    RealFuncTest::SetUp();
    // Points the program INI files at dir_/prog and the private ones at dir_/pini, the folders the
    // grid test fills later.
    writeIni(dir_ / "vorn.ini",
             {u"[vorn]", u"vornprog=" + pathOf(dir_ / "prog") + u"/", u"vornpini=" + pathOf(dir_ / "pini") + u"/"});
    ini = pathOf(dir_ / "vorn.ini");
    open({});
  }

  // A shown query form with six condition boxes and the operator 0012.
  void open(forms::test::FormSpec spec, bool withGrid = true) {
    spec.query = true;
    spec.textSql = 6;
    // The form's usual GridData and DataCtl are left out so that the two JSON controls are the
    // only ones with these names.
    spec.omit.insert({"GridData", "DataCtl"});
    spec.extra.push_back(kDataControl);
    if (withGrid) spec.extra.push_back(kBoundGrid);
    f = HostObject(host::loadForm(forms::test::formJson(spec)));
    f["Show"].call();
    // The code 0012 comes back twice in the tests: as the value put in place of @TNCD and as the
    // name of the private file 0012.ini.
    if (spec.loginBoxes) f["TextTnPs"](int16_t{0})["Text"] = Variant(u"0012");
    host::setRecordsetProvider(*f["DataCtl"].object().get(), [this](const host::RecordsetRequest& r) {
      // Recorded before any refusal is raised, so a rejected statement can still be compared.
      statements.emplace_back(r.source);
      if (refuse) raiseText(40002, u"構文エラー");
      if (answer) return answer;
      host::RecordTable t;
      t.fields = {{u"コード", host::fieldtype::kVarWChar, 5}, {u"金額", host::fieldtype::kNumeric, 0}};
      // With the default of 3 this gives A0/0, A1/100 and A2/200; the row count is what the
      // message line is checked against.
      for (int i = 0; i < rows; ++i) t.rows.push_back({Variant(u"A" + fromUtf8(std::to_string(i))), Variant(i * 100.0)});
      return host::makeRecordset(std::move(t));
    });
  }

  // Boxes beyond the end of the list keep their text, so a test that needs all six clean must pass
  // six strings.
  void boxes(const std::vector<std::u16string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) box(static_cast<int>(i))["Text"] = Variant(texts[i]);
  }
  Path box(int i) { return f["TextSQL"](static_cast<int16_t>(i)); }
  std::u16string message() { return f["LabelMsg"]["Caption"].str(); }
  int32_t colour() { return f["LabelMsg"]["ForeColor"].i32(); }
  Path column(int i) { return f["GridData"]["Columns"](static_cast<int16_t>(i)); }

  void run() {
    Variant fm = var(f);
    Variant hwd;
    sub->RunQuerySQL(fm, fd, mv, smax, hwd, ini, dbg, dpg, prv, pgm);
  }

  HostObject f;
  std::vector<std::u16string> statements;  // what the data control was asked to run
  bool refuse = false;
  Ref<Dispatch> answer;  // a recordset of the test's own instead of the table
  int rows = 3;
  std::u16string fd = u"コード, 金額", mv = u"m_商品", ini, dbg, dpg, prv, pgm = u"QRY010.exe";
  int16_t smax = 3;
};

TEST_F(QueryRunTest, TheStatementFromTheFourBoxes) {
  struct Case {
    std::vector<std::u16string> boxes;
    std::u16string statement;
    std::vector<std::u16string> stored;  // the boxes afterwards
  };
  // An empty first box falls back to the field list in fd, and an empty later box drops its
  // clause. In the last case the blanks are trimmed, @TNCD becomes '0012' with its quotes, and the
  // box of three blanks yields no group by. The boxes themselves end up holding the trimmed and
  // replaced text.
  const std::vector<Case> cases{
      {{u"", u"", u"", u""}, u"select コード, 金額 from m_商品", {u"", u"", u"", u""}},
      {{u"", u"", u"", u"コード"}, u"select コード, 金額 from m_商品 order by コード", {u"", u"", u"", u"コード"}},
      {{u"", u"", u"区分", u""}, u"select コード, 金額 from m_商品 group by 区分", {u"", u"", u"区分", u""}},
      {{u"区分, sum(金額)", u"金額 > 0", u"区分", u"区分 desc"},
       u"select 区分, sum(金額) from m_商品 where 金額 > 0 group by 区分 order by 区分 desc",
       {u"区分, sum(金額)", u"金額 > 0", u"区分", u"区分 desc"}},
      {{u"  コード ", u"  担当 = @TNCD  ", u"   ", u" コード"},
       u"select コード from m_商品 where 担当 = '0012' order by コード",
       {u"コード", u"担当 = '0012'", u"", u"コード"}},
  };
  for (const auto& c : cases) {
    statements.clear();
    boxes(c.boxes);
    run();
    ASSERT_EQ(statements.size(), 1u) << toUtf8(c.statement);
    EXPECT_EQ(statements[0], c.statement);
    EXPECT_EQ(f["DataCtl"]["RecordSource"].str(), c.statement);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(box(i)["Text"].str(), c.stored[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(message(), u"3 件のデータがあります。");
    EXPECT_EQ(colour(), kButtonText);
  }
}

TEST_F(QueryRunTest, AConditionNamingATableIsRefused) {
  struct Case {
    int box;
    std::u16string text;
    int16_t smax;
    bool refused;
  };
  // The refused cases must stay ahead of the accepted ones: all share one form, and an accepted
  // run overwrites the RecordSource marker that the refused ones compare. The smax value decides
  // how far the boxes are checked: "from x" in box 5 is refused with smax 5 and passes with 3.
  const std::vector<Case> cases{
      {1, u"氏名 like 'From%'", 3, true},  // the letters inside a value count too
      {3, u"afromb", 3, true},
      {4, u"FROM x", 4, true},
      {5, u"from x", 5, true},  // checked though it takes no part in the statement
      {5, u"from x", 3, false},
      {1, u"ｆｒｏｍ", 3, false},  // full-width letters are no keyword
  };
  for (const auto& c : cases) {
    statements.clear();
    boxes({u"", u"", u"", u"", u"", u""});
    box(c.box)["Text"] = Variant(c.text);
    // Disabling box 0 and focusing the button first means that an enabled, focused box afterwards
    // can only come from the run.
    box(0)["Enabled"] = Variant(false);
    f["CmdExec"]["SetFocus"].call();
    smax = c.smax;
    run();
    const std::string what = std::to_string(c.box) + " " + toUtf8(c.text);
    if (c.refused) {
      EXPECT_EQ(message(), u"▼ 検索条件の指定にテーブル指定は出来ません。") << what;
      EXPECT_EQ(colour(), kRed);
      EXPECT_TRUE(statements.empty()) << what;
      EXPECT_EQ(f["DataCtl"]["RecordSource"].str(), u"前回の検索");
      EXPECT_TRUE(box(0)["Enabled"].toBool());
      EXPECT_EQ(focusedName(f), u"TextSQL(0)") << what;
    } else {
      EXPECT_EQ(statements.size(), 1u) << what;
      EXPECT_EQ(focusedName(f), u"CmdExec") << what;
    }
  }
}

TEST_F(QueryRunTest, APlaceholderLeftInTheConditionIsRefused) {
  boxes({u"", u"コード = '?'", u"", u""});
  // This check goes to the box that holds the placeholder, unlike the table check, which goes to
  // box 0; disabling it first shows that the run enables it.
  box(1)["Enabled"] = Variant(false);
  run();
  EXPECT_EQ(message(), u"▼ 検索条件の指定に '?' のままのものがあります。");
  EXPECT_TRUE(statements.empty());
  EXPECT_TRUE(box(1)["Enabled"].toBool());
  EXPECT_EQ(focusedName(f), u"TextSQL(1)");

  // A quote and a question mark apart are no placeholder.
  boxes({u"", u"コード = ' ?'", u"", u""});
  run();
  // The count needs no clearing before this run because the refused one recorded nothing.
  EXPECT_EQ(statements.size(), 1u);
}

TEST_F(QueryRunTest, AStatementTheDataControlRejects) {
  refuse = true;
  boxes({u"", u"金額 >", u"", u""});
  box(0)["Enabled"] = Variant(false);
  run();
  // The statement did reach the data control; its error 40002 is turned into the message below and
  // does not leave the call.
  EXPECT_EQ(statements, std::vector<std::u16string>{u"select コード, 金額 from m_商品 where 金額 >"});
  EXPECT_EQ(message(), u"▼ 検索条件の指定に誤りがあります。");
  EXPECT_EQ(colour(), kRed);
  EXPECT_EQ(focusedName(f), u"TextSQL(0)");
}

TEST_F(QueryRunTest, TheRecordCountAndItsFailure) {
  rows = 0;
  run();
  EXPECT_EQ(message(), u"0 件のデータがあります。");

  // A result that cannot tell its count: the error line in the normal colour.
  open({}, false);
  answer = make<Bag>(u"rdoResultset");
  // The failed count is handled inside the call, so no error number comes out.
  EXPECT_EQ(errorOf([&] { run(); }), 0);
  EXPECT_EQ(message(), u"問い合わせに誤りがあります。");
  EXPECT_EQ(colour(), kButtonText);
}

// The order of steps is pinned here: the message is set and the boxes are trimmed before the
// missing login box raises, and no statement has been sent by then.
TEST_F(QueryRunTest, AMissingLoginBoxFailsAfterTheBoxesAreTrimmed) {
  open({.loginBoxes = false});
  boxes({u" 区分 ", u"", u"", u""});
  EXPECT_NE(errorOf([&] { run(); }), 0);
  EXPECT_EQ(box(0)["Text"].str(), u"区分");
  EXPECT_TRUE(statements.empty());
  EXPECT_EQ(message(), u"条件検索中...");
}

TEST_F(QueryRunTest, TheGridIsFormattedFromTheProgramAndPrivateIniFiles) {
  writeIni(dir_ / "prog" / "QRY010.ini", {u"[field]", u"コード=<8", u"金額=|5"});
  // The private entry wins over the program's for the same field: 金額 goes from |5 to >7, so
  // alignment 1 and width 7 * 150 + 100 = 1150. コード has no private entry and keeps <8, alignment 0
  // and width 1300.
  writeIni(dir_ / "pini" / "0012.ini", {u"[QRY010.exe]", u"金額=>7"});
  run();
  EXPECT_EQ(column(0)["Alignment"].i32(), 0);
  EXPECT_EQ(column(0)["Width"].dbl(), 8 * 150 + 100);
  EXPECT_EQ(column(1)["Alignment"].i32(), 1);
  EXPECT_EQ(column(1)["Width"].dbl(), 7 * 150 + 100);
}

TEST_F(QueryRunTest, FilesAtTheAlternativeLocationsTakeOver) {
  // The common INI file only at dbg, the program INI file only at dpg, the
  // private one only in prv's folder.
  dbg = ini;
  ini = pathOf(dir_ / "missing" / "vorn.ini");
  writeIni(dir_ / "dev" / "QRY010.ini", {u"[field]", u"コード=|9", u"金額=>3"});
  writeIni(dir_ / "alt" / "0012.ini", {u"[QRY010.exe]", u"金額=<2"});
  dpg = pathOf(dir_ / "dev" / "QRY010.ini");
  // Only the folder of this path counts: 0012.ini is looked for beside the named program. The mark
  // | gives alignment 2, and 9 characters give 9 * 150 + 100 = 1450.
  prv = pathOf(dir_ / "alt" / "QRY010.exe");
  run();
  EXPECT_EQ(column(0)["Alignment"].i32(), 2);
  EXPECT_EQ(column(0)["Width"].dbl(), 9 * 150 + 100);
  EXPECT_EQ(column(1)["Alignment"].i32(), 0);
  EXPECT_EQ(column(1)["Width"].dbl(), 2 * 150 + 100);
}

}  // namespace
}  // namespace vorn::query::test
