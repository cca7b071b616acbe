// The native SQLite backend: connectSqlite() and its connection.
//
// The file must exist unless the connect string says Create=Yes, so a typing
// error in a path never yields a new empty database. A connection for
// writing puts the file in WAL journal mode, so an open result of another
// process never holds up a commit. A writer that finds the
// database locked waits up to five seconds for the lock before it fails.
// Transactions of a writable connection start with BEGIN IMMEDIATE: they
// take the write lock at once, so two read-then-write transactions queue
// one after the other instead of one failing at its first write.
#include <climits>
#include <string_view>

#include "platform/rdo/backend.h"
#include "platform/rdo/sqlite/sqlite_connect_string.h"
#include "platform/rdo/sqlite/sqlite_database.h"
#include "platform/rdo/sqlite/sqlite_statement.h"
#include "vorn/automation/ustring.h"

namespace vorn::rdo {

namespace sqlite {

namespace {

constexpr int kBusyTimeoutMs = 5000;

// The text encoding of the open file ("UTF-8", "UTF-16le", "UTF-16be").
bool textEncodingIsUtf8(sqlite3* handle) {
  sqlite3_stmt* st = nullptr;
  bool utf8 = false;  // unknown: SQLite's own conversion, always right
  if (sqlite3_prepare_v2(handle, "PRAGMA encoding", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* name = sqlite3_column_text(st, 0);
    utf8 = name && std::string_view(reinterpret_cast<const char*>(name)) == "UTF-8";
  }
  sqlite3_finalize(st);
  return utf8;
}

// What may follow the one statement of a text: blanks, semicolons and comments.
bool onlyBlankAfter(std::u16string_view rest) {
  size_t i = 0;
  while (i < rest.size()) {
    char16_t c = rest[i];
    if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v' || c == u';') {
      ++i;
    } else if (rest.substr(i, 2) == u"--") {
      size_t end = rest.find(u'\n', i);
      i = end == std::u16string_view::npos ? rest.size() : end + 1;
    } else if (rest.substr(i, 2) == u"/*") {
      size_t end = rest.find(u"*/", i + 2);
      i = end == std::u16string_view::npos ? rest.size() : end + 2;
    } else {
      return false;
    }
  }
  return true;
}

class SqliteConnection final : public Connection {
 public:
  explicit SqliteConnection(std::shared_ptr<Database> db) : db_(std::move(db)) {}

  std::unique_ptr<Statement> prepare(std::u16string_view sql) override {
    if (sql.size() > INT_MAX / sizeof(char16_t)) db_->failWith("HY090", u"the statement text is too long");
    const char16_t* text = sql.empty() ? u"" : sql.data();
    sqlite3_stmt* stmt = nullptr;
    const void* tail = nullptr;
    int rc = sqlite3_prepare16_v3(db_->handle, text, static_cast<int>(sql.size() * sizeof(char16_t)), 0, &stmt, &tail);
    if (rc != SQLITE_OK) db_->fail(rc, (rc & 0xff) == SQLITE_ERROR ? "42000" : "");
    if (!stmt) db_->failWith("42000", u"the statement text holds no statement");
    auto statement = std::make_unique<SqliteStatement>(db_, stmt);
    size_t used = static_cast<size_t>(static_cast<const char16_t*>(tail) - text);
    // One text, one statement: a second one is refused, never run.
    if (!onlyBlankAfter(sql.substr(used)))
      db_->failWith("42000", u"the statement text holds more than one statement; only one runs at a time");
    return statement;
  }

  void beginTransaction() override { run(db_->readOnly ? "BEGIN" : "BEGIN IMMEDIATE"); }
  void commit() override { run("COMMIT"); }
  void rollback() override { run("ROLLBACK"); }
  bool inTransaction() const override { return sqlite3_get_autocommit(db_->handle) == 0; }

  std::u16string_view backendName() const override { return u"sqlite"; }
  std::u16string dbmsName() const override { return u"SQLite"; }
  bool readOnly() const override { return db_->readOnly; }
  void setQueryTimeout(int32_t seconds) override { db_->setQueryTimeout(seconds); }

 private:
  void run(const char* sql) {
    db_->startClock();
    int rc = sqlite3_exec(db_->handle, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) db_->fail(rc);
  }

  std::shared_ptr<Database> db_;
};

}  // namespace

}  // namespace sqlite

std::unique_ptr<Connection> connectSqlite(const ConnectOptions& options) {
  using namespace sqlite;
  auto db = std::make_shared<Database>();
  db->connect = ConnectString(options.connect);
  db->readOnly = options.readOnly;
  SqliteTarget target = sqliteTarget(options.connect);
  if (target.path.empty()) db->failWith("08001", u"the connect string names no database file (SQLITE=<path>)");

  // A read-only connection never creates a file.
  int flags = options.readOnly ? SQLITE_OPEN_READONLY
                               : SQLITE_OPEN_READWRITE | (target.create ? SQLITE_OPEN_CREATE : 0);
  // Objects of this layer are used by one thread at a time (the apartment
  // rule of every automation object), so SQLite's per-call lock is not needed.
  flags |= SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(toUtf8(target.path).c_str(), &db->handle, flags | SQLITE_OPEN_EXRESCODE, nullptr);
  std::u16string opening = u"cannot open the database file \"" + target.path + u"\": ";
  if (rc != SQLITE_OK) db->failWith("08001", opening + db->message());
  sqlite3_extended_result_codes(db->handle, 1);
  sqlite3_busy_timeout(db->handle, kBusyTimeoutMs);
  // SQLite reads the file only when a statement needs it: read the schema
  // now, so a file that is no database fails here and not at the first query.
  rc = sqlite3_exec(db->handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) db->failWith(sqlStateOf(rc) == "HYT00" ? "HYT00" : "08001", opening + db->message());
  db->utf8 = textEncodingIsUtf8(db->handle);
  // A file opened for writing is kept in WAL journal mode (the mode stays
  // with the file): readers then never block a writer's commit, nor a
  // writer the readers, whichever process they are in. A file system
  // where WAL cannot work keeps the mode it had.
  if (!options.readOnly) sqlite3_exec(db->handle, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  return std::make_unique<SqliteConnection>(std::move(db));
}

}  // namespace vorn::rdo
