// In-cell editing of an entry form's cell grid.
//
// The grid does not edit its cells itself: a text box (the editor) is moved
// over the current cell, filled and shown while the user types, and its text
// is copied back by SetGridData. These methods are called from the host's
// keyboard events and have no tolerant region: the first failing step fails
// the call and earlier changes (a moved current cell) stay.
//
// A column is read-only when its caption, the text of the last fixed row in
// that column, begins or ends with a space. Column 1 of a row whose column 0
// holds a mark is locked as well.
//
// Index arithmetic is 16-bit: a cell index outside the 16-bit range fails
// the call with error 6.
#include <string>

#include "vorn/automation/host.h"
#include "vorn/sub/vornsub.h"
#include "vorn/text/codepage.h"

namespace vorn {

namespace {

// One 16-bit result; error 6 outside the range.
int16_t to16(int64_t v) {
  if (v < INT16_MIN || v > INT16_MAX) raise(err::kOverflow);
  return static_cast<int16_t>(v);
}

bool readOnlyCaption(const std::u16string& caption) {
  return !caption.empty() && (caption.front() == u' ' || caption.back() == u' ');
}

// The character a key-press code stands for: a byte of the system code page,
// or for a negative code (and any code above one byte) the double-byte
// character whose lead byte is the high byte.
std::u16string characterOf(int16_t code) {
  auto u = static_cast<uint16_t>(code);
  std::string bytes;
  if (u > 0xFF) bytes.push_back(static_cast<char>(u >> 8));
  bytes.push_back(static_cast<char>(u & 0xFF));
  return text::fromCodePage(bytes);
}

void processPendingEvents() { HostObject(Ref<Dispatch>(&VornSubCls::globals()))["DoEvents"].call(); }

}  // namespace

int16_t VornSubCls::CalcGridIndex(Variant& gd, int16_t& c, int16_t& r) {
  auto hold = keepAlive();
  HostObject g = ObjectOf(gd);
  int16_t cols = g["Cols"].i16();
  return to16(int32_t{to16(int32_t{r} * cols)} + c);
}

namespace {

// The caption of the grid's current column, through the class's own
// CalcGridIndex.
std::u16string currentCaption(VornSubCls& self, Variant& gd, const HostObject& g) {
  int16_t col = g["Col"].i16();
  int16_t captionRow = to16(int32_t{g["FixedRows"].i16()} - 1);
  int16_t k = self.CalcGridIndex(gd, col, captionRow);
  return g["TextArray"](k).str();
}

// The next cell: one column right; after the last column the first
// non-fixed column of the next row, on the last row of the same row.
void goToNextCell(const HostObject& g) {
  int16_t col = g["Col"].i16();
  if (col < to16(int32_t{g["Cols"].i16()} - 1)) {
    g["Col"] = Variant(to16(int32_t{col} + 1));
    return;
  }
  int16_t row = g["Row"].i16();
  if (row < to16(int32_t{g["Rows"].i16()} - 1)) g["Row"] = Variant(to16(int32_t{row} + 1));
  g["Col"] = Variant(g["FixedCols"].i16());
}

// Moves on cell by cell until the current column's caption marks it
// editable; at least one move. A grid without any editable column would
// never end: the search stops after one pass over the non-fixed columns
// (every column the moves can reach) and answers false.
bool goToNextEditable(VornSubCls& self, Variant& gd, const HostObject& g) {
  int32_t pass = int32_t{g["Cols"].i16()} - g["FixedCols"].i16();
  if (pass < 1) pass = 1;
  for (int32_t moves = 0; moves < pass; ++moves) {
    goToNextCell(g);
    if (!readOnlyCaption(currentCaption(self, gd, g))) return true;
  }
  return false;
}

// Enter on a cell that cannot be edited: move on and open the editor there.
void moveOnAndEdit(VornSubCls& self, Variant& gd, Variant& ed, const HostObject& g) {
  if (!goToNextEditable(self, gd, g)) return;
  int16_t space = 32;
  self.EditGridData(gd, ed, space);
}

// The editor shows the current cell's text with all of it selected.
void showCellText(const HostObject& g, const HostObject& e) {
  std::u16string text = GetDefault(g).toStr();
  e["Text"] = Variant(text);
  e["SelStart"] = Variant(int16_t{0});
  e["SelLength"] = Variant(static_cast<int32_t>(text.size()));
}

}  // namespace

void VornSubCls::EditGridData(Variant& gd, Variant& ed, int16_t& cd) {
  auto hold = keepAlive();
  HostObject g = ObjectOf(gd);
  std::u16string caption = currentCaption(*this, gd, g);
  if (readOnlyCaption(caption)) {
    if (cd == 13) moveOnAndEdit(*this, gd, ed, g);
    return;
  }

  int16_t zero = 0;
  int16_t row = g["Row"].i16();
  bool marked = g["TextArray"](this->CalcGridIndex(gd, zero, row)) != Variant(u"");
  bool firstDataColumn = g["Col"].i16() == 1;
  if (marked && firstDataColumn) {
    if (cd == 13) moveOnAndEdit(*this, gd, ed, g);
    return;
  }

  HostObject e = ObjectOf(ed);
  float left = static_cast<float>(g["Left"].dbl() + g["CellLeft"].dbl());
  float top = static_cast<float>(g["Top"].dbl() + g["CellTop"].dbl());
  float width = static_cast<float>(g["CellWidth"].dbl());
  float height = static_cast<float>(g["CellHeight"].dbl());
  e["Move"].call({Variant(left), Variant(top), Variant(width), Variant(height)});
  if (cd < 0 || cd > 32) {
    // The typed character replaces the old text; the caret goes after it.
    e["Text"] = Variant(characterOf(cd));
    e["SelStart"] = Variant(int16_t{1});
  } else {
    showCellText(g, e);
  }
  e["Visible"] = Variant(true);
  e["SetFocus"].call();
}

void VornSubCls::EditDataCtl(Variant& gd, Variant& ed, int16_t& cd, int16_t& /*sh*/) {
  auto hold = keepAlive();
  switch (cd) {
    case 13: {
      // The focus goes to the grid and pending events run first, so a host
      // that stores the editor's text on its focus loss stores it into the
      // cell that was being edited.
      HostObject g = ObjectOf(gd);
      g["SetFocus"].call();
      processPendingEvents();
      moveOnAndEdit(*this, gd, ed, g);
      return;
    }
    case 27: {
      HostObject g = ObjectOf(gd);
      showCellText(g, ObjectOf(ed));
      return;
    }
    case 38: {
      HostObject g = ObjectOf(gd);
      g["SetFocus"].call();
      processPendingEvents();
      int16_t row = g["Row"].i16();
      if (row > g["FixedRows"].i16()) g["Row"] = Variant(to16(int32_t{row} - 1));
      return;
    }
    case 40: {
      HostObject g = ObjectOf(gd);
      g["SetFocus"].call();
      processPendingEvents();
      int16_t row = g["Row"].i16();
      if (row < to16(int32_t{g["Rows"].i16()} - 1)) g["Row"] = Variant(to16(int32_t{row} + 1));
      return;
    }
    default:
      return;
  }
}

void VornSubCls::SetGridData(Variant& fm) {
  auto hold = keepAlive();
  HostObject f = ObjectOf(fm);
  if (!f["GridText"]["Visible"].toBool()) return;
  f["GridData"] = f["GridText"];
  f["GridText"]["Visible"] = Variant(false);
}

}  // namespace vorn
