// The data-access object model: engine, environment, connection, result
// set, query and columns, as late-bound Dispatch objects over the native
// SQLite and ODBC backends.
//
//   rdoEngine        rdoEnvironments(0), rdoDefaultLoginTimeout
//   rdoEnvironment   OpenConnection(dsName, prompt, readOnly, connect)
//   rdoConnection    OpenResultset(source, type, lockType, options), Execute(source, options),
//                    CreateQuery(name, sql), BeginTrans, CommitTrans, RollbackTrans,
//                    RowsAffected, Connect, StillConnected, Close
//   rdoResultset     EOF, BOF, MoveFirst, MoveNext, MovePrevious, MoveLast, AbsolutePosition,
//                    RowCount (= RecordCount), rdoColumns (= Fields; the default member),
//                    Requery, Close
//   rdoColumn        Value (default), Name, Type, Size, OrdinalPosition
//   rdoQuery         SQL, rdoParameters(i).Value, OpenResultset, Execute, RowsAffected, Close
//
// A result set steps through its rows as the caller moves (nothing but the
// current row is held); RowCount is the true number of rows, found by a
// count beside the stepped result when asked. Moving backwards runs the
// statement again and steps forward to the row. The connection's Execute
// returns a result set when the statement yields rows (as the callers of a
// bulletin-board connection expect) and Nothing otherwise.
//
// The same result set serves a host data control: Fields(i).Type reports the
// data control's type codes (131 for exact numerics), rdoColumns(i).Type the
// SQL type numbering. See docs/rdo.md.
#pragma once

#include <string>
#include <string_view>

#include "vorn/automation/dispatch.h"
#include "vorn/host/recordset.h"
#include "vorn/export/vornrdo.h"

namespace vorn::rdo {

// The text with the value of every password a connect string in it gives
// replaced by "****": PWD=, PASSWORD= and password= inside the PostgreSQL
// driver's pqopt={...}. Text that gives none is returned as it is.
VORNRDO_EXPORT std::u16string maskPasswords(std::u16string_view text);

// This thread's engine (created on first use).
VORNRDO_EXPORT Ref<Dispatch> engine();

// Opens an rdoConnection on a connect string (backend.h of the library
// chooses native SQLite or ODBC).
VORNRDO_EXPORT Ref<Dispatch> openConnection(std::u16string_view connect, bool readOnly = false);

// The provider that runs a data control's RecordSource on its
// ConnectionString. It reuses the connection of the control's previous
// result when the connect string is the same, and declines a request whose
// connect string is empty.
VORNRDO_EXPORT host::RecordsetProvider dataControlProvider();

// Makes the host model's data controls use the database (installed when the
// library loads; calling it again does no harm).
VORNRDO_EXPORT void connectDataControls();

}  // namespace vorn::rdo
