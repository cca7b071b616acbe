// connect(): the backend a connect string asks for.
//
// "SQLITE=<path>[;...]" and a plain path to a database file go to the native
// SQLite backend; everything else ("DSN=...", "DRIVER=...", "ODBC;...") is
// an ODBC connect string.
#include "platform/rdo/backend.h"
#include "platform/rdo/errors.h"
#include "platform/rdo/sqlite/sqlite_connect_string.h"

namespace vorn::rdo {

std::unique_ptr<Connection> connect(const ConnectOptions& options) {
  if (sqlite::isSqliteConnectString(options.connect)) return connectSqlite(options);
  return connectOdbc(options);
}

}  // namespace vorn::rdo
