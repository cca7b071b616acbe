// The ODBC backend: connectOdbc() and its connection.
//
// One connection handle of the process-wide environment per connection,
// opened with SQLDriverConnect without prompting (wide, or narrow in UTF-8
// for the SQLite drivers, see Session::narrowUtf8). The connect string gets
// what the driver needs to step through results (odbc_connect_string.h);
// the login timeout bounds the time a connection attempt may take
// (SQL_ATTR_LOGIN_TIMEOUT, which the PostgreSQL driver passes to libpq as
// its connect_timeout; the SQLite drivers open a file and need none).
//
// A read-only connection asks the driver for SQL_MODE_READ_ONLY. The
// PostgreSQL and SQLite ODBC drivers accept that and still write, so for
// them the SQLite drivers open the file read-only (below) and the session
// is made read-only after connecting, by the database itself: PostgreSQL's "SET SESSION CHARACTERISTICS AS TRANSACTION READ
// ONLY" (a write fails with 25006) and SQLite's "PRAGMA query_only = 1" (a
// write fails with SQLITE_READONLY). Other drivers get the request only.
//
// Transactions switch autocommit off and end with SQLEndTran; autocommit
// comes back afterwards, whether the end succeeded or not. On the SQLite
// drivers a transaction is "BEGIN IMMEDIATE" ... "COMMIT" / "ROLLBACK"
// instead, taking the write lock at the start as the native backend does:
// the drivers begin a deferred transaction and retry a busy lock inside
// the statement, so two writers that had both read would wait on each
// other until the driver's timeout.
#include <climits>
#include <mutex>

#include "platform/rdo/odbc/odbc_connect_string.h"
#include "platform/rdo/odbc/odbc_diagnostics.h"
#include "platform/rdo/odbc/odbc_session.h"
#include "platform/rdo/odbc/odbc_sql_text.h"
#include "platform/rdo/odbc/odbc_statement.h"
#include "platform/rdo/sqlite/sqlite_database.h"
#include "vorn/automation/ustring.h"

namespace vorn::rdo {

namespace odbc {

Session::~Session() {
  if (dbc == SQL_NULL_HDBC) return;
  if (connected) {
    // (An open SQLite transaction ends with the database connection.)
    if (inTransaction && family != DriverFamily::Sqlite) SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
    SQLDisconnect(dbc);
  }
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
}

SQLRETURN Session::prepare(SQLHSTMT stmt, std::u16string_view sql) const {
  if (narrowUtf8) {
    std::string text = toUtf8(sql);
    if (text.size() > static_cast<size_t>(INT_MAX)) failWith("HY090", u"the statement text is too long for the driver");
    return SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
  }
  static constexpr char16_t kEmpty[] = u"";
  return SQLPrepareW(stmt, wide(sql.empty() ? std::u16string_view(kEmpty) : sql), wideLength(sql));
}

void Session::fail(SQLSMALLINT type, SQLHANDLE h, std::u16string_view otherwise, std::string_view state) const {
  Failure f = failureOf(type, h, otherwise, state);
  if (family == DriverFamily::Sqlite && f.state == "HY000" && f.native > 0) {
    // The SQLite drivers report every failure as HY000 with SQLite's result
    // code as the native code; the state then comes from that code as the
    // native backend maps it, so both backends report a failure alike. The
    // plain SQLITE_ERROR is a statement SQLite could not compile (these
    // drivers compile some statements only at execute).
    f.state = (f.native & 0xff) == SQLITE_ERROR ? "42000" : std::string(sqlite::sqlStateOf(f.native));
  }
  if (const int32_t limit = clock->timeoutSeconds; limit > 0) {
    const std::u16string seconds = fromUtf8(std::to_string(limit));
    std::lock_guard lock(clock->mutex);
    if (clock->fired) {
      f.state = "HYT00";
      f.text = u"the server did not answer within the query timeout of " + seconds +
               u" seconds; the connection was closed (" + f.text + u")";
    } else if (clock->cancelled || f.state == "57014" || f.state == "HYT00" || f.state == "HYT01") {
      // The statement was ended at its timeout, by the server or by us.
      f.state = "HYT00";
    }
  }
  raiseDbError(f.state, secrets.redact(std::move(f.text)));
}

void Session::failWith(std::string_view state, std::u16string text) const {
  raiseDbError(state, secrets.redact(std::move(text)));
}

namespace {

bool setConnectAttr(SQLHDBC dbc, SQLINTEGER attr, SQLULEN value) {
  return succeeded(SQLSetConnectAttrW(dbc, attr, reinterpret_cast<SQLPOINTER>(value), SQL_IS_UINTEGER));
}

std::u16string infoText(SQLHDBC dbc, SQLUSMALLINT what) {
  std::u16string buf(256, u'\0');
  SQLSMALLINT bytes = 0;
  if (!succeeded(SQLGetInfoW(dbc, what, wide(buf.data()), static_cast<SQLSMALLINT>(buf.size() * sizeof(char16_t)),
                             &bytes)))
    return {};
  buf.resize(std::min({static_cast<size_t>(std::max<SQLSMALLINT>(bytes, 0)) / sizeof(char16_t), buf.size() - 1,
                       buf.find(u'\0')}));
  return buf;
}

// The statement that makes a session read-only on a driver that ignores
// SQL_MODE_READ_ONLY; null when the driver has none we know.
const char* readOnlySessionStatement(DriverFamily family) {
  switch (family) {
    case DriverFamily::PostgreSql: return "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY";
    case DriverFamily::Sqlite: return "PRAGMA query_only = 1";
    case DriverFamily::Other: break;
  }
  return nullptr;
}

// Runs one statement of our own (ASCII text) on the session.
void runDirect(const Session& s, std::string text, std::u16string_view otherwise) {
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, s.dbc, &stmt)))
    s.fail(SQL_HANDLE_DBC, s.dbc, u"the driver cannot open a statement");
  Handle handle(SQL_HANDLE_STMT, stmt);
  if (!succeeded(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()))))
    s.fail(SQL_HANDLE_STMT, stmt, otherwise);
}

