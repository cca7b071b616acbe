// What only the native SQLite backend does: opening files (never creating
// one by accident), read-only connections, waiting for a writer's lock,
// values of no declared type, SQLite's own loose typing, and statements
// that outlive their connection.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/rdo/backend.h"
#include "platform/rdo/errors.h"
#include "support/error_of.h"
#include "vorn/automation/datetime.h"
#include "vorn/automation/safearray.h"
#include "vorn/automation/ustring.h"

namespace vorn::rdo {
namespace {

using vorn::testing::errorOf;
namespace fs = std::filesystem;

// Drives the SQLite backend through real database files, each test in a temporary directory of its
// own. Connect strings come from at(), connections from open(), and run() and row() execute SQL on
// them. Expected errors are turned into values by failureOf, so that number, SQLSTATE and message
// can be checked, and so that a second thread can hand its error back to the test. The locking
// tests depend on their order of steps: one connection must hold its transaction or result before
// the other starts to write.
std::optional<AutomationError> failureOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const AutomationError& e) {
    // Other exception types pass through. On the test's own thread they fail the test, but leaving
    // a std::thread they would end the process.
    return e;
  }
  return std::nullopt;
}

::testing::AssertionResult same(const Variant& actual, const Variant& expected) {
  if (actual.sameAs(expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << actual.debugString() << ", expected " << expected.debugString();
}

class SqliteBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // files.
    dir_ = fs::temp_directory_path() / ("vorn-rdo-sqlite-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a directory left by an earlier run is cleared first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The options are appended directly behind the path, so they must bring their own leading
  // semicolon, as in ";Create=Yes".
  std::u16string at(const std::string& name, std::u16string_view options = {}) const {
    return u"SQLITE=" + fromUtf8((dir_ / name).string()) + std::u16string(options);
  }
  static std::unique_ptr<Connection> open(std::u16string connect, bool readOnly = false) {
    ConnectOptions o;
    o.connect = std::move(connect);
    o.readOnly = readOnly;
    return rdo::connect(o);
  }
  static void run(Connection& cn, std::u16string_view sql) {
    auto st = cn.prepare(sql);
    st->execute();
    // Stepping to the end completes the statement, and st is destroyed on return, so no open
    // result is left to hold a lock on the file.
    while (st->step()) {
    }
  }
  // The one row of a query.
  static std::vector<Variant> row(Connection& cn, std::u16string_view sql) {
    auto st = cn.prepare(sql);
    st->execute();
    std::vector<Variant> values;
    // Without a row the vector stays empty, and a caller's at(0) then throws instead of reading
    // past the end.
    if (st->step())
      for (int i = 0; i < st->columnCount(); ++i) values.push_back(st->value(i));
    return values;
  }

  fs::path dir_;
};

TEST_F(SqliteBackend, AMissingFileIsAnErrorUnlessCreateIsAsked) {
  auto e = failureOf([&] { open(at("none.db")); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), kDatabaseError);
  EXPECT_EQ(e->sqlState(), "08001");
  EXPECT_NE(e->description().find(u"none.db"), std::u16string::npos) << "the message names the file";
  EXPECT_FALSE(fs::exists(dir_ / "none.db")) << "no empty database made by accident";

  // Read-only wins over Create=Yes: the connection fails rather than making a file.
  EXPECT_EQ(errorOf([&] { open(at("none.db", u";Create=Yes"), /*readOnly=*/true); }), kDatabaseError);
  EXPECT_FALSE(fs::exists(dir_ / "none.db")) << "a read-only connection creates nothing";

  auto cn = open(at("new.db", u";Create=Yes"));
  EXPECT_TRUE(fs::exists(dir_ / "new.db"));
  EXPECT_EQ(cn->backendName(), u"sqlite");
  EXPECT_EQ(cn->dbmsName(), u"SQLite");
  EXPECT_FALSE(cn->readOnly());
}

TEST_F(SqliteBackend, APlainPathChoosesTheNativeBackend) {
  // The returned connection is a temporary and closes at the end of this statement. It only serves
  // to create the file that the next line opens without the "SQLITE=" prefix.
  open(at("plain.db", u";Create=Yes"));
  auto cn = open(fromUtf8((dir_ / "plain.db").string()));
  EXPECT_EQ(cn->backendName(), u"sqlite");
}

TEST_F(SqliteBackend, AFileThatIsNoDatabaseFailsAtConnect) {
  // The temporary stream is closed at the semicolon, so the text is on disk before the file is
  // opened.
  std::ofstream(dir_ / "notes.db") << "These are not the pages of a database file, just some text.\n";
  // SQLite opens files lazily and looks at the header on first access. For the error to appear
  // here, connecting must already read from the file.
  auto e = failureOf([&] { open(at("notes.db")); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->sqlState(), "08001");
  EXPECT_EQ(errorOf([&] { open(u"SQLITE="); }), kDatabaseError);
}

TEST_F(SqliteBackend, ReadOnlyConnectionsRefuseWrites) {
  run(*open(at("ro.db", u";Create=Yes")), u"CREATE TABLE t (id INTEGER)");
  auto cn = open(at("ro.db"), /*readOnly=*/true);
  EXPECT_TRUE(cn->readOnly());
  auto e = failureOf([&] { run(*cn, u"INSERT INTO t (id) VALUES (1)"); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), kDatabaseError);
  // 25006 is the standard SQLSTATE for a write in a read-only transaction.
  EXPECT_EQ(e->sqlState(), "25006");
  EXPECT_EQ(row(*cn, u"SELECT COUNT(*) FROM t").at(0).toI4(), 0);
  cn->beginTransaction();  // reading in a transaction still works
  EXPECT_TRUE(cn->inTransaction());
  cn->commit();
}

TEST_F(SqliteBackend, AWriterWaitsForTheLockInsteadOfFailing) {
  auto first = open(at("busy.db", u";Create=Yes"));
  run(*first, u"CREATE TABLE t (id INTEGER)");
  // The second connection is made before the lock is taken, so only its INSERT can meet the lock.
  auto second = open(at("busy.db"));
  first->beginTransaction();
  run(*first, u"INSERT INTO t (id) VALUES (1)");

  std::optional<AutomationError> failure;
  // The thread stores its failure instead of asserting. The test reads it only after join(), which
  // orders the two accesses.
  std::thread writer([&] { failure = failureOf([&] { run(*second, u"INSERT INTO t (id) VALUES (2)"); }); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the writer now waits for the lock
  first->commit();
  writer.join();
  EXPECT_FALSE(failure) << (failure ? toUtf8(failure->description()) : "");
  EXPECT_EQ(row(*first, u"SELECT COUNT(*) FROM t").at(0).toI4(), 2);
}

TEST_F(SqliteBackend, AReaderInAnotherProcessNeverBlocksACommit) {
  run(*open(at("wal.db", u";Create=Yes")), u"CREATE TABLE t (id INTEGER)");
  run(*open(at("wal.db")), u"INSERT INTO t (id) VALUES (1)");
  // The child reports through ready that it holds a row, and the parent releases it through done.
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  // The connections above were temporaries and are closed by now. This matters because an open
  // SQLite connection must not be carried across a fork.
  pid_t reader = ::fork();
  ASSERT_GE(reader, 0);
  // The child has to leave through _exit. Returning would run the rest of the test, and the test
  // program after it, a second time.
  if (reader == 0) {
    // The reader holds an open result, as a grid does while its user looks at it.
    int status = 1;
    try {
      auto cn = open(at("wal.db"));
      auto st = cn->prepare(u"SELECT id FROM t");
      st->execute();
      // One step without reaching the end keeps the read transaction open while the child blocks
      // on done.
      if (st->step() && ::write(ready[1], "r", 1) == 1) {
        char c;
        if (::read(done[0], &c, 1) == 1) status = 0;
      }
    } catch (...) {
    }
    ::_exit(status);
  }
  char c = 0;
  // Blocks until the child has its row, so the write below is sure to overlap with an open reader.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  std::optional<AutomationError> failure;
  auto started = std::chrono::steady_clock::now();
  {
    // The inner scope closes the writer before the clock is read, so the time covers connecting,
    // writing, committing and closing.
    auto writer = open(at("wal.db"));
    failure = failureOf([&] {
      writer->beginTransaction();
      run(*writer, u"INSERT INTO t (id) VALUES (2)");
      writer->commit();
    });
  }
  auto took = std::chrono::steady_clock::now() - started;
  // The reader is released only after the measurement. A commit that needed the reader to finish
  // could not have succeeded before this point.
  EXPECT_EQ(::write(done[1], "d", 1), 1);
  int status = -1;
  ::waitpid(reader, &status, 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
  EXPECT_FALSE(failure) << (failure ? toUtf8(failure->description()) : "");
  EXPECT_LT(took, std::chrono::seconds(2));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reader kept its result to the end";
  EXPECT_EQ(row(*open(at("wal.db")), u"SELECT COUNT(*) FROM t").at(0).toI4(), 2);
  // In write-ahead mode a writer appends to a log while readers keep their snapshot. The mode is
  // stored in the file, so a new connection reports it too.
  EXPECT_EQ(row(*open(at("wal.db")), u"PRAGMA journal_mode").at(0).toStr(), u"wal");
}

TEST_F(SqliteBackend, TransactionsQueueInsteadOfDeadlocking) {
  // Two read-then-write transactions: the second waits at its start for
  // the first to end, so neither fails halfway.
  auto a = open(at("queue.db", u";Create=Yes"));
  run(*a, u"CREATE TABLE counter (n INTEGER)");
  run(*a, u"INSERT INTO counter (n) VALUES (0)");
  auto b = open(at("queue.db"));
  a->beginTransaction();
  // Reads 0 and keeps the transaction open. The other thread must not be able to read the same 0.
  int32_t seen = row(*a, u"SELECT n FROM counter").at(0).toI4();
  std::optional<AutomationError> failure;
  std::thread other([&] {
    failure = failureOf([&] {
      b->beginTransaction();
      // Reached only once the first transaction has ended, so n is 1 and the update writes 2. Had
      // both sides read 0, both would write 1 and an increment would be lost.
      int32_t n = row(*b, u"SELECT n FROM counter").at(0).toI4();
      run(*b, u"UPDATE counter SET n = " + fromUtf8(std::to_string(n + 1)));
      b->commit();
    });
  });
  std::optional<AutomationError> ownFailure = failureOf([&] {
    // Gives the other thread time to arrive at beginTransaction while this transaction has read
    // but not yet written.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run(*a, u"UPDATE counter SET n = " + fromUtf8(std::to_string(seen + 1)));
    a->commit();
  });
  if (ownFailure && a->inTransaction()) a->rollback();  // let the other one finish
  other.join();
  EXPECT_FALSE(ownFailure) << (ownFailure ? toUtf8(ownFailure->description()) : "");
  EXPECT_FALSE(failure) << (failure ? toUtf8(failure->description()) : "");
  EXPECT_EQ(row(*a, u"SELECT n FROM counter").at(0).toI4(), 2) << "no update lost";
}

TEST_F(SqliteBackend, ValuesOfNoDeclaredTypeMapByWhatTheyAre) {
  auto cn = open(at("dyn.db", u";Create=Yes"));
  // Literals have no declared type, so each value is mapped by the storage class SQLite gives it.
  auto st = cn->prepare(u"SELECT 1, 2.5, 'x', x'00ff', NULL, 5000000000, '2024-01-05'");
  st->execute();
  ASSERT_TRUE(st->step());
  for (int i = 0; i < st->columnCount(); ++i) EXPECT_EQ(st->column(i).kind, ColumnKind::Dynamic) << i;
  EXPECT_TRUE(same(st->value(0), int32_t{1}));
  EXPECT_TRUE(same(st->value(1), 2.5));
  EXPECT_TRUE(same(st->value(2), u"x"));
  EXPECT_TRUE(same(st->value(3), Variant(SafeArray::bytes({0, 0xff}))));
  EXPECT_TRUE(same(st->value(4), Null));
  // 5000000000 is beyond the 32-bit maximum of 2147483647, so it arrives as text with all its
  // digits.
  EXPECT_TRUE(same(st->value(5), u"5000000000"));
  EXPECT_TRUE(same(st->value(6), u"2024-01-05")) << "text of no declared type stays text";
  EXPECT_EQ(st->column(0).name, u"1");
}

TEST_F(SqliteBackend, ValuesThatDoNotFitTheirColumnKeepWhatTheyAre) {
  auto cn = open(at("loose.db", u";Create=Yes"));
  run(*cn, u"CREATE TABLE t (n INTEGER, d DATE, amount NUMERIC(10,2), flag BOOLEAN, data BLOB)");
  // SQLite converts a value to the column's affinity only if it can, and otherwise stores it as
  // given. Only the 1 for flag suits its column here; the other four stay text.
  run(*cn, u"INSERT INTO t VALUES ('abc', 'someday', 'n/a', 1, 'text in a blob')");
  std::vector<Variant> v = row(*cn, u"SELECT n, d, amount, flag, data FROM t");
  ASSERT_EQ(v.size(), 5u);
  EXPECT_TRUE(same(v[0], u"abc"));
  EXPECT_TRUE(same(v[1], u"someday"));
  EXPECT_TRUE(same(v[2], u"n/a"));
  EXPECT_TRUE(same(v[3], vTrue));
  EXPECT_TRUE(same(v[4], u"text in a blob"));
}

TEST_F(SqliteBackend, EmptyTextAndEmptyBytesAreNotNull) {
  auto cn = open(at("empty.db", u";Create=Yes"));
  run(*cn, u"CREATE TABLE t (s VARCHAR(5), b BLOB)");
  auto insert = cn->prepare(u"INSERT INTO t (s, b) VALUES (?, ?)");
  insert->bind(1, u"");
  // SQLite binds a null pointer as NULL whatever the length, and an empty buffer may have a null
  // pointer. Empty bytes therefore need care to arrive as a zero-length blob.
  insert->bind(2, Variant(SafeArray::bytes({})));
  insert->execute();
  // IS NULL yields an integer, and 0 means that a value was stored.
  std::vector<Variant> nulls = row(*cn, u"SELECT s IS NULL, b IS NULL FROM t");
  EXPECT_TRUE(same(nulls.at(0), int32_t{0}));
  EXPECT_TRUE(same(nulls.at(1), int32_t{0}));
  std::vector<Variant> v = row(*cn, u"SELECT s, b FROM t");
  EXPECT_TRUE(same(v.at(0), u""));
  ASSERT_TRUE(v.at(1).isArray());
  EXPECT_EQ(v.at(1).array().size(), 0u);
}

TEST_F(SqliteBackend, DatesAreStoredAsSqliteWritesThem) {
  auto cn = open(at("dates.db", u";Create=Yes"));
  run(*cn, u"CREATE TABLE t (v TIMESTAMP)");
  auto insert = cn->prepare(u"INSERT INTO t (v) VALUES (?)");
  // One prepared statement is bound and executed three times. Midnight is stored as the date
  // alone, a time on day zero (1899-12-30) as the time alone, and other values as both:
  // "2024-01-05", "08:05:00" and "2024-01-05 13:45:30".
  for (Variant v : {Variant(makeDate({2024, 1, 5})), Variant(makeDate({2024, 1, 5, 13, 45, 30})),
                    Variant(makeDate({1899, 12, 30, 8, 5, 0}))}) {
    insert->bind(1, v);
    insert->execute();
  }
  // The CAST has no declared type and so shows the stored text, while v keeps its TIMESTAMP
  // declaration and is read as a Date. Ordering by rowid gives the order of insertion.
  auto st = cn->prepare(u"SELECT CAST(v AS TEXT), v FROM t ORDER BY rowid");
  st->execute();
  std::vector<std::u16string> texts;
  while (st->step()) {
    texts.push_back(st->value(0).toStr());
    EXPECT_TRUE(st->value(1).isDate());
  }
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"2024-01-05", u"2024-01-05 13:45:30", u"08:05:00"}));
  // So comparisons with SQLite's own date functions hold.
  EXPECT_EQ(row(*cn, u"SELECT COUNT(*) FROM t WHERE v = date('2024-01-05')").at(0).toI4(), 1);
}

TEST_F(SqliteBackend, AStatementOutlivesItsConnection) {
  auto cn = open(at("life.db", u";Create=Yes"));
  run(*cn, u"CREATE TABLE t (id INTEGER)");
  run(*cn, u"INSERT INTO t (id) VALUES (7)");
  auto st = cn->prepare(u"SELECT id FROM t");
  // The caller's connection goes before the statement has even executed, so the statement itself
  // must keep the database open.
  cn.reset();
  st->execute();
  ASSERT_TRUE(st->step());
  EXPECT_TRUE(same(st->value(0), int32_t{7}));
}

TEST_F(SqliteBackend, MisuseIsReportedNotUndefined) {
  auto cn = open(at("misuse.db", u";Create=Yes"));
  run(*cn, u"CREATE TABLE t (id INTEGER)");
  auto st = cn->prepare(u"SELECT id FROM t WHERE id = ?");
  // The statement has a single parameter, so index 2 is out of range. 07009 is the SQLSTATE for an
  // invalid index.
  auto unbound = failureOf([&] { st->bind(2, int32_t{1}); });
  ASSERT_TRUE(unbound);
  EXPECT_EQ(unbound->sqlState(), "07009");
  EXPECT_EQ(errorOf([&] { st->step(); }), kDatabaseError) << "step before execute";
  // SQLite compiles a bare comment without an error and returns no statement, so prepare has to
  // notice that case itself.
  EXPECT_EQ(errorOf([&] { cn->prepare(u"  -- nothing but a comment"); }), kDatabaseError);
  EXPECT_EQ(errorOf([&] { cn->commit(); }), kDatabaseError) << "no transaction to commit";
  EXPECT_EQ(errorOf([&] { run(*cn, u"SELECT id FROM missing_table"); }), kDatabaseError);
}

}  // namespace
}  // namespace vorn::rdo
