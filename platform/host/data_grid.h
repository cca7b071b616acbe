// DataGrid: the query form's grid bound to a data control.
//
// Its columns (Columns: Count, Item(position, caption or data field)) each
// have Caption, DataField, Width, Alignment (0 left, 1 right, 2 centre,
// 3 general) and Visible, and show the field named by DataField (or the
// field at the column's position when DataField is empty) of the bound
// recordset's current record: Text (the default member, "" for Null or when
// there is no current record) and Value.
//
// The grid is bound by name: DataSource names a data control on the same
// form, looked up whenever a value is needed. The grid shows every record,
// without scrolling: Row is the current record's position from 0 (-1 when
// the recordset is not on a record) and writing it moves the recordset; Col
// is the current column (-1 when there are no columns).
//
// When the data control refreshes, the grid takes one column per field
// (caption and data field the field's name, width 1000, alignment general)
// unless its columns already show exactly those fields in that order.
//
// RowHeight follows Font.Size: each font size change sets it to
// Size x 25 + 15 twips rounded up to whole pixels (9 pt gives 240); a
// RowHeight written afterwards holds until the next font change.
#pragma once

#include <string>
#include <vector>

#include "control.h"

namespace vorn::host {

class DataGrid;
class DataControl;

class Column final : public ModelObject {
 public:
  explicit Column(DataGrid* grid) : grid_(grid) {}
  const MemberTable& table() const override;
  DataGrid& grid() const;  // 91 once the grid has dropped the column
  void detach() noexcept { grid_ = nullptr; }
  int32_t position() const;

  std::u16string caption;
  std::u16string dataField;
  float width = 1000;
  int16_t alignment = 3;
  bool visible = true;

  // The value in the current record (Null when there is none).
  Variant value() const;

 private:
  DataGrid* grid_;
};

class Columns final : public ModelObject {
 public:
  explicit Columns(DataGrid* grid) : grid_(grid) {}
  const MemberTable& table() const override;
  DataGrid& grid() const;
  void detach() noexcept { grid_ = nullptr; }

 private:
  DataGrid* grid_;
};

class DataGrid final : public Control {
 public:
  DataGrid();
  ~DataGrid() override;
  const MemberTable& table() const override;
  bool takesFocus() const override { return true; }

  const std::vector<Ref<Column>>& columns() const noexcept { return columns_; }
  Column& addColumn();
  void clearColumns() noexcept;
  // Column by position, caption or data field; 9 when there is none.
  Column& column(const Variant& key);

  // The bound data control and its recordset (nullptr when absent).
  DataControl* dataControl() const noexcept;
  Ref<Dispatch> recordset() const;
  // The data control refreshed: columns follow its fields (see above).
  void bind(bool keepColumns);

  int32_t row() const;
  void setRow(int32_t r);
  int32_t col = -1;
  void setCol(int32_t c);

  std::u16string dataSource;
  std::u16string caption;
  bool allowUpdate = false;
  float rowHeight = 240;
  Font& headFont() const noexcept { return *headFont_; }

 private:
  void fontChanged(Font& f) override;

  std::vector<Ref<Column>> columns_;
  Ref<Columns> columnsObject_;
  Ref<Font> headFont_;
};

}  // namespace vorn::host