void makeReadOnly(const Session& s) {
  if (!setConnectAttr(s.dbc, SQL_ATTR_ACCESS_MODE, SQL_MODE_READ_ONLY) && s.family == DriverFamily::Other)
    s.fail(SQL_HANDLE_DBC, s.dbc, u"the driver cannot make the connection read-only");
  if (const char* sql = readOnlySessionStatement(s.family)) runDirect(s, sql, u"the session cannot be made read-only");
}

// The SQLite drivers open their Database as an SQLite URI, so a read-only
// connection names its file "file:<path>?mode=ro" and SQLite itself opens
// it read-only ("%", "?" and "#" of the path escaped). A Database already in
// URI form, or one the DSN names, keeps its form; the session setting
// covers it.
void openFileReadOnly(ConnectString& cs) {
  std::u16string path = cs.get(u"Database");
  if (path.empty() || path.starts_with(u"file:")) return;
  std::u16string uri = u"file:";
  for (char16_t c : path) {
    if (c == u'%') uri += u"%25";
    else if (c == u'?') uri += u"%3f";
    else if (c == u'#') uri += u"%23";
    else uri.push_back(c);
  }
  cs.set(u"Database", uri + u"?mode=ro");
}

class OdbcConnection final : public Connection {
 public:
  explicit OdbcConnection(std::shared_ptr<Session> s) : s_(std::move(s)) {}

  std::unique_ptr<Statement> prepare(std::u16string_view sql) override {
    if (holdsSecondStatement(sql, s_->family))
      s_->failWith("42000", u"the statement text holds more than one statement; only one runs at a time");
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, s_->dbc, &stmt)))
      s_->fail(SQL_HANDLE_DBC, s_->dbc, u"the driver cannot open a statement (is the connection lost?)");
    Handle handle(SQL_HANDLE_STMT, stmt);
    if (s_->family == DriverFamily::Sqlite) sql = withoutClosingComments(sql);
    if (!succeeded(s_->prepare(stmt, sql))) {
      ++s_->statementFailures;
      s_->fail(SQL_HANDLE_STMT, stmt, u"the driver cannot prepare the statement");
    }
    return std::make_unique<OdbcStatement>(s_, std::move(handle), std::u16string(sql));
  }

  void beginTransaction() override {
    if (s_->inTransaction) s_->failWith("25000", u"a transaction is already open on this connection");
    if (s_->family == DriverFamily::Sqlite) {
      // A read-only session takes no write lock (and may not ask for one).
      runDirect(*s_, s_->readOnly ? "BEGIN" : "BEGIN IMMEDIATE", u"the driver cannot start a transaction");
      s_->inTransaction = true;
      return;
    }
    if (!setConnectAttr(s_->dbc, SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF))
      s_->fail(SQL_HANDLE_DBC, s_->dbc, u"the driver cannot start a transaction");
    s_->inTransaction = true;
  }
  void commit() override { end(SQL_COMMIT); }
  void rollback() override { end(SQL_ROLLBACK); }
  bool inTransaction() const override { return s_->inTransaction; }

  std::u16string_view backendName() const override { return u"odbc"; }
  std::u16string dbmsName() const override { return s_->dbmsName; }
  bool readOnly() const override { return s_->readOnly; }

  void setQueryTimeout(int32_t seconds) override {
    s_->clock->timeoutSeconds = seconds;
    if (seconds > 0 && !s_->watched) {
      watch(s_->clock);
      s_->watched = true;
    }
  }

 private:
  void end(SQLSMALLINT how) {
    if (!s_->inTransaction) s_->failWith("25000", u"no transaction is open on this connection");
    if (s_->family == DriverFamily::Sqlite) {
      // A failed COMMIT leaves the transaction open: roll it back, so the
      // transaction is over either way, as on the other drivers.
      try {
        runDirect(*s_, how == SQL_COMMIT ? "COMMIT" : "ROLLBACK", u"the transaction cannot end");
      } catch (const AutomationError&) {
        s_->inTransaction = false;
        if (how == SQL_COMMIT) {
          try {
            runDirect(*s_, "ROLLBACK", u"the rollback failed");
          } catch (const AutomationError&) {
          }
        }
        throw;
      }
      s_->inTransaction = false;
      return;
    }
    SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, s_->dbc, how);
    if (!succeeded(rc)) {
      // The transaction is over either way: the server has rolled back
      // what it could not commit, or the connection is gone.
      Failure f = failureOf(SQL_HANDLE_DBC, s_->dbc, how == SQL_COMMIT ? u"the commit failed" : u"the rollback failed");
      SQLEndTran(SQL_HANDLE_DBC, s_->dbc, SQL_ROLLBACK);
      setConnectAttr(s_->dbc, SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_ON);
      s_->inTransaction = false;
      s_->failWith(f.state, std::move(f.text));
    }
    s_->inTransaction = false;
    if (!setConnectAttr(s_->dbc, SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_ON))
      s_->fail(SQL_HANDLE_DBC, s_->dbc, u"the driver cannot return to autocommit");
  }

  std::shared_ptr<Session> s_;
};

