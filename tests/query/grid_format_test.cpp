// FormatFxGrid and FormatGrid: column formats from the program INI file and,
// for the data-bound grid, the operator's private INI file.
//
// Row heights of 300 twips make the arithmetic easy to follow: a width unit
// is 150 and the margin of every formatted column is 100.
#include <string>
#include <vector>

#include "query_fixture.h"
#include "support/error_of.h"

namespace vorn::query::test {
namespace {

using vorn::testing::errorOf;

constexpr double kUnit = 150;
constexpr double kMargin = 100;

// An entry form's cell grid: row 0 holds the captions; every row is 300 high.
std::string cellGridForm(const std::vector<std::string>& captions) {
  std::string cells = "[\"\"";
  for (const auto& c : captions) cells += ",\"" + c + "\"";
  cells += "]";
  const size_t cols = captions.size() + 1;
  std::string heights = "[300,300]";
  return R"({"name":"FrmEntry","controls":[{"type":"CellGrid","name":"GridData","Rows":2,"Cols":)" +
         std::to_string(cols) + R"(,"cells":[)" + cells + R"(],"rowHeights":)" + heights + "}]}";
}

struct Column {
  std::string caption;
  int type;  // field type of the data control's field at the same position
};

// A query form's data-bound grid over a data control whose fields have the
// given types; columns start 1000 wide with alignment 3 (general).
std::string dataGridForm(const std::vector<Column>& columns, bool withDataControl = true) {
  std::string fields, cols;
  for (size_t i = 0; i < columns.size(); ++i) {
    std::string name = "f" + std::to_string(i);
    fields += std::string(i ? "," : "") + R"({"name":")" + name + R"(","type":)" + std::to_string(columns[i].type) + "}";
    cols += std::string(i ? "," : "") + R"({"Caption":")" + columns[i].caption + R"(","DataField":")" + name + "\"}";
  }
  std::string json = R"({"name":"FrmQuery","controls":[)";
  if (withDataControl) json += R"({"type":"DataControl","name":"DataCtl","fields":[)" + fields + R"(],"rows":[]},)";
  json += R"({"type":"DataGrid","name":"GridData","DataSource":"DataCtl","RowHeight":300,"columns":[)" + cols + "]}";
  return json + "]}";
}

class GridFormatTest : public RealFuncTest {
 protected:
  void SetUp() override {
    RealFuncTest::SetUp();
    pgm = pathOf(dir_ / "prog" / "QRY010.ini");
    prv = pathOf(dir_ / "pini" / "0012.ini");
  }
  void formatFx(const HostObject& f) {
    Variant fm = var(f);
    sub->FormatFxGrid(fm, pgm);
  }
  void format(const HostObject& f) {
    Variant fm = var(f);
    sub->FormatGrid(fm, pgm, prv, pnm);
  }
  Path cell(const HostObject& f, const char* member, int col) { return f["GridData"][member](static_cast<int16_t>(col)); }
  Path column(const HostObject& f, int col) { return f["GridData"]["Columns"](static_cast<int16_t>(col)); }

