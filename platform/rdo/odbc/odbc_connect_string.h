// What the ODBC backend adds to a connect string before it reaches the
// driver manager.
//
// Both drivers we test read a whole result into memory at execute by
// default. To step through results as the caller moves, the backend adds
// StepAPI=1 for the SQLite ODBC drivers and UseDeclareFetch=1;Fetch=<n> (a
// server cursor read n rows at a time) for the PostgreSQL driver, and
// BoolsAsChar=0 so PostgreSQL's boolean columns arrive as SQL_BIT rather
// than as "1"/"0" text, and libpq's keepalive and user-timeout bounds
// (kPostgresSocketBounds) as pqopt. A key the user set wins: in the connect string, in
// the DSN's entry of odbc.ini, or in the driver's entry of odbcinst.ini (the
// PostgreSQL driver's short names and its "CX" flag word count as setting
// the keys they stand for).
//
// The driver is the connect string's DRIVER=, or the Driver of its DSN (the
// "Default" DSN when it names neither); it is known by its name and by the
// file it loads.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/rdo/errors.h"
#include "vorn/export/vornrdo.h"

namespace vorn::rdo::odbc {

enum class DriverFamily : uint8_t { Other, Sqlite, PostgreSql };

// Rows of a PostgreSQL server cursor read per round trip: the measured
// optimum lies between 1000 and 5000 rows on loopback; 2000 rows of a
// typical table stay well under a megabyte.
inline constexpr int kPostgresFetchRows = 2000;

// libpq's bounds on a server that is gone (its machine down, the network
// cut), added as pqopt unless the user sets pqopt: an idle connection is
// probed after 30 s and given up after three unanswered probes 10 s apart,
// and data the peer does not acknowledge for 60 s ends the connection.
inline constexpr std::u16string_view kPostgresSocketBounds =
    u"keepalives=1 keepalives_idle=30 keepalives_interval=10 keepalives_count=3 tcp_user_timeout=60000";

// A value of an ODBC ini file ("odbc.ini" for DSNs, both the user's and the
// system's; "odbcinst.ini" for drivers); "" when absent.
using ProfileReader =
    std::function<std::u16string(std::u16string_view section, std::u16string_view key, std::u16string_view file)>;

// The reader of the driver manager's own ini files (through unixODBC's
// odbcinst library); it answers "" when that library is not there.
VORNRDO_INTERNAL ProfileReader systemProfiles();

struct OdbcTarget {
  ConnectString connect;      // what SQLDriverConnect is given
  DriverFamily family = DriverFamily::Other;
  std::u16string driver;      // the driver's name or file, for messages
  // The PostgreSQL driver turns SQL_ATTR_LOGIN_TIMEOUT into libpq's
  // connect_timeout and refuses a connect_timeout of the user's own in its
  // pqopt next to it: the attribute is then left to the user's setting.
  bool loginTimeoutAttribute = true;
  // The PostgreSQL driver reads rows through a server cursor, which an
  // error of another statement on the connection may silently close.
  bool serverCursors = false;
};

VORNRDO_INTERNAL OdbcTarget odbcTarget(std::u16string_view connect, const ProfileReader& profiles);

}  // namespace vorn::rdo::odbc
