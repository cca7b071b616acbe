// Insert and Delete of a whole selected row of the entry form's grid.
#include "grid_fixture.h"

namespace vorn::grid::test {
namespace {

// Records the messages InsDelGrid reports, with the form's pointer at the
// time, instead of showing them.
class RecordingSub : public VornSubCls {
 public:
  struct Shown {
    Ref<Dispatch> label;
    std::u16string msg;
    int32_t pointer;
  };
  Variant fm;
  std::vector<Shown> shown;
  void ErrMsg(Variant& ctl, std::u16string& msg) override {
    shown.push_back({Ref<Dispatch>(ctl.objectIf()), msg, ObjectOf(fm)["MousePointer"].i32()});
  }
};

// 4 rows x 5 columns; row 1 marked, the last row empty.
const Rows kCells = {
    {"", "code", "name", "price", "qty"},
    {"▽", "A", "bolt", "12", "40"},
    {"", "B", "nut", "5", "7"},
    {"", "", "", "", ""},
};

class InsDel : public GridFixture {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    use(kCells);
  }
  void use(const Rows& cells) {
    load(cells);
    rec->fm = fm;
    selectRow(1);
  }
  void selectRow(int16_t row, int16_t col = 1, int16_t colSel = -1) {
    at(row, col);
    grid()["ColSel"] = Variant(colSel < 0 ? static_cast<int16_t>(grid()["Cols"].i16() - 1) : colSel);
  }
  void press(int16_t cd) { rec->InsDelGrid(fm, cd); }
  Rows contents() {
    Rows out;
    for (int32_t r = 0; r < grid()["Rows"].i32(); ++r) {
      out.emplace_back();
      for (int32_t c = 0; c < grid()["Cols"].i32(); ++c) out.back().push_back(u8(cell(r, c)));
    }
    return out;
  }
  int32_t pointer() { return form["MousePointer"].i32(); }

