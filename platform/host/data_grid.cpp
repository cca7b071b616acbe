/*
 * Keeps a grid's columns in step with the fields of the recordset it reaches by name through a
 * data control, and reads and writes cells through the current record. The grid holds no cell data
 * and no row number: both come from the recordset at each access. Columns and the collection
 * object are reference counted and may outlive the grid, so each holds a plain back pointer that
 * the grid clears before letting go; later use then raises an error instead of following a dead
 * pointer.
 */
#include "data_grid.h"

#include <algorithm>
#include <cmath>

#include "bound.h"
#include "control_members.h"
#include "data_control.h"
#include "vorn/automation/ustring.h"

namespace vorn::host {

// --- Column ---

DataGrid& Column::grid() const {
  if (!grid_) raise(err::kNoObject, u"Column");
  return *grid_;
}

// Found by searching the grid's list, so it stays right without a stored index. A dropped column
// raises in grid() before the search starts.
int32_t Column::position() const {
  const auto& cols = grid().columns();
  for (size_t i = 0; i < cols.size(); ++i)
    if (cols[i].get() == this) return static_cast<int32_t>(i);
  return -1;
}

Variant Column::value() const {
  Ref<Dispatch> rs = grid().recordset();
  if (!rs || !bound::onRecord(*rs)) return Variant(Null);
  // An empty DataField falls back to the column's position as the field key, so the third column
  // shows field 2.
  Variant key = dataField.empty() ? Variant(position()) : Variant(dataField);
  return bound::value(*rs, key);
}

const MemberTable& Column::table() const {
  static const MemberTable t =
      TableBuilder<Column>(u"Column")
          .rw(u"Text", [](Column& s) { return Variant(bound::displayText(s.value())); },
              [](Column& s, const Variant& v) {
                // A write needs a recordset and raises without one, whereas a read with none gives
                // Null, shown as "".
                Ref<Dispatch> rs = s.grid().recordset();
                if (!rs) raise(err::kNoObject, u"Recordset");
                Variant key = s.dataField.empty() ? Variant(s.position()) : Variant(s.dataField);
                bound::setValue(*rs, key, v);
              },
              kIsDefault)
          .ro(u"Value", [](Column& s) { return s.value(); })
          .rw(u"Caption", [](Column& s) { return Variant(s.caption); },
              [](Column& s, const Variant& v) { s.caption = toText(v); }, kPersist)
          .rw(u"DataField", [](Column& s) { return Variant(s.dataField); },
              [](Column& s, const Variant& v) { s.dataField = toText(v); }, kPersist)
          .rw(u"Width", [](Column& s) { return Variant(s.width); },
              [](Column& s, const Variant& v) {
                float w = toSingle(v);
                // The range is checked before the assignment, so a rejected value leaves the old
                // one in place. The same holds for Alignment below.
                if (w < 0) raiseInvalidValue(u"Column.Width = " + numberText(w));
                s.width = w;
              },
              kPersist)
          .rw(u"Alignment", [](Column& s) { return Variant(s.alignment); },
              [](Column& s, const Variant& v) {
                int16_t a = toShort(v);
                if (a < 0 || a > 3) raiseInvalidValue(u"Column.Alignment = " + numberText(a));
                s.alignment = a;
              },
              kPersist)
          .rw(u"Visible", [](Column& s) { return Variant(s.visible); },
              [](Column& s, const Variant& v) { s.visible = toFlag(v); }, kPersist)
          .ro(u"ColIndex", [](Column& s) { return Variant(static_cast<int16_t>(s.position())); })
          .build();
  return t;
}

// --- Columns ---

DataGrid& Columns::grid() const {
  if (!grid_) raise(err::kNoObject, u"Columns");
  return *grid_;
}

const MemberTable& Columns::table() const {
  static const MemberTable t =
      TableBuilder<Columns>(u"Columns")
          .indexed(u"Item", 1, 1,
                   [](Columns& s, std::span<Variant> i) { return Variant(Ref<Dispatch>(&s.grid().column(i[0]))); },
                   [](Columns& s, std::span<Variant> i, const Variant& v) {
                     // Assigning to an item writes the column's Text, and so the field of the
                     // current record; it does not replace the column object.
                     s.grid().column(i[0]).put(u"Text", v);
                   },
                   kIsDefault)
          .ro(u"Count", [](Columns& s) { return Variant(static_cast<int16_t>(s.grid().columns().size())); })
          .build();
  return t;
}

// --- DataGrid ---

DataGrid::DataGrid() : columnsObject_(make<Columns>(this)), headFont_(make<Font>()) {
  useFont();
  setWidth(4800);
  setHeight(2400);
}

// A caller may still hold a column or the Columns object, so both kinds are detached before the
// grid's memory goes away.
DataGrid::~DataGrid() {
  clearColumns();
  columnsObject_->detach();
}

Column& DataGrid::addColumn() {
  columns_.push_back(make<Column>(this));
  // The first column added becomes the current one; later additions leave Col alone.
  if (col < 0) col = 0;
  return *columns_.back();
}

// Detaching comes before the list is emptied, because afterwards the grid could no longer reach
// columns that others still hold. Col falls back to -1, so a caller that wants to keep it must
// save it first.
void DataGrid::clearColumns() noexcept {
  for (auto& c : columns_) c->detach();
  columns_.clear();
  col = -1;
}

// A string key is always a name, so "0" is not position 0. All captions are tried before any data
// field: a later column with that caption wins over an earlier one with that field name. Other
// keys are converted to a position.
Column& DataGrid::column(const Variant& key) {
  if (const std::u16string* name = key.stringIf()) {
    for (auto& c : columns_)
      if (namesEqual(c->caption, *name)) return *c;
    for (auto& c : columns_)
      if (namesEqual(c->dataField, *name)) return *c;
    raiseSubscript(u"Columns(\"" + *name + u"\")");
  }
  int32_t i = toIndex(key);
  if (i < 0 || static_cast<size_t>(i) >= columns_.size()) raiseSubscript(u"Columns(" + numberText(i) + u")");
  return *columns_[static_cast<size_t>(i)];
}

DataControl* DataGrid::dataControl() const noexcept {
  if (!form() || dataSource.empty()) return nullptr;
  return dynamic_cast<DataControl*>(form()->find(dataSource));
}

Ref<Dispatch> DataGrid::recordset() const {
  DataControl* dc = dataControl();
  return dc ? dc->recordset() : Ref<Dispatch>();
}

void DataGrid::bind(bool keepColumns) {
  // Keeping applies only to a grid that already has columns; an empty one still takes them from
  // the fields.
  if (keepColumns && !columns_.empty()) return;
  Ref<Dispatch> rs = recordset();
  if (!rs) return;
  int32_t n = bound::fieldCount(*rs);
  std::vector<std::u16string> names;
  for (int32_t i = 0; i < n; ++i) names.push_back(bound::fieldName(*rs, i));
  bool same = columns_.size() == names.size();
  for (size_t i = 0; same && i < names.size(); ++i) same = namesEqual(columns_[i]->dataField, names[i]);
  // An unchanged field list leaves the column objects alone, and with them their widths, captions
  // and alignment. The comparison uses DataField, so a renamed caption does not force a rebuild.
  if (same && !columns_.empty()) return;
  int32_t keepCol = col;
  clearColumns();
  for (auto& name : names) {
    Column& c = addColumn();
    c.caption = name;
    c.dataField = name;
  }
  // The saved column is fitted to the new count: Col 4 with three new fields becomes 2, and -1
  // becomes 0. The empty case is split off because clamp needs an upper bound not below the lower
  // one.
  col = columns_.empty() ? -1 : std::clamp(keepCol, 0, static_cast<int32_t>(columns_.size()) - 1);
}

int32_t DataGrid::row() const {
  Ref<Dispatch> rs = recordset();
  if (!rs || !bound::onRecord(*rs)) return -1;
  // Recordset positions count from 1 and rows from 0, so position 1 is row 0; setRow adds the 1
  // back.
  return bound::absolutePosition(*rs) - 1;
}

void DataGrid::setRow(int32_t r) {
  Ref<Dispatch> rs = recordset();
  // With five records, rows 0 to 4 are accepted. The recordset is tested first, since counting
  // records needs one.
  if (!rs || r < 0 || r >= bound::recordCount(*rs)) raiseBadIndex(displayName() + u".Row " + numberText(r));
  bound::setAbsolutePosition(*rs, r + 1);
}

void DataGrid::setCol(int32_t c) {
  if (c == -1 && columns_.empty()) return;  // no current column: the only value without columns
  if (c < 0 || static_cast<size_t>(c) >= columns_.size()) raiseBadIndex(displayName() + u".Col " + numberText(c));
  col = c;
}

void DataGrid::fontChanged(Font& f) {
  // A pixel is 15 twips here. At 10 points, 10 x 25 + 15 = 265, which is 17.67 pixels; rounding up
  // gives 18 pixels, or 270 twips.
  rowHeight = std::ceil((f.size() * 25.0f + 15.0f) / 15.0f) * 15.0f;
}

const MemberTable& DataGrid::table() const {
  static const MemberTable t = [] {
    using G = DataGrid;
    TableBuilder<G> b(u"DataGrid");
    addIdentity(b);
    b.rw(u"Text",
         [](G& s) {
           // Reading without a current column gives an empty string, while writing with Col at -1
           // raises an error.
           if (s.col < 0 || static_cast<size_t>(s.col) >= s.columns().size()) return Variant(std::u16string());
           return Variant(bound::displayText(s.columns()[static_cast<size_t>(s.col)]->value()));
         },
         [](G& s, const Variant& v) {
           if (s.col < 0) raiseBadIndex(s.displayName() + u".Col");
           s.columns()[static_cast<size_t>(s.col)]->put(u"Text", v);
         },
         kIsDefault);
    b.rw(u"DataSource", [](G& s) { return Variant(s.dataSource); },
         [](G& s, const Variant& v) { s.dataSource = toText(v); }, kPersist | kDesignOnly);
    b.ro(u"Columns", [](G& s) { return Variant(Ref<Dispatch>(s.columnsObject_)); });
    b.rw(u"Caption", [](G& s) { return Variant(s.caption); }, [](G& s, const Variant& v) { s.caption = toText(v); },
         kPersist);
    b.rw(u"AllowUpdate", [](G& s) { return Variant(s.allowUpdate); },
         [](G& s, const Variant& v) { s.allowUpdate = toFlag(v); }, kPersist);
    addGeometry(b);
    addVisible(b);
    addEnabled(b);
    addFont(b);
    b.ro(u"HeadFont", [](G& s) { return Variant(Ref<Dispatch>(&s.headFont())); }, kPersist);
    b.rw(u"RowHeight", [](G& s) { return Variant(s.rowHeight); },
         [](G& s, const Variant& v) {
           float h = toSingle(v);
           if (h < 0) raiseInvalidValue(s.displayName() + u".RowHeight = " + numberText(h));
           s.rowHeight = h;
         },
         kPersist);
    // Writing Row moves the shared recordset, so other controls bound to the same data control see
    // the new current record as well. Col belongs to this grid alone.
    b.rw(u"Row", [](G& s) { return Variant(s.row()); }, [](G& s, const Variant& v) { s.setRow(toLong(v)); });
    b.rw(u"Col", [](G& s) { return Variant(s.col); }, [](G& s, const Variant& v) { s.setCol(toLong(v)); }, kPersist);
    addFocus(b);
    addRefresh(b);
    addTag(b);
    return b.build();
  }();
  return t;
}

}  // namespace vorn::host
