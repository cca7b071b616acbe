// CellGrid: the entry form's grid of text cells.
//
// Rows x Cols cells, the first FixedRows rows and FixedCols columns fixed
// (headers). The current cell is (Row, Col); RowSel/ColSel extend the
// selection and are reset to Row/Col when those are written. TopRow and
// LeftCol are the first scrollable row and column shown.
//
// Indexes: Row, Col, RowSel, ColSel, TextMatrix(r, c), TextArray(k) with
// k = r * Cols + c, ColWidth(c), ColAlignment(c), RowHeight(r) and
// AddItem/RemoveItem positions out of range fail with 381. Rows and Cols
// must be at least 1 and above FixedRows/FixedCols (380 otherwise);
// changing them keeps the cells that remain. A grid holds at most kMaxCells
// cells (Rows x Cols); a shape, Rows, Cols or AddItem beyond that fails with
// 380 naming the control, before any memory is taken.
//
// The current cell's rectangle (CellLeft, CellTop, CellWidth, CellHeight),
// relative to the grid, is computed from the column widths and row heights
// without grid lines: fixed columns first, then the columns from LeftCol.
// Reading it first scrolls the current cell into view (LeftCol/TopRow move
// so that it is the first shown, or forward until its far edge fits in the
// grid's Width/Height).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "control.h"

namespace vorn::host {

class CellGrid final : public Control {
 public:
  static constexpr float kDefaultColWidth = 960;
  static constexpr float kDefaultRowHeight = 240;
  static constexpr int64_t kMaxCells = 1'000'000;

  CellGrid();
  const MemberTable& table() const override;
  bool takesFocus() const override { return true; }

  int32_t rows() const noexcept { return rows_; }
  int32_t cols() const noexcept { return cols_; }
  int32_t fixedRows() const noexcept { return fixedRows_; }
  int32_t fixedCols() const noexcept { return fixedCols_; }
  void setRows(int32_t n);
  void setCols(int32_t n);
  void setFixedRows(int32_t n);
  void setFixedCols(int32_t n);
  // Sets all four at once (the loader), checked together.
  void shape(int32_t rows, int32_t cols, int32_t fixedRows, int32_t fixedCols);

  std::u16string& cell(int32_t r, int32_t c) {
    return cells_[static_cast<size_t>(r) * static_cast<size_t>(cols_) + static_cast<size_t>(c)];
  }
  // Checked access: 381 when (r, c) is outside the grid.
  std::u16string& cellAt(int32_t r, int32_t c, std::u16string_view member);

  int32_t row() const noexcept { return row_; }
  int32_t col() const noexcept { return col_; }
  void setRow(int32_t r);
  void setCol(int32_t c);
  int32_t rowSel = 0, colSel = 0;
  int32_t topRow = 0, leftCol = 0;
  bool redraw = true;

  float colWidth(int32_t c) const { return colWidth_[static_cast<size_t>(c)]; }
  float rowHeight(int32_t r) const { return rowHeight_[static_cast<size_t>(r)]; }
  std::vector<float>& colWidths() noexcept { return colWidth_; }
  std::vector<float>& rowHeights() noexcept { return rowHeight_; }
  std::vector<int16_t>& colAlignments() noexcept { return colAlign_; }

  float cellLeft();
  float cellTop();

  void addItem(std::u16string_view item, std::optional<int32_t> index);
  void removeItem(int32_t index);
  void clear();

  // Index checks raising 381 with the member named.
  void checkRow(int32_t r, std::u16string_view member) const;
  void checkCol(int32_t c, std::u16string_view member) const;

 private:
  void resize(int32_t rows, int32_t cols);
  // 380 naming the control and `what` when rows x cols exceeds kMaxCells.
  void checkCells(int64_t rows, int64_t cols, std::u16string_view what) const;
  void clampCursor();

  int32_t rows_ = 2, cols_ = 2, fixedRows_ = 1, fixedCols_ = 1;
  int32_t row_ = 1, col_ = 1;
  std::vector<std::u16string> cells_;
  std::vector<float> colWidth_;
  std::vector<float> rowHeight_;
  std::vector<int16_t> colAlign_;
};

}  // namespace vorn::host
