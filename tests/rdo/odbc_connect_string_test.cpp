// What the ODBC backend adds to a connect string, and what it leaves to the
// user: with the ini files of a table in place of the machine's own.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/rdo/odbc/odbc_connect_string.h"
#include "platform/rdo/odbc/odbc_sql_text.h"
#include "vorn/automation/ustring.h"

namespace vorn::rdo::odbc {
namespace {

// "file|section|key" -> value, as odbc.ini and odbcinst.ini would hold them.
ProfileReader profilesOf(std::map<std::u16string, std::u16string> entries) {
  // The map is moved into the closure, so the reader owns its entries and can outlive the call
  // that built it.
  return [entries = std::move(entries)](std::u16string_view section, std::u16string_view key,
                                        std::u16string_view file) -> std::u16string {
    // The arguments arrive as section, key, file, but the table's keys begin with the file; the
    // match is exact, case included.
    auto it = entries.find(std::u16string(file) + u"|" + std::u16string(section) + u"|" + std::u16string(key));
    // A missing entry reads as empty text, so it cannot be told from an entry that is set to
    // nothing.
    return it == entries.end() ? std::u16string() : it->second;
  };
}

// A DSN's Driver is either the name of a section in odbcinst.ini or a driver file itself: "stock"
// leads through PostgreSQL Unicode to psqlodbcw.so, while "files" names its library directly. "Our
// Warehouse" can be recognised by its file only, as its name says nothing about the family. "Tuned
// SQLite" and "sales" carry settings of their own, which must hold back the added keys.
const ProfileReader kMachine = profilesOf({
    {u"odbcinst.ini|SQLite3|Driver", u"libsqlite3odbc.so"},
    {u"odbcinst.ini|PostgreSQL Unicode|Driver", u"psqlodbcw.so"},
    {u"odbcinst.ini|Our Warehouse|Driver", u"/opt/pg/lib/psqlodbcw.so"},
    {u"odbcinst.ini|Tuned SQLite|Driver", u"libsqlite3odbc.so"},
    {u"odbcinst.ini|Tuned SQLite|StepAPI", u"0"},
    {u"odbcinst.ini|Other|Driver", u"libother.so"},
    {u"odbc.ini|sales|Driver", u"PostgreSQL Unicode"},
    {u"odbc.ini|sales|UseDeclareFetch", u"0"},
    {u"odbc.ini|stock|Driver", u"PostgreSQL Unicode"},
    {u"odbc.ini|files|Driver", u"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"},
    {u"odbc.ini|Default|Driver", u"SQLite3"},
});

// The socket bounds added for the PostgreSQL driver unless the user sets pqopt.
#define PG_SOCKET_BOUNDS u"keepalives=1 keepalives_idle=30 keepalives_interval=10 keepalives_count=3 tcp_user_timeout=60000"

struct Case {
  const char* what;
  std::u16string_view given;
  std::u16string_view sent;  // what SQLDriverConnect receives
  DriverFamily family;
  // Expected true where fetching through cursors ends up on, whether the key was added or came
  // from the user; a 0 in the string or in the DSN makes it false.
  bool serverCursors = false;
  // False only in the row whose pqopt already carries connect_timeout, so that the user's own
  // limit is the one that counts.
  bool loginTimeoutAttribute = true;
};

// Added keys go behind the user's, and each is held back on its own: with Fetch=50 given,
// UseDeclareFetch and BoolsAsChar are still added.
TEST(OdbcConnectString, StreamingKeysAreAddedUnlessTheUserSetThem) {
  // With UseDeclareFetch=0, in the string or in the DSN, no Fetch is added either. B6, A7 and B9
  // hold back the three long keys, and CX alone does the same, leaving just pqopt to add. The text
  // is also rewritten on the way: {SQLite3} loses braces it does not need, while {a;b} keeps them.
  const Case cases[] = {
      {"sqlite by driver name", u"DRIVER=SQLite3;Database=/d/a.db", u"DRIVER=SQLite3;Database=/d/a.db;StepAPI=1",
       DriverFamily::Sqlite},
      {"sqlite: the user's StepAPI kept", u"DRIVER={SQLite3};Database=/d/a.db;stepapi=0",
       u"DRIVER=SQLite3;Database=/d/a.db;stepapi=0", DriverFamily::Sqlite},
      {"sqlite: StepAPI set for the driver in odbcinst.ini", u"DRIVER=Tuned SQLite;Database=/d/a.db",
       u"DRIVER=Tuned SQLite;Database=/d/a.db", DriverFamily::Sqlite},
      {"sqlite through a DSN naming the driver file", u"DSN=files", u"DSN=files;StepAPI=1", DriverFamily::Sqlite},
      {"the Default DSN when none is named", u"Database=/d/a.db", u"Database=/d/a.db;StepAPI=1",
       DriverFamily::Sqlite},
      {"postgresql, leading ODBC; dropped", u"ODBC;DRIVER={PostgreSQL Unicode};SERVER=db;PWD={a;b}",
       u"DRIVER=PostgreSQL Unicode;SERVER=db;PWD={a;b};UseDeclareFetch=1;Fetch=2000;BoolsAsChar=0;pqopt=" PG_SOCKET_BOUNDS,
       DriverFamily::PostgreSql, true},
      {"postgresql: the user's fetch size kept", u"DRIVER={PostgreSQL Unicode};Fetch=50",
       u"DRIVER=PostgreSQL Unicode;Fetch=50;UseDeclareFetch=1;BoolsAsChar=0;pqopt=" PG_SOCKET_BOUNDS, DriverFamily::PostgreSql, true},
      {"postgresql: cursors turned off by the user", u"DRIVER={PostgreSQL Unicode};UseDeclareFetch=0;BoolsAsChar=1",
       u"DRIVER=PostgreSQL Unicode;UseDeclareFetch=0;BoolsAsChar=1;pqopt=" PG_SOCKET_BOUNDS, DriverFamily::PostgreSql, false},
      {"postgresql: short names count", u"DRIVER={PostgreSQL Unicode};B6=1;A7=10;B9=1",
       u"DRIVER=PostgreSQL Unicode;B6=1;A7=10;B9=1;pqopt=" PG_SOCKET_BOUNDS, DriverFamily::PostgreSql, true},
      {"postgresql: the CX flag word sets them all", u"DRIVER={PostgreSQL Unicode};CX=1c502be9",
       u"DRIVER=PostgreSQL Unicode;CX=1c502be9;pqopt=" PG_SOCKET_BOUNDS, DriverFamily::PostgreSql, true},
      {"postgresql: UseDeclareFetch of the DSN kept", u"DSN=sales;UID=u", u"DSN=sales;UID=u;BoolsAsChar=0;pqopt=" PG_SOCKET_BOUNDS,
       DriverFamily::PostgreSql, false},
      {"postgresql through a DSN", u"DSN=stock", u"DSN=stock;UseDeclareFetch=1;Fetch=2000;BoolsAsChar=0;pqopt=" PG_SOCKET_BOUNDS,
       DriverFamily::PostgreSql, true},
      {"postgresql known by its driver file", u"DRIVER=Our Warehouse",
       u"DRIVER=Our Warehouse;UseDeclareFetch=1;Fetch=2000;BoolsAsChar=0;pqopt=" PG_SOCKET_BOUNDS, DriverFamily::PostgreSql, true},
      {"postgresql: the user's own connect_timeout", u"DRIVER={PostgreSQL Unicode};pqopt={connect_timeout=3}",
       u"DRIVER=PostgreSQL Unicode;pqopt=connect_timeout=3;UseDeclareFetch=1;Fetch=2000;BoolsAsChar=0",
       DriverFamily::PostgreSql, true, false},
      {"another driver: nothing added", u"DRIVER=Other;X=1", u"DRIVER=Other;X=1", DriverFamily::Other},
      {"an unknown DSN: nothing added", u"DSN=nowhere", u"DSN=nowhere", DriverFamily::Other},
  };
  for (const Case& c : cases) {
    OdbcTarget t = odbcTarget(c.given, kMachine);
    // Whole texts are compared, so a change in the order of the added keys fails here even if the
    // driver would not mind.
    EXPECT_EQ(toUtf8(t.connect.text()), toUtf8(c.sent)) << c.what;
    EXPECT_EQ(t.family, c.family) << c.what;
    EXPECT_EQ(t.serverCursors, c.serverCursors) << c.what;
    EXPECT_EQ(t.loginTimeoutAttribute, c.loginTimeoutAttribute) << c.what;
  }
}

// Only what follows the last statement is cut; comment marks inside quotes or brackets belong to
// the statement and must not end it early.
TEST(OdbcConnectString, ClosingCommentsAreCutForTheSqliteDrivers) {
  struct Text {
    std::u16string_view given, sent;
  };
  const Text cases[] = {
      {u"INSERT INTO t VALUES (1);  -- the last one\n /* done */ ;", u"INSERT INTO t VALUES (1)"},
      {u"SELECT 1; /* unterminated", u"SELECT 1"},
      {u"SELECT 1;", u"SELECT 1;"},  // no comment: as it is
      {u"SELECT 1 -- why\n", u"SELECT 1"},
      {u"SELECT '-- not a comment;' FROM t", u"SELECT '-- not a comment;' FROM t"},
      {u"SELECT 'it''s; -- here' ; -- c", u"SELECT 'it''s; -- here'"},
      {u"SELECT \"a;--b\", [c;/*d] FROM t; --", u"SELECT \"a;--b\", [c;/*d] FROM t"},
      {u"INSERT INTO t VALUES (1); DROP TABLE t; -- c", u"INSERT INTO t VALUES (1); DROP TABLE t"},
  };
  for (const Text& c : cases) EXPECT_EQ(toUtf8(withoutClosingComments(c.given)), toUtf8(c.sent)) << toUtf8(c.given);
}

}  // namespace
}  // namespace vorn::rdo::odbc
