// Grid formatting: column widths and alignments from the column formats of
// the INI files, keyed by the column's caption.
//
// FormatFxGrid formats an entry form's cell grid (captions in row 0) from the
// program INI file's section "field". FormatGrid formats a query form's
// data-bound grid; a per-user value in the private INI file (section: the
// program name) replaces the program's default completely, and a column
// without a marker is aligned by the type of its field (numeric types to the
// right). Both run in one tolerant region: every failing step is skipped and
// no error leaves either method.
#include <optional>
#include <string>

#include "column_format.h"
#include "vorn/automation/host.h"
#include "vorn/automation/tolerant.h"
#include "vorn/sub/vornsub.h"

namespace vorn {

namespace {

constexpr std::u16string_view kFieldSection = u"field";
constexpr double kHeaderColumnRows = 1.25;  // column 0 of a cell grid, in row heights

// Exact numeric field types of a recordset: numeric and variable numeric.
constexpr int16_t kNumericType = 131;
constexpr int16_t kVarNumericType = 139;

// ColAlignment of a cell grid and Alignment of a data-bound grid, by marker.
int16_t cellGridAlignment(layout::ColumnMarker m) {
  switch (m) {
    case layout::ColumnMarker::Right: return 6;   // right, top
    case layout::ColumnMarker::Centre: return 3;  // centre, top
    default: return 0;                            // left, top
  }
}

int16_t dataGridAlignment(layout::ColumnMarker m) {
  switch (m) {
    case layout::ColumnMarker::Right: return 1;
    case layout::ColumnMarker::Centre: return 2;
    default: return 0;
  }
}

bool onlySpaces(const std::u16string& s) { return s.find_first_not_of(u' ') == std::u16string::npos; }

// One INI value; a failing read counts as no setting.
std::u16string readSetting(Tolerant& region, std::u16string& file, std::u16string& section,
                           std::u16string& key) {
  int16_t flag = -1;
  return region.valueOr(std::u16string{}, [&] { return VornSubCls::funcs().ReadIni(file, section, key, flag); });
}

}  // namespace

void VornSubCls::FormatFxGrid(Variant& fm, std::u16string& pgm) {
  auto hold = keepAlive();
  Tolerant region;
  HostObject f = region.valueOr(HostObject{}, [&] { return ObjectOf(fm); });
  auto grid = [&] { return f["GridData"]; };

  region.step([&] {
    grid()["ColWidth"](int16_t{0}) = Variant(grid()["RowHeight"](int16_t{0}).dbl() * kHeaderColumnRows);
  });

  // The column count is read once; a grid whose count cannot be read gets
  // no further column.
  const int32_t cols = region.valueOr(int32_t{0}, [&] { return int32_t{grid()["Cols"].i16()}; });
  std::u16string section(kFieldSection);
  for (int32_t c = 1; c <= cols - 1; ++c) {
    const auto i = static_cast<int16_t>(c);
    auto caption = region.valueOr(std::optional<std::u16string>{},
                                  [&] { return std::optional(grid()["TextArray"](i).str()); });
    if (!caption) continue;  // no caption, no setting
    std::u16string value = readSetting(region, pgm, section, *caption);
    if (value.empty()) continue;
    const layout::ColumnFormat format = layout::splitColumnFormat(value);
    region.step([&] { grid()["ColAlignment"](i) = Variant(cellGridAlignment(format.marker)); });
    region.step([&] {
      double number = layout::leadingNumber(format.width);
      grid()["ColWidth"](i) = Variant(layout::columnWidth(number, grid()["RowHeight"](int16_t{0}).get()));
    });
  }
}

void VornSubCls::FormatGrid(Variant& fm, std::u16string& pgm, std::u16string& prv, std::u16string& pnm) {
  auto hold = keepAlive();
  Tolerant region;
  HostObject f = region.valueOr(HostObject{}, [&] { return ObjectOf(fm); });
  auto column = [&](int16_t i) { return f["GridData"]["Columns"](i); };

  // Right for the exact numeric types, left for every other; a field type
  // that cannot be read (no data control, no recordset, no such field)
  // leaves the alignment as it is.
  auto alignByFieldType = [&](int16_t i) {
    auto type = region.valueOr(std::optional<int32_t>{},
                               [&] { return std::optional(f["DataCtl"]["Recordset"]["Fields"](i)["Type"].i32()); });
    if (!type) return;
    const bool numeric = *type == kNumericType || *type == kVarNumericType;
    region.step([&] { column(i)["Alignment"] = Variant(static_cast<int16_t>(numeric ? 1 : 0)); });
  };

  const int32_t count = region.valueOr(int32_t{0}, [&] { return int32_t{f["GridData"]["Columns"]["Count"].i16()}; });
  std::u16string field(kFieldSection);
  for (int32_t c = 0; c <= count - 1; ++c) {
    const auto i = static_cast<int16_t>(c);
    ClearLastError();
    // The first blank caption, or one that cannot be read, ends the work.
    auto caption = region.valueOr(std::optional<std::u16string>{},
                                  [&] { return std::optional(column(i)["Caption"].str()); });
    if (!caption || onlySpaces(*caption)) return;

    // The caption is the key as it stands: only the blank test trims it.
    std::u16string value = readSetting(region, prv, pnm, *caption);
    if (value.empty()) value = readSetting(region, pgm, field, *caption);
    if (value.empty()) {
      alignByFieldType(i);
      continue;
    }
    const layout::ColumnFormat format = layout::splitColumnFormat(value);
    if (format.marker == layout::ColumnMarker::None) {
      alignByFieldType(i);
    } else {
      region.step([&] { column(i)["Alignment"] = Variant(dataGridAlignment(format.marker)); });
    }
    region.step([&] {
      double number = layout::leadingNumber(format.width);
      column(i)["Width"] = Variant(layout::columnWidth(number, f["GridData"]["RowHeight"].get()));
    });
  }
}

}  // namespace vorn