  std::u16string pgm, prv, pnm = u"QRY010.exe";
};

TEST_F(GridFormatTest, CellGridColumnFormats) {
  struct Case {
    std::u16string setting;
    int alignment;
    double units;
  };
  // One column per case, the caption naming the case.
  const std::vector<Case> cases{
      {u"<", 0, 0},     {u"12", 0, 12},   {u">7.5", 6, 7.5}, {u"|20", 3, 20},  {u"abc", 0, 0},
      {u"12abc", 0, 12}, {u">", 6, 0},    {u"1.5.2", 0, 1.5}, {u"x>5", 0, 0},  {u"<-0", 0, 0},
      {u"|.5", 3, 0.5}};
  std::vector<std::string> captions;
  std::vector<std::u16string> lines{u"[field]"};
  for (size_t k = 0; k < cases.size(); ++k) {
    captions.push_back("列" + std::to_string(k));
    lines.push_back(fromUtf8(captions.back()) + u"=" + cases[k].setting);
  }
  captions.push_back("設定なし");
  writeIni(dir_ / "prog" / "QRY010.ini", lines);

  HostObject f(host::loadForm(cellGridForm(captions)));
  formatFx(f);
  EXPECT_EQ(cell(f, "ColWidth", 0).dbl(), 375) << "column 0 is 1.25 row heights";
  for (size_t k = 0; k < cases.size(); ++k) {
    const int col = static_cast<int>(k) + 1;
    EXPECT_EQ(cell(f, "ColAlignment", col).i32(), cases[k].alignment) << toUtf8(cases[k].setting);
    EXPECT_EQ(cell(f, "ColWidth", col).dbl(), cases[k].units * kUnit + kMargin) << toUtf8(cases[k].setting);
  }
  const int unset = static_cast<int>(cases.size()) + 1;
  EXPECT_EQ(cell(f, "ColAlignment", unset).i32(), 9) << "a column without a setting keeps its format";
  EXPECT_EQ(cell(f, "ColWidth", unset).dbl(), 960);
}

TEST_F(GridFormatTest, CellGridWithOneColumnGetsOnlyTheHeaderWidth) {
  HostObject f(host::loadForm(R"({"name":"F","controls":[{"type":"CellGrid","name":"GridData","Rows":2,"Cols":1,
    "FixedCols":0,"rowHeights":[200,240]}]})"));
  formatFx(f);
  EXPECT_EQ(cell(f, "ColWidth", 0).dbl(), 250);
  EXPECT_EQ(cell(f, "ColAlignment", 0).i32(), 9);
}

TEST_F(GridFormatTest, TheMarginIsAThirdOfTheRoundedRowHeight) {
  // 250.5 rounds to 250 (halves to even), a third of it truncates to 83.
  writeIni(dir_ / "prog" / "QRY010.ini", {u"[field]", u"単価=2"});
  HostObject f(host::loadForm(cellGridForm({"単価"})));
  f["GridData"]["RowHeight"](int16_t{0}) = Variant(250.5);
  formatFx(f);
  EXPECT_FLOAT_EQ(static_cast<float>(cell(f, "ColWidth", 1).dbl()), static_cast<float>(2 * 125.25 + 83));
}

TEST_F(GridFormatTest, DataGridPrecedenceAndAlignmentByFieldType) {
  writeIni(dir_ / "prog" / "QRY010.ini",
           {u"[field]", u"小計=<10", u"名称=12", u"数量=|20", u"率=abc", u"区分=>3"});
  writeIni(dir_ / "pini" / "0012.ini", {u"[QRY010.exe]", u"数量=>", u"区分=7"});
  HostObject f(host::loadForm(dataGridForm(
      {{"金額", 131}, {"小計", 131}, {"名称", 202}, {"数量", 3}, {"率", 139}, {"区分", 202}})));
  format(f);

  struct Expect {
    int alignment;
    double width;
    const char* why;
  };
  const std::vector<Expect> expect{
      {1, 1000, "numeric, no setting anywhere: right-aligned, width kept"},
      {0, 10 * kUnit + kMargin, "an explicit marker overrides the numeric type"},
      {0, 12 * kUnit + kMargin, "no marker: alignment by the text type"},
      {1, kMargin, "the per-user marker alone replaces the default's width"},
      {1, kMargin, "no number: margin only, alignment by the variable numeric type"},
      {0, 7 * kUnit + kMargin, "the per-user value without marker: by type, not the default's >"},
  };
  for (size_t i = 0; i < expect.size(); ++i) {
    EXPECT_EQ(column(f, static_cast<int>(i))["Alignment"].i32(), expect[i].alignment) << expect[i].why;
    EXPECT_EQ(column(f, static_cast<int>(i))["Width"].dbl(), expect[i].width) << expect[i].why;
  }
}

TEST_F(GridFormatTest, TallerRowsWidenEveryFormattedColumn) {
  writeIni(dir_ / "prog" / "QRY010.ini", {u"[field]", u"名称=12"});
  HostObject f(host::loadForm(dataGridForm({{"名称", 202}, {"金額", 131}})));
  format(f);
  EXPECT_EQ(column(f, 0)["Width"].dbl(), 1900);
  f["GridData"]["RowHeight"] = Variant(600);
  format(f);
  EXPECT_EQ(column(f, 0)["Width"].dbl(), 12 * 300 + 200);
  EXPECT_EQ(column(f, 1)["Width"].dbl(), 1000);
}

