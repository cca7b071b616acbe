// In-cell editing: opening the editor, moving on to the next editable cell,
// the editor's keys, storing the editor's text, and the 16-bit cell index.
#include "grid_fixture.h"
#include "vorn/host/model.h"

namespace vorn::grid::test {
namespace {

// Column 3 is read-only (its caption has a leading blank); rows 1 and 3
// carry a mark, which locks their column 1.
const Rows kCells = {
    {"", "商品コード", "商品名", " 単価", "数量"},
    {"▽", "A-100", "ボルト", "12", "40"},
    {"", "B-200", "ナット", "5", "7"},
    {"×", "C-300", "ワッシャ", "3", "9"},
    {"", "D-400", "ピン", "1", "2"},
};

class GridEdit : public GridFixture {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    load(kCells);
  }
  void edit(int16_t cd) { sub->EditGridData(gd, ed, cd); }
  void key(int16_t cd) {
    int16_t sh = 0;
    sub->EditDataCtl(gd, ed, cd, sh);
  }
  void expectCurrent(int32_t row, int32_t col) {
    EXPECT_EQ(grid()["Row"].i32(), row);
    EXPECT_EQ(grid()["Col"].i32(), col);
  }
  // The editor is open with `text` and the given selection, and has the focus.
  void expectEditor(const std::u16string& text, int32_t selStart, int32_t selLength) {
    EXPECT_TRUE(editor()["Visible"].toBool());
    EXPECT_EQ(editor()["Text"].str(), text);
    EXPECT_EQ(editor()["SelStart"].i32(), selStart);
    EXPECT_EQ(editor()["SelLength"].i32(), selLength);
    EXPECT_EQ(focused(), u"GridText");
  }
  void expectEditorClosed() {
    EXPECT_FALSE(editor()["Visible"].toBool());
    EXPECT_EQ(editor()["Text"].str(), u"");
  }
};

TEST_F(GridEdit, AKeyInAnEditableCellOpensTheEditorOverTheCell) {
  struct Case {
    int16_t cd;
    std::u16string text;
    int32_t selStart, selLength;
  } cases[] = {
      {65, u"A", 1, 0},         // a character replaces the text, caret after it
      {-32096, u"あ", 1, 0},    // a double-byte character of the code page (0x82A0)
      {32, u"ナット", 0, 3},    // space: the old text, all of it selected
      {13, u"ナット", 0, 3},    // Enter in an editable cell edits it in place
      {0, u"ナット", 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cd);
    editor()["Visible"] = false;
    at(2, 2);
    edit(c.cd);
    expectEditor(c.text, c.selStart, c.selLength);
    expectCurrent(2, 2);
    // Fixed column 300 + column 1 1000 to the left, fixed row 240 + row 1 240 above.
    EXPECT_EQ(editor()["Left"].dbl(), 120 + 1300);
    EXPECT_EQ(editor()["Top"].dbl(), 1980 + 480);
    EXPECT_EQ(editor()["Width"].dbl(), 1000);
    EXPECT_EQ(editor()["Height"].dbl(), 240);
  }
  EXPECT_EQ(cell(2, 2), u"ナット");  // the cell itself is not touched
}

TEST_F(GridEdit, ALockedOrReadOnlyCellIgnoresCharactersAndMovesOnForEnter) {
  struct Case {
    int16_t row, col, cd;
    int32_t endRow, endCol;
    std::u16string opened;  // "" when the editor stays closed
  } cases[] = {
      {2, 3, 65, 2, 3, u""},       // read-only column
      {2, 3, 32, 2, 3, u""},
      {1, 1, 65, 1, 1, u""},       // column 1 of a marked row
      {1, 1, -32096, 1, 1, u""},
      {2, 3, 13, 2, 4, u"7"},      // Enter skips to the next editable column
      {1, 1, 13, 1, 2, u"ボルト"},
      {2, 1, 65, 2, 1, u"A"},      // column 1 of an unmarked row is editable
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.row << "," << c.col << " cd " << c.cd);
    editor()["Visible"] = false;
    editor()["Text"] = u"";
    at(c.row, c.col);
    edit(c.cd);
    expectCurrent(c.endRow, c.endCol);
    if (c.opened.empty()) {
      expectEditorClosed();
    } else {
      EXPECT_TRUE(editor()["Visible"].toBool());
      EXPECT_EQ(editor()["Text"].str(), c.opened);
    }
  }
}