std::mutex& postgresConnects() {
  static std::mutex m;
  return m;
}

}  // namespace

}  // namespace odbc

std::unique_ptr<Connection> connectOdbc(const ConnectOptions& options) {
  using namespace odbc;
  OdbcTarget target = odbcTarget(options.connect, systemProfiles());
  if (options.readOnly && target.family == DriverFamily::Sqlite) openFileReadOnly(target.connect);
  auto s = std::make_shared<Session>();
  s->secrets = ConnectString(options.connect);
  s->family = target.family;
  s->readOnly = options.readOnly;
  s->cursorsEndOnFailure = target.serverCursors;

  s->dbc = allocateConnection(target.family == DriverFamily::Sqlite);
  if (s->dbc == SQL_NULL_HDBC)
    raiseDiagnostics(SQL_HANDLE_ENV, environment(), s->secrets, u"the ODBC driver manager cannot allocate a connection");
  if (options.loginTimeout > 0 && target.loginTimeoutAttribute)
    setConnectAttr(s->dbc, SQL_ATTR_LOGIN_TIMEOUT, static_cast<SQLULEN>(options.loginTimeout));

  std::u16string text = target.connect.text();
  s->narrowUtf8 = target.family == DriverFamily::Sqlite;
  const auto socketsBefore = openSockets();
  SQLRETURN rc;
  if (s->narrowUtf8) {
    std::string narrow = toUtf8(text);  // the database path among it
    if (narrow.size() > SHRT_MAX) s->failWith("HY090", u"the connect string is too long for the driver");
    rc = SQLDriverConnect(s->dbc, nullptr, reinterpret_cast<SQLCHAR*>(narrow.data()),
                          static_cast<SQLSMALLINT>(narrow.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  } else {
    // The PostgreSQL driver switches the process's locale while it connects
    // (setlocale is process-wide: two connects at once free each other's
    // locale names), so its connects take turns. Other drivers connect at once.
    std::unique_lock<std::mutex> turn(postgresConnects(), std::defer_lock);
    if (target.family == DriverFamily::PostgreSql) turn.lock();
    rc = SQLDriverConnectW(s->dbc, nullptr, wide(text), wideLength(text), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  }
  if (!succeeded(rc)) s->fail(SQL_HANDLE_DBC, s->dbc, u"the driver refused the connection", "08001");
  s->connected = true;
  findNewSocket(socketsBefore, *s->clock);

  if (options.readOnly) makeReadOnly(*s);

  SQLUINTEGER extensions = 0;
  if (succeeded(SQLGetInfoW(s->dbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr))) {
    s->getDataAnyColumn = (extensions & SQL_GD_ANY_COLUMN) != 0;
    s->getDataAnyOrder = (extensions & SQL_GD_ANY_ORDER) != 0;
    s->getDataBound = (extensions & SQL_GD_BOUND) != 0;
    s->getDataBlock = (extensions & SQL_GD_BLOCK) != 0;
  }
  s->dbmsName = infoText(s->dbc, SQL_DBMS_NAME);
  return std::make_unique<OdbcConnection>(std::move(s));
}

}  // namespace vorn::rdo