  Ref<RecordingSub> rec = make<RecordingSub>();
};

TEST_F(InsDel, InsertOpensAnEmptyRowAtTheCurrentRow) {
  form["MousePointer"] = Variant(int16_t{11});
  press(45);
  EXPECT_EQ(contents(), (Rows{kCells[0], {"", "", "", "", ""}, kCells[1], kCells[2]}));
  EXPECT_EQ(pointer(), 0);
  EXPECT_TRUE(rec->shown.empty());
  EXPECT_EQ(grid()["Rows"].i32(), 4);

  // On the last row only that row is cleared; blanks alone count as empty.
  use(Rows{kCells[0], kCells[1], kCells[2], {"", "  ", " ", "", ""}});
  selectRow(2);
  press(45);
  EXPECT_EQ(contents(), (Rows{kCells[0], kCells[1], {"", "", "", "", ""}, kCells[2]}));
}

TEST_F(InsDel, InsertIsRefusedWhileTheLastRowHoldsData) {
  const Rows cells = {kCells[0], kCells[1], kCells[2], {"", "  ", " x ", " y ", ""}};
  use(cells);
  press(45);
  // The last row's cells up to the first filled one are stored back trimmed.
  EXPECT_EQ(contents(), (Rows{kCells[0], kCells[1], kCells[2], {"", "", "x", " y ", ""}}));
  ASSERT_EQ(rec->shown.size(), 1u);
  EXPECT_EQ(rec->shown[0].msg, u"最終行にデータがあるため、挿入できません。");
  EXPECT_EQ(rec->shown[0].label.get(), form["LabelMsg"].object().get());
  EXPECT_EQ(rec->shown[0].pointer, 11);
  EXPECT_EQ(pointer(), 0);

  // A mark in column 0 of the last row is data too.
  use(Rows{kCells[0], kCells[1], kCells[2], {"×", "", "", "", ""}});
  press(45);
  EXPECT_EQ(rec->shown.size(), 2u);
  EXPECT_EQ(cell(1, 1), u"A");
}

TEST_F(InsDel, DeleteTogglesTheMarkOfAMarkedRow) {
  form["MousePointer"] = Variant(int16_t{5});
  press(46);
  EXPECT_EQ(cell(1, 0), u"×");
  press(46);
  EXPECT_EQ(cell(1, 0), u"▽");
  grid()["TextArray"](5) = u"*";  // any other mark becomes ▽
  press(46);
  EXPECT_EQ(cell(1, 0), u"▽");
  EXPECT_EQ(contents()[1], (std::vector<std::string>{"▽", "A", "bolt", "12", "40"}));
  EXPECT_EQ(pointer(), 5);  // the pointer is not touched
}

TEST_F(InsDel, DeleteRemovesAnUnmarkedRowAndEmptiesTheLastRow) {
  const Rows cells = {kCells[0], kCells[2], kCells[1], {"", "C", "pin", "1", "2"}};
  use(cells);
  press(46);
  EXPECT_EQ(contents(), (Rows{kCells[0], kCells[1], {"", "C", "pin", "1", "2"}, {"", "", "", "", ""}}));
  EXPECT_EQ(pointer(), 0);
  selectRow(3);
  press(46);  // the last row itself
  EXPECT_EQ(contents(), (Rows{kCells[0], kCells[1], {"", "C", "pin", "1", "2"}, {"", "", "", "", ""}}));
}

TEST_F(InsDel, OnlyInsertAndDeleteOnAWholeRowDoAnything) {
  struct Case {
    int16_t cd, col, colSel;
  } cases[] = {{45, 1, 3}, {46, 1, 3}, {45, 2, 4}, {46, 0, 4}, {13, 1, 4}, {8, 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cd << " " << c.col << ".." << c.colSel);
    selectRow(2, c.col, c.colSel);
    press(c.cd);
    EXPECT_EQ(contents(), kCells);
    EXPECT_EQ(pointer(), 0);
  }
  // Other keys touch no member at all.
  Variant none;
  int16_t enter = 13;
  EXPECT_EQ(errorOf([&] { rec->InsDelGrid(none, enter); }), 0);
}

TEST_F(InsDel, AGridOfMoreCellsThanSixteenBitsFailsBeforeAnyCellMoves) {
  load(std::string(R"({"version": 1, "name": "FrmBig", "controls": [
    {"type": "CellGrid", "name": "GridData", "Rows": 200, "Cols": 200, "FixedRows": 1, "FixedCols": 1},
    {"type": "TextBox", "name": "GridText"}, {"type": "Label", "name": "LabelMsg"}]})"));
  rec->fm = fm;
  selectRow(1);
  grid()["TextArray"](201) = u"keep";
  for (int16_t cd : {int16_t{45}, int16_t{46}}) {
    SCOPED_TRACE(cd);
    EXPECT_EQ(errorOf([&] { press(cd); }), err::kOverflow);
    EXPECT_EQ(cell(1, 1), u"keep");
    EXPECT_EQ(cell(2, 1), u"");
  }
  // A marked row only toggles, which needs no index beyond the range.
  grid()["TextArray"](200) = u"▽";
  press(46);
  EXPECT_EQ(cell(1, 0), u"×");
}

TEST_F(InsDel, MissingMembersFailTheCall) {
  Variant text(u"form");
  int16_t ins = 45;
  EXPECT_EQ(errorOf([&] { rec->InsDelGrid(text, ins); }), err::kObjectRequired);

  Variant noGrid{formFrom(R"({"version": 1, "name": "FrmNoGrid", "controls": [{"type": "Label", "name": "LabelMsg"}]})").ref()};
  EXPECT_EQ(errorOf([&] { rec->InsDelGrid(noGrid, ins); }), err::kMemberNotFound);
}

TEST_F(InsDel, LateBoundInsert) {
  std::vector<Variant> args{fm, Variant(int16_t{45})};
  rec->call(u"InsDelGrid", args);
  EXPECT_EQ(cell(1, 0), u"");
  EXPECT_EQ(cell(2, 0), u"▽");
}

}  // namespace
}  // namespace vorn::grid::test
