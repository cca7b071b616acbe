// Reading a data-bound grid's values record by record without late binding,
// for loops over every record (the CSV export).
//
// A grid column reads its value late-bound: the grid's data control by
// name, its recordset, Fields(DataField).Value. A loop over many records
// may instead look up once which recordset the grid reads and which field
// each column shows, then read the values from the recordset directly, when
// the recordset is one whose library offers a RowSource for it (the
// in-memory recordset does, and so does the data-access library's result
// set). Any other recordset, and any column whose field is not found, is
// read late-bound as before; the values are the same either way.
//
// Internal to the libraries (not a client header).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorn/automation/dispatch.h"
#include "vorn/export/vornhost.h"

namespace vorn::host {

// Direct reads of a recordset's current record. Errors raise as the
// recordset's late-bound members would (no current record, closed, ...).
class VORNHOST_INTERNAL RowSource {
 public:
  virtual ~RowSource() = default;
  virtual int32_t fieldCount() = 0;
  // The field named `name` (case-insensitive, as Fields(name)); -1 when none.
  virtual int32_t fieldIndex(std::u16string_view name) = 0;
  // Neither BOF nor EOF.
  virtual bool onRecord() = 0;
  // EOF, and MoveNext.
  virtual bool atEnd() = 0;
  virtual void moveNext() = 0;
  // Fields(field).Value of the current record.
  virtual Variant value(int32_t field) = 0;
  // Appends the text of value(field) as the grid column shows it (its
  // toStr(); nothing for Null) when the source can write it without making
  // the value: false, with nothing appended, when it cannot (read value()
  // then). Errors raise as value() would.
  virtual bool appendText(int32_t /*field*/, std::u16string& /*out*/) { return false; }
};

// A library's way to read its own recordsets directly: nullptr for a
// recordset it does not know.
using RowSourceMaker = std::unique_ptr<RowSource> (*)(Dispatch& recordset);
// Makers are added when their library loads and removed before it unloads.
VORNHOST_INTERNAL void addRowSourceMaker(RowSourceMaker maker);
VORNHOST_INTERNAL void removeRowSourceMaker(RowSourceMaker maker) noexcept;

// The row source of `recordset`, or nullptr when no library offers one.
VORNHOST_INTERNAL std::unique_ptr<RowSource> rowSourceOf(Dispatch& recordset);

// What the columns of a data-bound grid read right now: the recordset of
// its data control, that recordset's row source, and per column in order
// the position of the field it shows (DataField by name, else the column's
// position), or -1 when there is no such field (reading that column
// late-bound reports the error). Valid until the grid's columns or its data
// control's recordset change.
struct GridRows {
  Ref<Dispatch> recordset;
  std::unique_ptr<RowSource> rows;
  std::vector<int32_t> fields;
};
// nullopt when `grid` is not the model's data-bound grid, has no recordset,
// or its recordset offers no row source.
VORNHOST_INTERNAL std::optional<GridRows> gridRows(Dispatch& grid);

}  // namespace vorn::host
