// The open ODBC connection that a connection object and its statements
// share.
//
// Statements keep the session alive: a statement may outlive its
// connection object, and the connection handle is disconnected and freed
// when the last of them goes (after rolling back a transaction left open).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rdo/errors.h"
#include "platform/rdo/odbc/odbc_api.h"
#include "platform/rdo/odbc/odbc_call_clock.h"
#include "platform/rdo/odbc/odbc_connect_string.h"

namespace vorn::rdo::odbc {

struct Session {
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool connected = false;
  ConnectString secrets;  // the caller's connect string, kept only to remove its passwords from messages
  DriverFamily family = DriverFamily::Other;
  bool readOnly = false;
  std::u16string dbmsName;

  // What SQLGetData may do beyond the minimum (SQL_GETDATA_EXTENSIONS):
  // read a column after a bound one, in any order, a bound column again,
  // or a row of a rowset (after SQLSetPos positions the cursor there).
  bool getDataAnyColumn = false;
  bool getDataAnyOrder = false;
  bool getDataBound = false;
  bool getDataBlock = false;
  // A bound column read again with SQLGetData, after any other column.
  bool rereadsBound() const { return getDataBound && getDataAnyColumn; }

  bool inTransaction = false;

  // The SQLite drivers (Debian's is built without the wide calls) take the
  // statement text as UTF-8 through the narrow calls: the driver manager's
  // own conversion of wide text holds only UCS-2 and garbles a whole
  // statement that has a character beyond it (a surrogate pair).
  bool narrowUtf8 = false;

  // Results read through a PostgreSQL server cursor can be cut short
  // without notice when another statement of the connection fails (the
  // driver then closes the cursors of the failed transaction and reports
  // their end as the end of the data). Each statement that fails on the
  // server counts here, so a result open across one reports its end as an
  // error instead (also when the driver had kept the cursor: it cannot
  // tell us which).
  bool cursorsEndOnFailure = false;
  uint64_t statementFailures = 0;

  // QueryTimeout and the bound on calls to a server that stopped answering.
  std::shared_ptr<CallClock> clock = std::make_shared<CallClock>();
  bool watched = false;

  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();

  // SQLPrepare of the text, wide or narrow as the driver takes it.
  SQLRETURN prepare(SQLHSTMT stmt, std::u16string_view sql) const;

  // 40002 with the diagnostics of a handle of this session; `state` when
  // the driver gives none of an error.
  [[noreturn]] void fail(SQLSMALLINT type, SQLHANDLE h, std::u16string_view otherwise,
                         std::string_view state = "HY000") const;
  // 40002 with a message of our own.
  [[noreturn]] void failWith(std::string_view state, std::u16string text) const;
};

}  // namespace vorn::rdo::odbc