TEST_F(GridEdit, EnterInTheEditorMovesToTheNextEditableCellAcrossRows) {
  struct Case {
    int16_t row, col;
    int32_t endRow, endCol;
    std::u16string opened;
  } cases[] = {
      {2, 2, 2, 4, u"7"},      // over the read-only column
      {1, 4, 2, 1, u"B-200"},  // last column: first non-fixed column of the next row
      {4, 4, 4, 1, u"D-400"},  // last row: the column wraps within the row
      {2, 4, 3, 1, u""},       // lands on the locked column 1 of a marked row: nothing opens
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.row << "," << c.col);
    editor()["Visible"] = false;
    editor()["Text"] = u"";
    at(c.row, c.col);
    key(13);
    expectCurrent(c.endRow, c.endCol);
    if (c.opened.empty()) {
      expectEditorClosed();
      EXPECT_EQ(focused(), u"GridData");
    } else {
      expectEditor(c.opened, 0, static_cast<int32_t>(c.opened.size()));
    }
  }
}

// The host stores the editor's text when the editor loses the focus; Enter
// lets that happen before the current cell moves.
TEST_F(GridEdit, TextTypedIntoTheEditorIsStoredInTheCellItWasOpenedOver) {
  host::setEventHandler(*ed.objectIf(), u"LostFocus", [&](Dispatch&) { sub->SetGridData(fm); });
  at(2, 2);
  edit(65);
  editor()["SelText"] = u"BC";
  EXPECT_EQ(editor()["Text"].str(), u"ABC");
  key(13);
  EXPECT_EQ(cell(2, 2), u"ABC");
  EXPECT_EQ(cell(2, 4), u"7");
  expectCurrent(2, 4);
  expectEditor(u"7", 0, 1);
}

TEST_F(GridEdit, EscapeUpAndDownInTheEditor) {
  at(2, 2);
  edit(65);
  key(27);  // the old text is back, selected; the editor stays open
  expectEditor(u"ナット", 0, 3);

  struct Case {
    int16_t row, cd;
    int32_t endRow;
  } cases[] = {{2, 38, 1}, {1, 38, 1}, {3, 40, 4}, {4, 40, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " key " << c.cd);
    at(c.row, 2);
    editor()["SetFocus"].call();
    key(c.cd);
    expectCurrent(c.endRow, 2);
    EXPECT_EQ(focused(), u"GridData");
  }

  // Other keys do nothing, and need no grid at all.
  Variant none;
  int16_t tab = 9, sh = 1;
  EXPECT_EQ(errorOf([&] { sub->EditDataCtl(none, none, tab, sh); }), 0);
}

TEST_F(GridEdit, SetGridDataStoresTheEditorTextOnlyWhileTheEditorIsShown) {
  at(2, 2);
  editor()["Text"] = u"new";
  sub->SetGridData(fm);  // hidden: nothing
  EXPECT_EQ(cell(2, 2), u"ナット");
  EXPECT_EQ(editor()["Text"].str(), u"new");

  editor()["Visible"] = true;
  sub->SetGridData(fm);
  EXPECT_EQ(cell(2, 2), u"new");
  EXPECT_FALSE(editor()["Visible"].toBool());
}

