// Recordsets of the in-memory host model and the hook a database layer uses
// to supply its own.
//
// A data control (DataCtl) exposes its result as a Recordset object with the
// members RecordCount, EOF, BOF, AbsolutePosition, MoveFirst, MoveNext,
// MovePrevious, MoveLast and Fields (Count, Item(i or name) -> Name, Type,
// Size, Value). The model reads any recordset only through these members, so
// a provider may hand back its own Dispatch object as long as it offers them.
//
// On Refresh a data control asks, in this order, its own provider, the
// runtime's provider (Runtime::setRecordsetProvider), the database provider
// (setDatabaseProvider; the data-access library installs one) when its
// ConnectionString is not empty, and otherwise re-opens the rows of its form
// description. A provider that returns an empty Ref
// declines; one that raises makes Refresh fail with that error and leaves the
// previous recordset in place.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vorn/automation/dispatch.h"
#include "vorn/export/vornhost.h"

namespace vorn::host {

// Field type codes (the numbering of the usual data-access libraries).
namespace fieldtype {
inline constexpr int16_t kSmallInt = 2;
inline constexpr int16_t kInteger = 3;
inline constexpr int16_t kSingle = 4;
inline constexpr int16_t kDouble = 5;
inline constexpr int16_t kCurrency = 6;
inline constexpr int16_t kDate = 7;
inline constexpr int16_t kBoolean = 11;
inline constexpr int16_t kChar = 129;
inline constexpr int16_t kWChar = 130;
inline constexpr int16_t kNumeric = 131;
inline constexpr int16_t kDBDate = 133;
inline constexpr int16_t kDBTime = 134;
inline constexpr int16_t kDBTimeStamp = 135;
inline constexpr int16_t kVarNumeric = 139;
inline constexpr int16_t kVarChar = 200;
inline constexpr int16_t kLongVarChar = 201;
inline constexpr int16_t kVarWChar = 202;
inline constexpr int16_t kLongVarWChar = 203;
}  // namespace fieldtype

struct FieldInfo {
  std::u16string name;
  int16_t type = fieldtype::kVarWChar;
  int32_t size = 0;  // defined size in characters (0: not given)
};

// A whole result: the fields and, per row, one value per field.
struct RecordTable {
  std::vector<FieldInfo> fields;
  std::vector<std::vector<Variant>> rows;
};

// The in-memory recordset over `table`, positioned on its first record.
// Fails with 5 when a row does not hold exactly one value per field.
VORNHOST_EXPORT Ref<Dispatch> makeRecordset(RecordTable table);

// Converts a value to what a field of `type` stores (numbers for numeric
// types, dates for date types, text otherwise); Null stays Null.
VORNHOST_EXPORT Variant fieldValue(int16_t type, const Variant& v);

struct RecordsetRequest {
  std::u16string_view connect;  // the data control's ConnectionString
  std::u16string_view source;   // its RecordSource (a statement or a table)
  std::u16string_view control;  // its name, for messages
  Ref<Dispatch> current;        // its result before this Refresh (may be empty)
};

// Returns the recordset for a request, or an empty Ref to decline.
using RecordsetProvider = std::function<Ref<Dispatch>(const RecordsetRequest&)>;

// The process-wide provider asked for data controls with a connect string.
VORNHOST_EXPORT void setDatabaseProvider(RecordsetProvider provider);
VORNHOST_EXPORT const RecordsetProvider& databaseProvider();

}  // namespace vorn::host
