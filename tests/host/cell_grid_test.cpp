// The entry form's cell grid: cell addressing, the current cell, its
// rectangle, and rows added and removed.
#include <functional>

#include "host_fixture.h"
#include "vorn/host/errors.h"

namespace vorn::host::test {
namespace {

// Checks a form's cell grid by reading and writing its members by name, on a form that each test
// loads anew from one JSON description. Row and Col choose the current cell, and the grid's own
// text and the Cell rectangle members are then read for that cell, so both are set before a read.
// Refused calls run through errorOf, which hands back the error for its number to be compared. The
// resizing test is one long sequence in which each step builds on the grid the earlier steps left.
class HostCellGrid : public HostTest {};

// 4 rows x 3 columns, one fixed row and column; widths 300/1000/2000, heights 240/300/300/300.
constexpr std::string_view kForm = R"({
  "name": "FrmT",
  "controls": [
    {"type": "CellGrid", "name": "GridData", "Rows": 4, "Cols": 3, "FixedRows": 1, "FixedCols": 1,
     "Left": 120, "Top": 600, "Width": 3400, "Height": 1200,
     "cells": [["", "code", "name"], ["1", "a", "b"], ["2", "c", "d"], ["3", "e", "f"]],
     "colWidths": [300, 1000, 2000], "rowHeights": [240, 300, 300, 300]}
  ]})";

TEST_F(HostCellGrid, TextArrayTextMatrixAndTheCurrentCellAddressTheSameCells) {
  HostObject f = formFrom(kForm);
  auto g = f[u"GridData"];
  EXPECT_EQ(g[u"Row"].i32(), 1);
  EXPECT_EQ(g[u"Col"].i32(), 1);
  for (int32_t r = 0; r < 4; ++r)
    for (int32_t c = 0; c < 3; ++c) {
      g[u"Row"] = r;
      g[u"Col"] = c;
      // TextArray counts cells row by row, so with three columns cell (2, 1) has the flat index 2
      // * 3 + 1 = 7, the one written below.
      EXPECT_EQ(g[u"TextArray"](r * 3 + c).str(), g[u"TextMatrix"](r, c).str());
      EXPECT_EQ(g.str(), g[u"TextMatrix"](r, c).str());
    }
  g[u"TextArray"](7) = u"X";
  EXPECT_EQ(g[u"TextMatrix"](2, 1).str(), u"X");
  EXPECT_EQ(g[u"TextMatrix"](0, 2).str(), u"name");

  // Twelve cells have the flat indices 0 to 11, so -1 and 12 lie just outside either end.
  for (int32_t k : {-1, 12}) EXPECT_EQ(errorOf([&] { g[u"TextArray"](k).get(); }).number(), errors::kInvalidPropertyIndex);
  // TopRow refuses 0 although Row accepted 0 in the loop above, since row 0 is the fixed row here.
  struct Bad {
    const char16_t* member;
    int32_t value;
  } bad[] = {{u"Row", 4}, {u"Row", -1}, {u"Col", 3}, {u"RowSel", 4}, {u"ColSel", -1}, {u"TopRow", 0}};
  for (auto& b : bad) {
    SCOPED_TRACE(u8(b.member));
    EXPECT_EQ(errorOf([&] { g[b.member] = b.value; }).number(), errors::kInvalidPropertyIndex);
  }
  EXPECT_EQ(errorOf([&] { g[u"TextMatrix"](1, 3).get(); }).number(), errors::kInvalidPropertyIndex);
  EXPECT_EQ(errorOf([&] { g[u"ColWidth"](3).get(); }).number(), errors::kInvalidPropertyIndex);
  EXPECT_EQ(errorOf([&] { g[u"ColAlignment"](1) = 10; }).number(), errors::kInvalidPropertyValue);
}

TEST_F(HostCellGrid, WritingRowOrColResetsTheSelectionExtent) {
  HostObject f = formFrom(kForm);
  auto g = f[u"GridData"];
  g[u"ColSel"] = 2;
  g[u"RowSel"] = 3;
  // Row and Col each reset only their own extent: RowSel keeps 3 here and drops to 2 once Row is
  // written.
  g[u"Col"] = 1;
  EXPECT_EQ(g[u"ColSel"].i32(), 1);
  EXPECT_EQ(g[u"RowSel"].i32(), 3);
  g[u"Row"] = 2;
  EXPECT_EQ(g[u"RowSel"].i32(), 2);
}