TEST_F(GridFormatTest, TheFirstBlankCaptionEndsTheWork) {
  writeIni(dir_ / "prog" / "QRY010.ini", {u"[field]", u"A=>5", u"C=>5", u"D=>5"});
  for (const char* blank : {"", "   "}) {
    HostObject f(host::loadForm(dataGridForm({{"A", 202}, {blank, 202}, {"C", 202}, {"D", 131}})));
    format(f);
    EXPECT_EQ(column(f, 0)["Alignment"].i32(), 1);
    EXPECT_EQ(column(f, 0)["Width"].dbl(), 5 * kUnit + kMargin);
    for (int i = 1; i <= 3; ++i) {
      EXPECT_EQ(column(f, i)["Alignment"].i32(), 3) << "column " << i << " after \"" << blank << "\"";
      EXPECT_EQ(column(f, i)["Width"].dbl(), 1000);
    }
  }
}

TEST_F(GridFormatTest, WithoutADataControlMarkersAndWidthsStillApply) {
  writeIni(dir_ / "prog" / "QRY010.ini", {u"[field]", u"A=|4", u"B=4", u"C=>"});
  HostObject f(host::loadForm(dataGridForm({{"A", 131}, {"B", 131}, {"C", 131}, {"D", 131}}, false)));
  EXPECT_EQ(errorOf([&] { format(f); }), 0);
  EXPECT_EQ(column(f, 0)["Alignment"].i32(), 2);
  EXPECT_EQ(column(f, 1)["Alignment"].i32(), 3) << "the field type cannot be read: alignment left alone";
  EXPECT_EQ(column(f, 1)["Width"].dbl(), 4 * kUnit + kMargin);
  EXPECT_EQ(column(f, 2)["Alignment"].i32(), 1);
  EXPECT_EQ(column(f, 3)["Alignment"].i32(), 3);
}

TEST_F(GridFormatTest, AFormWithoutAGridIsLeftAlone) {
  HostObject f(host::loadForm(R"({"name":"F","controls":[{"type":"Label","name":"LabelMsg"}]})"));
  Variant fm = var(f);
  std::u16string none;
  EXPECT_EQ(errorOf([&] { sub->FormatGrid(fm, pgm, prv, pnm); }), 0);
  EXPECT_EQ(errorOf([&] { sub->FormatFxGrid(fm, pgm); }), 0);
  Variant nothing;
  EXPECT_EQ(errorOf([&] { sub->FormatGrid(nothing, none, none, none); }), 0);
}

// The keys and files the lookups use, as the common functions receive them.
class GridFormatLookupTest : public ScriptedFuncTest {};

TEST_F(GridFormatLookupTest, CaptionsAreKeysAsTheyStandPerUserFirst) {
  onScriptedThread([](VornSubCls& sub) {
    scriptedFunc().ini[u"p.ini|QRY010.exe| 単価"] = u">4";
    HostObject f(host::loadForm(dataGridForm({{"金額 ", 131}, {" 単価", 131}})));
    Variant fm = var(f);
    std::u16string pgm = u"g.ini", prv = u"p.ini", pnm = u"QRY010.exe";
    sub.FormatGrid(fm, pgm, prv, pnm);
    EXPECT_EQ(scriptedFunc().calls, (std::vector<std::u16string>{
                                        u"ReadIni(p.ini|QRY010.exe|金額 |-1)",
                                        u"ReadIni(g.ini|field|金額 |-1)",
                                        u"ReadIni(p.ini|QRY010.exe| 単価|-1)",
                                    }));
    EXPECT_EQ(f["GridData"]["Columns"](int16_t{1})["Width"].dbl(), 4 * kUnit + kMargin);

    scriptedFunc().calls.clear();
    HostObject g(host::loadForm(cellGridForm({" 単価 "})));
    Variant gm = var(g);
    sub.FormatFxGrid(gm, pgm);
    EXPECT_EQ(scriptedFunc().calls, (std::vector<std::u16string>{u"ReadIni(g.ini|field| 単価 |-1)"}));
  });
}

}  // namespace
}  // namespace vorn::query::test