TEST_F(GridEdit, AGridWithoutAnyEditableColumnEndsTheSearch) {
  load(Rows{{"", " a", "b "}, {"", "x", "y"}, {"", "z", "w"}});
  at(1, 1);
  edit(13);
  expectEditorClosed();
  at(1, 2);
  key(13);
  expectEditorClosed();
  EXPECT_LE(grid()["Row"].i32(), 2);
}

TEST_F(GridEdit, CalcGridIndexIsSixteenBitAndOverflowFailsTheCall) {
  // 200 x 200 cells: more than the 16-bit range holds.
  std::string big = R"({"version": 1, "name": "FrmBig", "controls": [
    {"type": "CellGrid", "name": "GridData", "Rows": 200, "Cols": 200, "FixedRows": 1, "FixedCols": 1},
    {"type": "TextBox", "name": "GridText", "Visible": false}]})";
  load(big);
  struct Case {
    int16_t c, r;
    int32_t expected;  // -1: overflow
  } cases[] = {{3, 2, 403}, {167, 163, 32767}, {168, 163, -1}, {0, 199, -1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.c << "," << k.r);
    int16_t c = k.c, r = k.r;
    if (k.expected < 0) {
      EXPECT_EQ(errorOf([&] { sub->CalcGridIndex(gd, c, r); }), err::kOverflow);
    } else {
      EXPECT_EQ(sub->CalcGridIndex(gd, c, r), k.expected);
    }
  }
  // Late bound, the result is a 16-bit integer.
  std::vector<Variant> args{gd, Variant(int16_t{3}), Variant(int16_t{2})};
  Variant k = sub->call(u"CalcGridIndex", args);
  EXPECT_EQ(k.type(), VarType::I2);
  EXPECT_EQ(k.toI4(), 403);

  // Editing a cell far down the grid needs an index beyond the range.
  at(199, 2);
  EXPECT_EQ(errorOf([&] { edit(65); }), err::kOverflow);
  expectEditorClosed();
}

TEST_F(GridEdit, AVariantWithoutAnObjectFailsTheFirstStepThatUsesIt) {
  Variant text(u"GridData"), nothing(Ref<Dispatch>{});
  int16_t a = 65, enter = 13, sh = 0, c = 1, r = 1;
  EXPECT_EQ(errorOf([&] { sub->EditGridData(text, ed, a); }), err::kObjectRequired);
  EXPECT_EQ(errorOf([&] { sub->EditGridData(nothing, ed, a); }), err::kNoObject);
  EXPECT_EQ(errorOf([&] { sub->EditDataCtl(text, ed, enter, sh); }), err::kObjectRequired);
  EXPECT_EQ(errorOf([&] { sub->CalcGridIndex(text, c, r); }), err::kObjectRequired);
  EXPECT_EQ(errorOf([&] { sub->SetGridData(text); }), err::kObjectRequired);

  // The editor is needed only once a cell opens.
  at(2, 3);
  EXPECT_EQ(errorOf([&] { sub->EditGridData(gd, text, a); }), 0);
  at(2, 2);
  EXPECT_EQ(errorOf([&] { sub->EditGridData(gd, text, a); }), err::kObjectRequired);
  EXPECT_EQ(cell(2, 2), u"ナット");
}

TEST_F(GridEdit, LateBoundCallOpensTheEditor) {
  at(4, 2);
  std::vector<Variant> args{gd, ed, Variant(int16_t{66})};
  sub->call(u"EditGridData", args);
  expectEditor(u"B", 1, 0);
  // A hidden form cannot give the editor the focus: the call fails, the
  // editor has been filled and shown all the same.
  form["Hide"].call();
  editor()["Visible"] = false;
  args[2] = Variant(int16_t{67});
  EXPECT_EQ(errorOf([&] { sub->call(u"EditGridData", args); }), err::kCannotFocus);
  EXPECT_EQ(editor()["Text"].str(), u"C");
  EXPECT_TRUE(editor()["Visible"].toBool());
}

}  // namespace
}  // namespace vorn::grid::test