TEST_F(HostCellGrid, CellRectangleFollowsWidthsHeightsAndScrolling) {
  HostObject f = formFrom(kForm);
  auto g = f[u"GridData"];
  struct Case {
    int32_t row, col;
    float left, top, width, height;
  } cases[] = {
      {0, 0, 0, 0, 300, 240},       {1, 1, 300, 240, 1000, 300},
      {3, 2, 1300, 840, 2000, 300}, {0, 2, 1300, 0, 2000, 240},
  };
  // Left and top are sums of the widths and heights before the cell: for (3, 2) that is 300 + 1000
  // = 1300 and 240 + 300 + 300 = 840.
  for (auto& c : cases) {
    g[u"Row"] = c.row;
    g[u"Col"] = c.col;
    EXPECT_EQ(g[u"CellLeft"].dbl(), c.left) << c.row << "," << c.col;
    EXPECT_EQ(g[u"CellTop"].dbl(), c.top);
    EXPECT_EQ(g[u"CellWidth"].dbl(), c.width);
    EXPECT_EQ(g[u"CellHeight"].dbl(), c.height);
  }
  // Column 2 is scrolled into view when the grid is too narrow for both columns.
  g[u"Width"] = 2500;
  g[u"Row"] = 1;
  // The columns need 300 + 1000 + 2000 = 3300 but only 2500 is there, so column 1 scrolls out and
  // column 2 starts right after the fixed column, at 300.
  g[u"Col"] = 2;
  EXPECT_EQ(g[u"CellLeft"].dbl(), 300);
  EXPECT_EQ(g[u"LeftCol"].i32(), 2);
  g[u"Col"] = 1;  // back to column 1: it becomes the first shown again
  EXPECT_EQ(g[u"CellLeft"].dbl(), 300);
  EXPECT_EQ(g[u"LeftCol"].i32(), 1);
}

TEST_F(HostCellGrid, ResizingKeepsCellsAndRowsCanBeAddedAndRemoved) {
  HostObject f = formFrom(kForm);
  auto g = f[u"GridData"];
  // A new column starts with empty cells and a width of 960, and existing text stays at its row
  // and column.
  g[u"Cols"] = 5;
  g[u"Rows"] = 3;
  EXPECT_EQ(g[u"TextMatrix"](2, 2).str(), u"d");
  EXPECT_EQ(g[u"TextMatrix"](2, 4).str(), u"");
  EXPECT_EQ(g[u"ColWidth"](4).dbl(), 960);
  g[u"Row"] = 2;
  g[u"Rows"] = 2;  // the current row follows into the grid
  EXPECT_EQ(g[u"Row"].i32(), 1);
  EXPECT_EQ(errorOf([&] { g[u"Rows"] = 1; }).number(), errors::kInvalidPropertyValue);  // not above FixedRows
  // At most a million cells, whichever member asks; the grid stays as it was.
  for (auto grow : std::initializer_list<std::function<void()>>{
           [&] { g[u"Rows"] = 200'001; }, [&] { g[u"Cols"] = 1'000'000; }, [&] { g[u"Rows"] = 100'000'000; }}) {
    // The grid is 2 x 5 here, so the three attempts ask for 1,000,005, 2,000,000 and 500,000,000
    // cells.
    AutomationError e = errorOf(grow);
    EXPECT_EQ(e.number(), errors::kInvalidPropertyValue);
    EXPECT_NE(u8(e.description()).find("GridData."), std::string::npos) << u8(e.description());
  }
  g[u"Rows"] = 200'000;  // 5 x 200000: the limit itself
  // One more row would make 200,001 x 5 cells, so AddItem meets the same limit as Rows.
  EXPECT_EQ(errorOf([&] { g[u"AddItem"].call({Variant(u"x")}); }).number(), errors::kInvalidPropertyValue);
  g[u"Rows"] = 2;

  // Tabs separate the cells of a new row. Without an index the row goes to the end; the second
  // call inserts at row 1 and pushes this one from row 2 to row 3.
  g[u"AddItem"].call({Variant(u"9\tx\ty")});
  g[u"AddItem"].call({Variant(u"8\tz"), Variant(1)});
  EXPECT_EQ(g[u"Rows"].i32(), 4);
  EXPECT_EQ(g[u"TextMatrix"](1, 1).str(), u"z");
  EXPECT_EQ(g[u"TextMatrix"](3, 2).str(), u"y");
  g[u"RemoveItem"].call({Variant(1)});
  EXPECT_EQ(g[u"TextMatrix"](1, 0).str(), u"1");
  // Row 0 is fixed and cannot be removed, while row 7 does not exist, hence the two different
  // errors.
  EXPECT_EQ(errorOf([&] { g[u"RemoveItem"].call({Variant(0)}); }).number(), errors::kCannotRemoveRow);
  EXPECT_EQ(errorOf([&] { g[u"RemoveItem"].call({Variant(7)}); }).number(), errors::kInvalidPropertyIndex);
  g[u"RemoveItem"].call({Variant(1)});
  // Only the fixed row and one other are left, and that last movable row has to stay.
  EXPECT_EQ(errorOf([&] { g[u"RemoveItem"].call({Variant(1)}); }).number(), errors::kCannotRemoveRow);
  // Clear empties the fixed cells too: (0, 1) held "code".
  g[u"Clear"].call();
  EXPECT_EQ(g[u"TextMatrix"](0, 1).str(), u"");
}

}  // namespace
}  // namespace vorn::host::test
