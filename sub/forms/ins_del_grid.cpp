// InsDelGrid: Insert and Delete on a whole selected row of an entry form's
// cell grid.
//
// The grid's cell k = row * Cols + column; column 0 holds the row's mark.
// Insert shifts the rows from the current one down (refused while the last
// row holds data); Delete removes an unmarked row by shifting the rows below
// up, and toggles the mark of a marked row between "▽" and "×" instead.
// Rows and Cols never change. No tolerant region: a missing grid member
// fails the call, possibly after some cells have moved. Index arithmetic is
// 16-bit: a grid with more cells than the 16-bit range fails with error 6.
#include <string>

#include "vorn/automation/host.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

namespace {

constexpr int16_t kInsertKey = 45;
constexpr int16_t kDeleteKey = 46;
constexpr int16_t kPointerDefault = 0;
constexpr int16_t kPointerHourglass = 11;
constexpr std::u16string_view kLastRowFilled = u"最終行にデータがあるため、挿入できません。";
constexpr std::u16string_view kMarkKept = u"▽";
constexpr std::u16string_view kMarkDeleted = u"×";

int16_t to16(int64_t v) {
  if (v < INT16_MIN || v > INT16_MAX) raise(err::kOverflow);
  return static_cast<int16_t>(v);
}

std::u16string trimBlanks(const std::u16string& s) {
  size_t b = s.find_first_not_of(u' ');
  if (b == std::u16string::npos) return {};
  return s.substr(b, s.find_last_not_of(u' ') - b + 1);
}

// Columns 1 to the last are selected: the user chose a whole row.
bool wholeRowSelected(const HostObject& f) {
  int16_t col = f["GridData"]["Col"].i16();
  int16_t colSel = f["GridData"]["ColSel"].i16();
  int16_t lastCol = to16(int32_t{f["GridData"]["Cols"].i16()} - 1);
  return col == 1 && colSel == lastCol;
}

void setPointer(const HostObject& f, int16_t pointer) { f["MousePointer"] = Variant(pointer); }

Path cellAt(const HostObject& f, int16_t k) { return f["GridData"]["TextArray"](Variant(k)); }

}  // namespace

void VornSubCls::InsDelGrid(Variant& fm, int16_t& cd) {
  auto hold = keepAlive();
  if (cd != kInsertKey && cd != kDeleteKey) return;
  HostObject f = ObjectOf(fm);
  if (!wholeRowSelected(f)) return;

  if (cd == kInsertKey) {
    setPointer(f, kPointerHourglass);
    const int16_t c = f["GridData"]["Cols"].i16();
    const int16_t r = f["GridData"]["Rows"].i16();
    const int16_t lastRowStart = to16(int32_t{c} * to16(int32_t{r} - 1));
    const int16_t cellCount = to16(int32_t{c} * r);
    // The last row's cells are stored back trimmed; the first one that still
    // holds text refuses the insert.
    bool lastRowFilled = false;
    for (int32_t k = lastRowStart; k <= cellCount - 1; ++k) {
      std::u16string text = trimBlanks(cellAt(f, static_cast<int16_t>(k)).str());
      cellAt(f, static_cast<int16_t>(k)) = Variant(text);
      if (!text.empty()) {
        lastRowFilled = true;
        break;
      }
    }
    if (lastRowFilled) {
      Variant label = f["LabelMsg"].get();
      std::u16string msg(kLastRowFilled);
      this->ErrMsg(label, msg);
    } else {
      const int16_t rowStart = to16(int32_t{c} * f["GridData"]["Row"].i16());
      const int16_t rowEnd = to16(int32_t{rowStart} + c - 1);
      for (int32_t k = int32_t{lastRowStart} - 1; k >= rowStart; --k)
        cellAt(f, to16(k + c)) = cellAt(f, static_cast<int16_t>(k));
      for (int32_t k = rowStart; k <= rowEnd; ++k) cellAt(f, static_cast<int16_t>(k)) = Variant(u"");
    }
    setPointer(f, kPointerDefault);
    return;
  }

  const int16_t c = f["GridData"]["Cols"].i16();
  const int16_t markIndex = to16(int32_t{f["GridData"]["Row"].i16()} * c + 0);
  std::u16string mark = cellAt(f, markIndex).str();
  if (!mark.empty()) {
    cellAt(f, markIndex) = Variant(mark == kMarkKept ? kMarkDeleted : kMarkKept);
    return;
  }
  setPointer(f, kPointerHourglass);
  const int16_t r = f["GridData"]["Rows"].i16();
  const int16_t below = to16(int32_t{c} * to16(int32_t{f["GridData"]["Row"].i16()} + 1));
  const int16_t lastRowStart = to16(int32_t{c} * to16(int32_t{r} - 1));
  const int16_t cellCount = to16(int32_t{c} * r);
  for (int32_t k = below; k <= cellCount - 1; ++k) cellAt(f, to16(k - c)) = cellAt(f, static_cast<int16_t>(k));
  for (int32_t k = lastRowStart; k <= cellCount - 1; ++k) cellAt(f, static_cast<int16_t>(k)) = Variant(u"");
  setPointer(f, kPointerDefault);
}

}  // namespace vorn
