// The backend interface of the data-access layer.
//
// The RDO object model (engine, connection, result set, query, columns) is
// written once against these three small classes; each backend (native
// SQLite, ODBC through unixODBC) implements them. A backend speaks UTF-16 at
// this boundary whatever the database stores, turns its values into Variants
// with the mapping functions of values.h (one mapping for every backend), and
// reports every failure as an AutomationError made by raiseDbError() (errors.h):
// number 40002, the driver's text, the SQLSTATE, never a password.
//
// Results stream: a statement holds one current row; step() moves to the next
// and nothing earlier is kept, so memory follows what the caller holds, not
// the size of the result.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vorn/automation/variant.h"
#include "vorn/export/vornrdo.h"

namespace vorn::rdo {

// What a column holds, as far as the mapping to Variants and type codes goes.
enum class ColumnKind : uint8_t {
  Dynamic,    // no declared type (SQLite expressions): each value maps by what it is
  Boolean,
  SmallInt,   // 16-bit integers
  Integer,    // 32-bit integers
  BigInt,     // 64-bit integers
  Decimal,    // exact numerics with a scale (NUMERIC, DECIMAL): exact text
  Real,       // single floats
  Double,     // double floats
  Text,       // fixed or varying text
  LongText,   // text of unbounded length
  Date,       // calendar date
  Time,       // time of day
  Timestamp,  // date and time
  Binary,     // bytes
};

struct ColumnInfo {
  std::u16string name;
  ColumnKind kind = ColumnKind::Dynamic;
  int32_t size = 0;     // defined size (characters for text, precision for numbers); 0 unknown
  int16_t scale = 0;    // digits after the point of a Decimal
  bool nullable = true;
};

// One prepared statement. Parameters are 1-based and bound before execute().
class VORNRDO_INTERNAL Statement {
 public:
  virtual ~Statement() = default;

  virtual int parameterCount() const = 0;
  virtual void bind(int index, const Variant& value) = 0;
  // Runs the statement with the bound values. A statement that yields rows
  // is then before its first row; running it again starts the result over.
  virtual void execute() = 0;
  // Moves to the next row; false (and no current row) at the end.
  virtual bool step() = 0;
  // Ends the current result early (the cursor is closed; bindings stay).
  virtual void reset() = 0;

  // Columns of the result; 0 for statements that yield no rows.
  virtual int columnCount() const = 0;
  virtual const ColumnInfo& column(int index) const = 0;  // 0-based
  // The value of a column of the current row (0-based), mapped by values.h.
  virtual Variant value(int index) = 0;
  // True when value() may be called for any column, in any order and more
  // than once per row; otherwise the caller reads each column of a row once,
  // in column order (ODBC drivers without SQL_GD_ANY_ORDER).
  virtual bool rereadable() const { return false; }
  // Appends the text of value(index) as a grid column shows it (its
  // toStr(); nothing for Null) when the statement can write it without
  // making the value; false, with nothing appended, when it cannot (the
  // caller reads value() then). Only for a rereadable statement.
  virtual bool appendText(int /*index*/, std::u16string& /*out*/) { return false; }

  // Rows changed by the last execute() of an insert, update or delete; -1 when unknown.
  virtual int64_t rowsAffected() const = 0;
};

class VORNRDO_INTERNAL Connection {
 public:
  virtual ~Connection() = default;

  virtual std::unique_ptr<Statement> prepare(std::u16string_view sql) = 0;

  virtual void beginTransaction() = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  virtual bool inTransaction() const = 0;

  // "sqlite" or "odbc", and the name of the database product ("SQLite",
  // "PostgreSQL", ...), for the known differences between them.
  virtual std::u16string_view backendName() const = 0;
  virtual std::u16string dbmsName() const = 0;
  virtual bool readOnly() const = 0;

  // Bounds every later execute and fetch to `seconds` (0: no bound); a call
  // that runs out fails with 40002 and HYT00.
  virtual void setQueryTimeout(int32_t seconds) = 0;
};

struct ConnectOptions {
  std::u16string connect;    // the connect string as the caller gave it
  bool readOnly = false;
  int32_t loginTimeout = 15;  // seconds; 0: the driver's own default
};

// Opens a connection, choosing the backend by the connect string:
//   "SQLITE=<path>[;Create=Yes]" (what CnvDsn stores for a database file), or
//   a plain path ending in .db/.sqlite/.sqlite3 -> native SQLite;
//   anything else ("DSN=...", "DRIVER=...;...", with or without a leading
//   "ODBC;") -> ODBC.
// Fails with 40002 and the driver's text (password removed).
VORNRDO_INTERNAL std::unique_ptr<Connection> connect(const ConnectOptions& options);

// Backend constructors, used by connect().
std::unique_ptr<Connection> connectSqlite(const ConnectOptions& options);
VORNRDO_INTERNAL std::unique_ptr<Connection> connectOdbc(const ConnectOptions& options);

}  // namespace vorn::rdo
