/*
 * Keeps a grid of text cells in one row-major vector, with parallel vectors for column widths,
 * alignments and row heights, and exposes it to scripts through a member table. Changes of shape
 * are validated first, then go through resize, which moves the surviving cells and ends in
 * clampCursor so that the cursor, selection and scroll origin stay inside the grid. The unchecked
 * cell() relies on that and on the index checks made by the setters and table entries. Reading a
 * cell's position can scroll the grid.
 */
#include "cell_grid.h"

#include <algorithm>

#include "control_members.h"
#include "vorn/host/errors.h"

namespace vorn::host {

// rows_ and cols_ already hold 2 here while the vectors are empty; resize gives them their
// storage. The selection starts at 0, so it is then moved onto the current cell (1, 1).
CellGrid::CellGrid() {
  useFont();
  setWidth(4800);
  setHeight(2400);
  resize(rows_, cols_);
  topRow = fixedRows_;
  leftCol = fixedCols_;
  rowSel = row_;
  colSel = col_;
}

// The new vector is filled while cols_ still has its old value, because cell() uses cols_ to find
// the source. Going from 2 x 2 to 2 x 3, cell (1, 0) moves from index 2 to index 3. Updating cols_
// before the loop would read the wrong cells.
void CellGrid::resize(int32_t rows, int32_t cols) {
  std::vector<std::u16string> next(static_cast<size_t>(rows) * static_cast<size_t>(cols));
  int32_t keepRows = std::min(rows, rows_), keepCols = std::min(cols, cols_);
  // During construction rows_ and cols_ are set but no cells exist yet, so there is nothing to
  // move.
  if (!cells_.empty())
    for (int32_t r = 0; r < keepRows; ++r)
      for (int32_t c = 0; c < keepCols; ++c)
        next[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] = std::move(cell(r, c));
  cells_ = std::move(next);
  rows_ = rows;
  cols_ = cols;
  // Columns and rows that remain keep their sizes and alignment; only added ones get the defaults.
  colWidth_.resize(static_cast<size_t>(cols), kDefaultColWidth);
  colAlign_.resize(static_cast<size_t>(cols), int16_t{9});
  rowHeight_.resize(static_cast<size_t>(rows), kDefaultRowHeight);
  clampCursor();
}

// The product is taken in 64 bits, so two large 32-bit counts cannot wrap round and slip under the
// limit. Exactly kMaxCells cells are still accepted.
void CellGrid::checkCells(int64_t rows, int64_t cols, std::u16string_view what) const {
  if (rows * cols <= kMaxCells) return;
  raiseInvalidValue(displayName() + u"." + std::u16string(what) + u": " + numberText(static_cast<double>(rows)) + u" x " +
                    numberText(static_cast<double>(cols)) + u" セルは多すぎます (上限 1000000 セル)。");
}

// Expects fixedRows_ < rows_ and fixedCols_ < cols_, which the callers check beforehand; otherwise
// the ranges for topRow and leftCol would be empty. The cursor may sit in a fixed row or column,
// but the scroll origin may not.
void CellGrid::clampCursor() {
  auto clamp = [](int32_t v, int32_t lo, int32_t hi) { return std::max(lo, std::min(v, hi)); };
  row_ = clamp(row_, 0, rows_ - 1);
  col_ = clamp(col_, 0, cols_ - 1);
  rowSel = clamp(rowSel, 0, rows_ - 1);
  colSel = clamp(colSel, 0, cols_ - 1);
  topRow = clamp(topRow, fixedRows_, rows_ - 1);
  leftCol = clamp(leftCol, fixedCols_, cols_ - 1);
}

// Checking the four together avoids dependence on the order of the setters: on a new 2 x 2 grid,
// setFixedRows(3) fails unless setRows has run first. The fixed counts are stored before resize
// because clampCursor reads them there.
void CellGrid::shape(int32_t rows, int32_t cols, int32_t fixedRows, int32_t fixedCols) {
  if (rows < 1 || cols < 1 || fixedRows < 0 || fixedCols < 0 || fixedRows >= rows || fixedCols >= cols)
    raiseInvalidValue(displayName() + u" Rows/Cols/FixedRows/FixedCols");
  checkCells(rows, cols, u"Rows/Cols");
  fixedRows_ = fixedRows;
  fixedCols_ = fixedCols;
  resize(rows, cols);
}

// At least one row must stay scrollable, so with one fixed row the smallest accepted count is 2.
void CellGrid::setRows(int32_t n) {
  if (n < 1 || n <= fixedRows_) raiseInvalidValue(displayName() + u".Rows = " + numberText(n));
  checkCells(n, cols_, u"Rows");
  resize(n, cols_);
}

void CellGrid::setCols(int32_t n) {
  if (n < 1 || n <= fixedCols_) raiseInvalidValue(displayName() + u".Cols = " + numberText(n));
  checkCells(rows_, n, u"Cols");
  resize(rows_, n);
}

// Raising the count can push the scroll origin forward: with 10 rows and topRow at 1, setting 3
// fixed rows moves topRow to 3.
void CellGrid::setFixedRows(int32_t n) {
  if (n < 0 || n >= rows_) raiseInvalidValue(displayName() + u".FixedRows = " + numberText(n));
  fixedRows_ = n;
  clampCursor();
}

void CellGrid::setFixedCols(int32_t n) {
  if (n < 0 || n >= cols_) raiseInvalidValue(displayName() + u".FixedCols = " + numberText(n));
  fixedCols_ = n;
  clampCursor();
}

void CellGrid::checkRow(int32_t r, std::u16string_view member) const {
  if (r < 0 || r >= rows_) raiseBadIndex(displayName() + u"." + std::u16string(member) + u" " + numberText(r));
}

void CellGrid::checkCol(int32_t c, std::u16string_view member) const {
  if (c < 0 || c >= cols_) raiseBadIndex(displayName() + u"." + std::u16string(member) + u" " + numberText(c));
}

std::u16string& CellGrid::cellAt(int32_t r, int32_t c, std::u16string_view member) {
  checkRow(r, member);
  checkCol(c, member);
  return cell(r, c);
}

void CellGrid::setRow(int32_t r) {
  checkRow(r, u"Row");
  row_ = r;
  rowSel = r;
}

void CellGrid::setCol(int32_t c) {
  checkCol(c, u"Col");
  col_ = c;
  colSel = c;
}

// With 960-wide columns, one of them fixed, a grid width of 3000, leftCol 1 and the cursor in
// column 5, the right edge starts at 5760. Advancing leftCol to 4 brings it down to 2880, which
// fits, and the result is 1920.
float CellGrid::cellLeft() {
  float fixed = 0;
  for (int32_t c = 0; c < std::min(col_, fixedCols_); ++c) fixed += colWidth(c);
  // Fixed columns don't scroll, so the sum of the widths before the cell is already its position
  // and leftCol stays as it is.
  if (col_ < fixedCols_) return fixed;
  if (col_ < leftCol) leftCol = col_;
  auto right = [&] {
    float x = 0;
    for (int32_t c = 0; c < fixedCols_; ++c) x += colWidth(c);
    for (int32_t c = leftCol; c <= col_; ++c) x += colWidth(c);
    return x;
  };
  while (leftCol < col_ && right() > width()) ++leftCol;
  // A column too wide for the grid stops the scrolling at leftCol == col_, so the cell then starts
  // right after the fixed columns.
  return right() - colWidth(col_);
}

// Works as cellLeft does, on rows. With the default sizes, one fixed row, topRow 1 and the cursor
// in row 12, the bottom edge falls from 3120 to 2400 as topRow reaches 4. An edge equal to the
// height counts as fitting, so the result is 2160.
float CellGrid::cellTop() {
  float fixed = 0;
  for (int32_t r = 0; r < std::min(row_, fixedRows_); ++r) fixed += rowHeight(r);
  if (row_ < fixedRows_) return fixed;
  if (row_ < topRow) topRow = row_;
  auto bottom = [&] {
    float y = 0;
    for (int32_t r = 0; r < fixedRows_; ++r) y += rowHeight(r);
    for (int32_t r = topRow; r <= row_; ++r) y += rowHeight(r);
    return y;
  };
  while (topRow < row_ && bottom() > height()) ++topRow;
  return bottom() - rowHeight(row_);
}

// Without an index the row goes at the end; an index equal to rows_ means the same.
void CellGrid::addItem(std::u16string_view item, std::optional<int32_t> index) {
  int32_t at = index.value_or(rows_);
  if (at < 0 || at > rows_) raiseBadIndex(displayName() + u".AddItem " + numberText(at));
  checkCells(int64_t{rows_} + 1, cols_, u"AddItem");
  std::vector<std::u16string> fields(static_cast<size_t>(cols_));
  size_t start = 0;
  // Splits the item at tabs, one field per column. With three columns "a\tb" gives "a", "b" and an
  // empty cell, while fields beyond the last column are dropped. After the last field start is one
  // past the item's size, which ends the loop.
  for (int32_t c = 0; c < cols_ && start <= item.size(); ++c) {
    size_t tab = item.find(u'\t', start);
    if (tab == std::u16string_view::npos) tab = item.size();
    fields[static_cast<size_t>(c)] = std::u16string(item.substr(start, tab - start));
    start = tab + 1;
  }
  // A row's cells are contiguous, so inserting cols_ strings at at * cols_ shifts the later rows
  // down without touching their order.
  cells_.insert(cells_.begin() + static_cast<ptrdiff_t>(at) * cols_, std::make_move_iterator(fields.begin()),
                std::make_move_iterator(fields.end()));
  rowHeight_.insert(rowHeight_.begin() + at, kDefaultRowHeight);
  ++rows_;
}

void CellGrid::removeItem(int32_t index) {
  if (index < 0 || index >= rows_) raiseBadIndex(displayName() + u".RemoveItem " + numberText(index));
  // Besides the fixed rows, the only scrollable row is protected, which keeps rows_ above
  // fixedRows_ as clampCursor needs.
  if (index < fixedRows_ || rows_ - 1 <= fixedRows_)
    throw AutomationError(errors::kCannotRemoveRow,
                          u"固定行または最後の固定されていない行は削除できません。 (" + displayName() + u")");
  auto first = cells_.begin() + static_cast<ptrdiff_t>(index) * cols_;
  cells_.erase(first, first + cols_);
  rowHeight_.erase(rowHeight_.begin() + index);
  --rows_;
  // Keeps the cursor on the same text when a row above it goes: with the cursor on row 5, removing
  // row 3 makes it 4. If the current row itself goes, the cursor lands on the row that followed,
  // or is clamped to the new last row.
  if (row_ > index) --row_;
  clampCursor();
}

// Empties the text of every cell, fixed ones included; the shape, sizes, cursor and selection
// stay.
void CellGrid::clear() {
  for (auto& c : cells_) c.clear();
}

namespace {

// Turns a TextArray index into a row and column: with 3 columns, index 7 is row 2, column 1. The
// int32_t product cannot overflow because kMaxCells bounds it.
int32_t cellIndex(CellGrid& s, std::span<Variant> i, int32_t& r, int32_t& c) {
  int32_t k = toIndex(i[0]);
  if (k < 0 || k >= s.rows() * s.cols()) raiseBadIndex(s.displayName() + u".TextArray(" + numberText(k) + u")");
  r = k / s.cols();
  c = k % s.cols();
  return k;
}

// -1 asks for the default size, so it is tested before the general refusal of negative values. 0
// is accepted.
float sizeValue(CellGrid& s, const Variant& v, float dflt, std::u16string_view member) {
  float w = toSingle(v);
  if (w == -1) return dflt;
  if (w < 0) raiseInvalidValue(s.displayName() + u"." + std::u16string(member) + u" = " + numberText(w));
  return w;
}

}  // namespace

// The table is built once, on first use, and shared by all grids; its entries therefore receive
// the grid as an argument and capture nothing.
const MemberTable& CellGrid::table() const {
  static const MemberTable t = [] {
    using G = CellGrid;
    TableBuilder<G> b(u"CellGrid");
    addIdentity(b);
    b.rw(u"Rows", [](G& s) { return Variant(s.rows()); }, [](G& s, const Variant& v) { s.setRows(toLong(v)); });
    b.rw(u"Cols", [](G& s) { return Variant(s.cols()); }, [](G& s, const Variant& v) { s.setCols(toLong(v)); });
    b.rw(u"FixedRows", [](G& s) { return Variant(s.fixedRows()); },
         [](G& s, const Variant& v) { s.setFixedRows(toLong(v)); });
    b.rw(u"FixedCols", [](G& s) { return Variant(s.fixedCols()); },
         [](G& s, const Variant& v) { s.setFixedCols(toLong(v)); });
    // Unchecked access is enough here, since setRow, setCol and clampCursor keep the current cell
    // within the grid.
    b.rw(u"Text", [](G& s) { return Variant(s.cell(s.row(), s.col())); },
         [](G& s, const Variant& v) { s.cell(s.row(), s.col()) = toText(v); }, kIsDefault);
    b.indexed(u"TextMatrix", 2, 2,
              [](G& s, std::span<Variant> i) { return Variant(s.cellAt(toIndex(i[0]), toIndex(i[1]), u"TextMatrix")); },
              [](G& s, std::span<Variant> i, const Variant& v) {
                // The value is converted before the cell is looked up, so no reference into cells_
                // is held while toText runs.
                std::u16string text = toText(v);
                s.cellAt(toIndex(i[0]), toIndex(i[1]), u"TextMatrix") = std::move(text);
              });
    b.indexed(u"TextArray", 1, 1,
              [](G& s, std::span<Variant> i) {
                int32_t r = 0, c = 0;
                cellIndex(s, i, r, c);
                return Variant(s.cell(r, c));
              },
              [](G& s, std::span<Variant> i, const Variant& v) {
                int32_t r = 0, c = 0;
                cellIndex(s, i, r, c);
                s.cell(r, c) = toText(v);
              });
    b.indexed(u"ColWidth", 1, 1,
              [](G& s, std::span<Variant> i) {
                int32_t c = toIndex(i[0]);
                s.checkCol(c, u"ColWidth");
                return Variant(s.colWidth(c));
              },
              [](G& s, std::span<Variant> i, const Variant& v) {
                int32_t c = toIndex(i[0]);
                s.checkCol(c, u"ColWidth");
                s.colWidths()[static_cast<size_t>(c)] = sizeValue(s, v, kDefaultColWidth, u"ColWidth");
              });
    b.indexed(u"ColAlignment", 1, 1,
              [](G& s, std::span<Variant> i) {
                int32_t c = toIndex(i[0]);
                s.checkCol(c, u"ColAlignment");
                return Variant(s.colAlignments()[static_cast<size_t>(c)]);
              },
              [](G& s, std::span<Variant> i, const Variant& v) {
                int32_t c = toIndex(i[0]);
                s.checkCol(c, u"ColAlignment");
                int16_t a = toShort(v);
                if (a < 0 || a > 9) raiseInvalidValue(s.displayName() + u".ColAlignment = " + numberText(a));
                s.colAlignments()[static_cast<size_t>(c)] = a;
              });
    b.indexed(u"RowHeight", 1, 1,
              [](G& s, std::span<Variant> i) {
                int32_t r = toIndex(i[0]);
                s.checkRow(r, u"RowHeight");
                return Variant(s.rowHeight(r));
              },
              [](G& s, std::span<Variant> i, const Variant& v) {
                int32_t r = toIndex(i[0]);
                s.checkRow(r, u"RowHeight");
                s.rowHeights()[static_cast<size_t>(r)] = sizeValue(s, v, kDefaultRowHeight, u"RowHeight");
              });
    b.rw(u"Row", [](G& s) { return Variant(s.row()); }, [](G& s, const Variant& v) { s.setRow(toLong(v)); }, kPersist);
    b.rw(u"Col", [](G& s) { return Variant(s.col()); }, [](G& s, const Variant& v) { s.setCol(toLong(v)); }, kPersist);
    // Stored directly and not through setRow, which would move the current cell and collapse the
    // selection.
    b.rw(u"RowSel", [](G& s) { return Variant(s.rowSel); },
         [](G& s, const Variant& v) {
           int32_t r = toLong(v);
           s.checkRow(r, u"RowSel");
           s.rowSel = r;
         },
         kPersist);
    b.rw(u"ColSel", [](G& s) { return Variant(s.colSel); },
         [](G& s, const Variant& v) {
           int32_t c = toLong(v);
           s.checkCol(c, u"ColSel");
           s.colSel = c;
         },
         kPersist);
    b.rw(u"TopRow", [](G& s) { return Variant(s.topRow); },
         [](G& s, const Variant& v) {
           int32_t r = toLong(v);
           // The lower bound is the first scrollable row rather than 0; checkRow then covers the
           // upper end.
           if (r < s.fixedRows()) raiseBadIndex(s.displayName() + u".TopRow " + numberText(r));
           s.checkRow(r, u"TopRow");
           s.topRow = r;
         },
         kPersist);
    b.rw(u"LeftCol", [](G& s) { return Variant(s.leftCol); },
         [](G& s, const Variant& v) {
           int32_t c = toLong(v);
           if (c < s.fixedCols()) raiseBadIndex(s.displayName() + u".LeftCol " + numberText(c));
           s.checkCol(c, u"LeftCol");
           s.leftCol = c;
         },
         kPersist);
    // Not a plain read: cellLeft may change leftCol, and cellTop likewise topRow, so a later
    // LeftCol or TopRow can return a new value.
    b.ro(u"CellLeft", [](G& s) { return Variant(s.cellLeft()); });
    b.ro(u"CellTop", [](G& s) { return Variant(s.cellTop()); });
    b.ro(u"CellWidth", [](G& s) { return Variant(s.colWidth(s.col())); });
    b.ro(u"CellHeight", [](G& s) { return Variant(s.rowHeight(s.row())); });
    b.rw(u"Redraw", [](G& s) { return Variant(s.redraw); }, [](G& s, const Variant& v) { s.redraw = toFlag(v); },
         kPersist);
    b.method(u"AddItem", 1, 2, [](G& s, std::span<Variant> a) {
      std::optional<int32_t> at;
      // An omitted position stays empty, which addItem takes as "append".
      if (given(a, 1)) at = toIndex(a[1]);
      s.addItem(toText(a[0]), at);
    });
    b.method(u"RemoveItem", 1, 1, [](G& s, std::span<Variant> a) { s.removeItem(toIndex(a[0])); });
    b.method(u"Clear", 0, 0, [](G& s, std::span<Variant>) { s.clear(); });
    addGeometry(b);
    addVisible(b);
    addEnabled(b);
    addFont(b);
    addFocus(b);
    addRefresh(b);
    addTag(b);
    return b.build();
  }();
  return t;
}

}  // namespace vorn::host
