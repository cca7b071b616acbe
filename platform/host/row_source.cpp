/*
 * Finds a way to read a recordset directly by asking a list of makers in turn; the first that
 * answers wins. The list is shared by all threads behind one mutex and starts with the maker for
 * in-memory recordsets. For a grid, the recordset is looked up once and its columns are then
 * resolved to field positions.
 */
#include "row_source.h"

#include <algorithm>
#include <mutex>

#include "data_grid.h"
#include "recordset_impl.h"
#include "vorn/automation/ustring.h"

namespace vorn::host {

namespace {

class MemoryRows final : public RowSource {
 public:
  explicit MemoryRows(MemoryRecordset& rs) : rs_(&rs) {}
  int32_t fieldCount() override { return static_cast<int32_t>(rs_->data().fields.size()); }
  int32_t fieldIndex(std::u16string_view name) override {
    const auto& fields = rs_->data().fields;
    for (size_t f = 0; f < fields.size(); ++f)
      if (namesEqual(fields[f].name, name)) return static_cast<int32_t>(f);
    return -1;
  }
  bool onRecord() override { return !rs_->bof() && !rs_->eof(); }
  bool atEnd() override { return rs_->eof(); }
  void moveNext() override { rs_->moveNext(); }
  Variant value(int32_t field) override { return rs_->current(field); }

 private:
  // Holds a reference, so the recordset outlives the grid's own use of it while rows are read.
  Ref<MemoryRecordset> rs_;
};

std::unique_ptr<RowSource> memoryRows(Dispatch& d) {
  MemoryRecordset* m = asMemoryRecordset(&d);
  return m ? std::make_unique<MemoryRows>(*m) : nullptr;
}

struct Makers {
  std::mutex lock;
  std::vector<RowSourceMaker> list{&memoryRows};
};
Makers& makers() {
  // Built on the first call, so a library may register while static objects are still being set
  // up.
  static Makers m;
  return m;
}

}  // namespace

void addRowSourceMaker(RowSourceMaker maker) {
  Makers& m = makers();
  std::lock_guard hold(m.lock);
  m.list.push_back(maker);
}

void removeRowSourceMaker(RowSourceMaker maker) noexcept {
  Makers& m = makers();
  std::lock_guard hold(m.lock);
  std::erase(m.list, maker);
}

std::unique_ptr<RowSource> rowSourceOf(Dispatch& recordset) {
  Makers& m = makers();
  // Makers run under this lock, which is not recursive, so a maker must not add or remove makers.
  std::lock_guard hold(m.lock);
  for (RowSourceMaker make : m.list)
    if (auto rows = make(recordset)) return rows;
  return nullptr;
}

std::optional<GridRows> gridRows(Dispatch& grid) {
  auto* g = dynamic_cast<DataGrid*>(&grid);
  if (!g) return std::nullopt;
  GridRows r;
  r.recordset = g->recordset();
  if (!r.recordset) return std::nullopt;
  r.rows = rowSourceOf(*r.recordset);
  if (!r.rows) return std::nullopt;
  const int32_t count = r.rows->fieldCount();
  const auto& columns = g->columns();
  for (size_t i = 0; i < columns.size(); ++i) {
    const Column& c = *columns[i];
    // An unbound column shows the field at its own position: with 2 fields, column 1 reads field 1
    // and column 2 gets -1.
    int32_t f = static_cast<int32_t>(i);
    if (!c.dataField.empty())
      f = r.rows->fieldIndex(c.dataField);
    else if (f >= count)
      f = -1;
    r.fields.push_back(f);
  }
  return r;
}

}  // namespace vorn::host
