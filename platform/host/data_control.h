// DataControl: runs a statement (RecordSource) against a connection
// (ConnectionString) and exposes the result as Recordset.
//
// Refresh asks the control's own provider, then the runtime's (recordset.h);
// without one that answers, it re-opens the rows of the form description
// (an empty recordset when the description has none). Controls bound to it
// (data-bound grids, data-bound combos) follow. Until the first Refresh the
// recordset is the description's rows, or Nothing when it gives none.
//
// DBCombo: a data-bound combo box showing one field (ListField) of the
// records of the data control named by RowSource; Text is its edit text
// (default member), BoundText the BoundColumn field of the record whose
// ListField text equals Text (Text itself when there is none or BoundColumn
// is empty). Writing BoundText chooses the record with that bound value.
#pragma once

#include <optional>
#include <string>

#include "control.h"
#include "edit_text.h"
#include "vorn/host/recordset.h"

namespace vorn::host {

class DataControl final : public Control {
 public:
  DataControl();
  const MemberTable& table() const override;

  void refresh();
  // Opens the description's rows, as at load.
  void openDesign();
  Ref<Dispatch> recordset() const { return recordset_; }
  void setRecordset(Ref<Dispatch> rs);

  std::u16string connectionString;
  std::u16string recordSource;
  std::u16string caption;
  std::optional<RecordTable> design;
  RecordsetProvider provider;

 private:
  void notifyBound(bool keepColumns);

  Ref<Dispatch> recordset_;
};

class DBCombo final : public Control {
 public:
  DBCombo() { useFont(); }
  const MemberTable& table() const override;
  bool takesFocus() const override { return true; }

  Ref<Dispatch> rowRecordset() const;
  std::u16string boundText() const;
  void setBoundText(std::u16string_view v);

  std::u16string rowSource;
  std::u16string listField;
  std::u16string boundColumn;
  EditText edit;
  int16_t style = 0;
  bool locked = false;
};

}  // namespace vorn::host
