// The conformance suite of the data-access backends: the same tests on
// every backend of backendCases(), through connect() and the Statement
// interface only. SQL stays portable (INTEGER, SMALLINT, BIGINT,
// NUMERIC(p,s), VARCHAR(n), DATE, TIMESTAMP, DOUBLE PRECISION; "?"
// placeholders) so a server backend runs it unchanged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "backends.h"
#include "platform/rdo/backend.h"
#include "platform/rdo/errors.h"
#include "support/error_of.h"
#include "vorn/automation/datetime.h"
#include "vorn/automation/ustring.h"

namespace vorn::rdo::testing {
namespace {

using vorn::testing::errorOf;
using vorn::testing::failureOf;
namespace fs = std::filesystem;
using Rows = std::vector<std::vector<Variant>>;

// Holds each backend to the same contract: equal SQL gives equal values, column descriptions and
// error states. The fixture gets a fresh database from the case under test and opens db_ on it;
// the tests prepare, bind from position 1, execute and step, mostly through run() and rowsOf(),
// and compare the results as Variants. Where backends must differ, the case supplies the
// difference, for instance the slow statement in its quirks. The last line runs the whole set once
// for each case.
Variant date(int y, int m, int d, int h = 0, int n = 0, int s = 0) { return Variant(makeDate({y, m, d, h, n, s})); }

::testing::AssertionResult same(const Variant& actual, const Variant& expected) {
  if (actual.sameAs(expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << actual.debugString() << ", expected " << expected.debugString();
}

::testing::AssertionResult sameRows(const Rows& actual, const Rows& expected) {
  // Row counts and row widths are compared before any cell, so results of unequal shape end as a
  // mismatch and never index past the end.
  bool ok = actual.size() == expected.size();
  for (size_t r = 0; ok && r < actual.size(); ++r) {
    ok = actual[r].size() == expected[r].size();
    for (size_t c = 0; ok && c < actual[r].size(); ++c) ok = actual[r][c].sameAs(expected[r][c]);
  }
  if (ok) return ::testing::AssertionSuccess();
  auto text = [](const Rows& rows) {
    std::string out;
    for (const auto& row : rows) {
      out += "[";
      for (const auto& v : row) out += v.debugString() + " ";
      out += "] ";
    }
    return out;
  };
  return ::testing::AssertionFailure() << "got " << text(actual) << "expected " << text(expected);
}

class BackendSuite : public ::testing::TestWithParam<BackendCase> {
 protected:
  void SetUp() override {
    const BackendCase& b = GetParam();
    // The skip leaves SetUp at once, with dir_, connect_ and db_ still empty. TearDown runs all
    // the same, which is why it checks them.
    if (std::string why = b.skipReason(); !why.empty()) GTEST_SKIP() << b.name << ": " << why;
    dir_ = freshTestDir("vorn-rdo");
    connect_ = b.freshDatabase(dir_);
    db_ = open();
  }
  void TearDown() override {
    // The connection has to be closed before its database is dropped and its folder removed. The
    // drop function is optional: a case may leave it unset.
    db_.reset();
    if (!connect_.empty() && GetParam().dropDatabase) GetParam().dropDatabase(connect_);
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Each call gives a separate connection to the same database, which the transaction test needs
  // to look at the data from outside.
  std::unique_ptr<Connection> open() const {
    ConnectOptions o;
    o.connect = connect_;
    return connect(o);
  }
  const Quirks& quirks() const { return GetParam().quirks; }

  // Reads from the current position to the end, so the statement has no row left afterwards. A
  // statement that yields no rows gives an empty list.
  static Rows rowsOf(Statement& st) {
    Rows rows;
    while (st.step()) {
      std::vector<Variant> row;
      for (int i = 0; i < st.columnCount(); ++i) row.push_back(st.value(i));
      rows.push_back(std::move(row));
    }
    return rows;
  }
  // Runs one statement with its parameters; the rows it yields.
  static Rows run(Connection& cn, std::u16string_view sql, const std::vector<Variant>& params = {}) {
    // The statement ends with this function, so the values are copied out first. Variant positions
    // start at 1, hence i + 1.
    auto st = cn.prepare(sql);
    for (size_t i = 0; i < params.size(); ++i) st->bind(static_cast<int>(i + 1), params[i]);
    st->execute();
    return rowsOf(*st);
  }
  static int32_t count(Connection& cn, std::u16string_view table) {
    // The table name goes into the text as it is, since a placeholder cannot stand for a name. A
    // missing row makes at() throw instead of reading past the end.
    Rows r = run(cn, u"SELECT COUNT(*) FROM " + std::u16string(table));
    return r.at(0).at(0).toI4();
  }

  fs::path dir_;
  std::u16string connect_;
  std::unique_ptr<Connection> db_;
};

// The order of the nine columns is shared by the insert, the select, the given and expected rows
// and the column test; a change here has to be made in all of them.
constexpr std::u16string_view kKindsTable =
    u"CREATE TABLE kinds (id INTEGER NOT NULL PRIMARY KEY, small SMALLINT, whole INTEGER, big BIGINT, "
    u"amount NUMERIC(12,2), name VARCHAR(40), born DATE, seen TIMESTAMP, ratio DOUBLE PRECISION)";
constexpr std::u16string_view kKindsInsert =
    u"INSERT INTO kinds (id, small, whole, big, amount, name, born, seen, ratio) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr std::u16string_view kKindsSelect =
    u"SELECT id, small, whole, big, amount, name, born, seen, ratio FROM kinds ORDER BY id";

TEST_P(BackendSuite, ValuesOfEveryKindComeBackAsTheyWent) {
  run(*db_, kKindsTable);
  const std::u16string japanese = u"\uFEFF日本語のテキスト、半角ｶﾅ";  // a leading U+FEFF is text, not a byte-order mark
  auto insert = db_->prepare(kKindsInsert);
  ASSERT_EQ(insert->parameterCount(), 9);
  // The inputs are deliberately of other types than the columns: a double for BIGINT, text and a
  // double for NUMERIC, vTrue for SMALLINT and a float for DOUBLE PRECISION. Row 3 mixes Null with
  // empty Variants, and both must be stored as NULL. The Null for big in row 2 is filled by the
  // UPDATE further down.
  const std::vector<std::vector<Variant>> given = {
      {int32_t{1}, int16_t{-12}, int32_t{2000000000}, 5000000000.0, u"1234.50", japanese, date(2024, 1, 5),
       date(2024, 1, 5, 13, 45, 30), 0.1},
      {int32_t{2}, vTrue, std::numeric_limits<int32_t>::min(), Variant(Null), -0.01, u"", date(1999, 12, 31),
       date(2000, 2, 29), 1.5f},
      {int32_t{3}, Variant(Null), Variant(), Variant(Null), Variant(Null), Variant(Null), Variant(Null), Variant(Null),
       Variant()},
  };
  for (const auto& row : given) {
    // One prepared statement serves all rows; every position is bound anew, so no value of the row
    // before can slip through.
    for (size_t i = 0; i < row.size(); ++i) insert->bind(static_cast<int>(i + 1), row[i]);
    insert->execute();
    EXPECT_EQ(insert->rowsAffected(), 1);
  }
  // Beyond the 53 bits of a double: exact only as an integer literal.
  run(*db_, u"UPDATE kinds SET big = -9007199254740993 WHERE id = 2");

  // BIGINT and NUMERIC are expected as text, which keeps all digits: 9007199254740993 is 2^53 + 1,
  // and a double would turn it into 9007199254740992. The value vTrue comes back as 1, and the
  // empty string stays an empty string, distinct from Null.
  const Rows expected = {
      {int32_t{1}, int16_t{-12}, int32_t{2000000000}, u"5000000000",
       u"1234.50", japanese, date(2024, 1, 5), date(2024, 1, 5, 13, 45, 30),
       0.1},
      {int32_t{2}, int16_t{1}, std::numeric_limits<int32_t>::min(), u"-9007199254740993", u"-0.01", u"",
       date(1999, 12, 31), date(2000, 2, 29), 1.5},
      {int32_t{3}, Null, Null, Null, Null, Null, Null, Null, Null},
  };
  Rows got = run(*db_, kKindsSelect);
  // Stops the test here if a row is missing, because the loop below indexes expected by the rows
  // received.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t r = 0; r < got.size(); ++r) {
    ASSERT_EQ(got[r].size(), expected[r].size());
    for (size_t c = 0; c < got[r].size(); ++c) EXPECT_TRUE(same(got[r][c], expected[r][c])) << "row " << r << " column " << c;
  }
}

// A column declared with a scale reads with exactly that many decimals on
// every backend: PostgreSQL's server writes them, and SQLite, which keeps
// such values as numbers (an integer-valued one as an integer), gets them
// from the declared scale, natively and through the ODBC driver alike.
TEST_P(BackendSuite, DecimalsKeepTheDeclaredScale) {
  // The second column declares a precision but no scale; it always gets 12 and must read as "12",
  // not "12.00".
  run(*db_, u"CREATE TABLE amounts (id INTEGER NOT NULL PRIMARY KEY, amount NUMERIC(12,2), whole NUMERIC(10))");
  struct Case {
    std::u16string_view literal;
    std::u16string_view scaled;  // amount
  };
  const Case cases[] = {
      {u"1234.5", u"1234.50"},  {u"1234.50", u"1234.50"}, {u"12", u"12.00"},     {u"0", u"0.00"},
      {u"-0.5", u"-0.50"},      {u"-1234.56", u"-1234.56"}, {u"1.234", u"1.23"},  // more digits than the scale: rounded
      {u"9999999999.99", u"9999999999.99"},
  };
  int id = 0;
  // The amounts are written into the statement as literals, so no conversion of a bound value
  // takes part. The ids count up from 1 in the order of the cases, so after ORDER BY row i belongs
  // to case i.
  for (const Case& c : cases)
    run(*db_, u"INSERT INTO amounts (id, amount, whole) VALUES (" + fromUtf8(std::to_string(++id)) + u", " +
                  std::u16string(c.literal) + u", 12)");
  Rows got = run(*db_, u"SELECT amount, whole FROM amounts ORDER BY id");
  ASSERT_EQ(got.size(), std::size(cases));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_TRUE(same(got[i][0], Variant(std::u16string(cases[i].scaled)))) << toUtf8(cases[i].literal);
    EXPECT_TRUE(same(got[i][1], Variant(std::u16string(u"12")))) << "a column without a scale";  // no decimals added
  }
}

// Long values anywhere in a long result (on PostgreSQL in the middle of a
// rowset, read with SQLGetData once the cursor is positioned on their row)
// come back whole, beside the short values of their row.
TEST_P(BackendSuite, LongValuesAmongManyRowsReadWhole) {
  run(*db_, u"CREATE TABLE notes (id INTEGER NOT NULL PRIMARY KEY, tag VARCHAR(10), body TEXT)");
  // The text is computed from the id, for writing and again for checking, so no copy has to be
  // kept. The ids 3, 10, 17 and so on get the long form: for id 3 that is 3 characters, 5003
  // repeats and a surrogate pair, 5008 UTF-16 units. The pair at the very end shows a value cut
  // short or split between its halves.
  auto bodyOf = [](int id) {
    std::u16string b = u"本文" + fromUtf8(std::to_string(id));
    if (id % 7 == 3) b += std::u16string(5000 + static_cast<size_t>(id), u'字') + u"\U0001F600";  // beyond any bound buffer
    return b;
  };
  const int rows = 2500;
  // One transaction around the 2500 inserts spares a commit for every row.
  db_->beginTransaction();
  auto insert = db_->prepare(u"INSERT INTO notes (id, tag, body) VALUES (?, ?, ?)");
  for (int id = 1; id <= rows; ++id) {
    insert->bind(1, Variant(int32_t{id}));
    // The character changes with the id, so a value taken from a neighbouring row would not match.
    insert->bind(2, Variant(std::u16string(10, static_cast<char16_t>(u'あ' + id % 80))));
    insert->bind(3, Variant(bodyOf(id)));
    insert->execute();
  }
  db_->commit();
  auto st = db_->prepare(u"SELECT id, tag, body FROM notes ORDER BY id");
  st->execute();
  int id = 0;
  while (st->step()) {
    ++id;
    ASSERT_EQ(st->value(0).toI4(), id);
    // The long column first, then the short ones of the same row again.
    ASSERT_TRUE(same(st->value(2), Variant(bodyOf(id)))) << "row " << id;
    ASSERT_TRUE(same(st->value(1), Variant(std::u16string(10, static_cast<char16_t>(u'あ' + id % 80))))) << "row " << id;
  }
  // Catches a result that ends early, which the checks inside the loop cannot notice.
  EXPECT_EQ(id, rows);
}

TEST_P(BackendSuite, ColumnsTellNameKindSizeAndNullability) {
  run(*db_, kKindsTable);
  auto st = db_->prepare(kKindsSelect);
  st->execute();
  struct Expected {
    std::u16string_view name;
    ColumnKind kind;
  };
  const Expected columns[] = {
      {u"id", ColumnKind::Integer},     {u"small", ColumnKind::SmallInt}, {u"whole", ColumnKind::Integer},
      {u"big", ColumnKind::BigInt},     {u"amount", ColumnKind::Decimal}, {u"name", ColumnKind::Text},
      {u"born", ColumnKind::Date},      {u"seen", ColumnKind::Timestamp}, {u"ratio", ColumnKind::Double},
  };
  ASSERT_EQ(st->columnCount(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(st->column(i).name, columns[i].name) << i;
    EXPECT_EQ(st->column(i).kind, columns[i].kind) << toUtf8(columns[i].name);
  }
  // For NUMERIC(12,2) the size is the total number of digits; for VARCHAR(40) it is the declared
  // length.
  EXPECT_EQ(st->column(4).size, 12);
  EXPECT_EQ(st->column(4).scale, 2);
  EXPECT_EQ(st->column(5).size, 40);
  EXPECT_FALSE(st->column(0).nullable);
  EXPECT_TRUE(st->column(5).nullable);
  // The valid indexes are 0 to 8; one past the end must raise an error of its own.
  EXPECT_EQ(errorOf([&] { st->column(9); }), kObjectClosed);
}

TEST_P(BackendSuite, AnEmptyResultHasColumnsButNoRow) {
  run(*db_, u"CREATE TABLE vacant (id INTEGER, name VARCHAR(10))");
  auto st = db_->prepare(u"SELECT id, name FROM vacant");
  st->execute();
  EXPECT_EQ(st->columnCount(), 2);
  EXPECT_FALSE(st->step());
  // Stepping again past the end must be harmless and give the same answer, also when there never
  // was a row.
  EXPECT_FALSE(st->step());
  EXPECT_EQ(errorOf([&] { st->value(0); }), kNoCurrentRow);
}

TEST_P(BackendSuite, StepStopsAtTheEndAndExecuteStartsOver) {
  run(*db_, u"CREATE TABLE seq (id INTEGER)");
  // Each pass prepares a new statement; the reuse of one statement is tested only on the select
  // below.
  for (int32_t i = 1; i <= 3; ++i) run(*db_, u"INSERT INTO seq (id) VALUES (?)", {i});
  auto st = db_->prepare(u"SELECT id FROM seq WHERE id >= ? ORDER BY id");
  st->bind(1, int32_t{1});
  st->execute();
  std::vector<int32_t> ids;
  while (st->step()) ids.push_back(st->value(0).toI4());
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_FALSE(st->step());  // after the end: still the end, never a new start
  EXPECT_EQ(errorOf([&] { st->value(0); }), kNoCurrentRow);

  // Nothing is bound again: the value 1 from before must survive a new execute.
  st->execute();  // again, from the first row
  ASSERT_TRUE(st->step());
  EXPECT_TRUE(same(st->value(0), int32_t{1}));
  ASSERT_TRUE(st->step());
  st->execute();  // in the middle: starts over as well
  ASSERT_TRUE(st->step());
  EXPECT_TRUE(same(st->value(0), int32_t{1}));
  // After a reset there is no result to step through until the next execute, although the
  // statement had just delivered a row.
  st->reset();
  EXPECT_FALSE(st->step());

  // With 3 as the lower bound just the last row is left, which shows that the new value replaced
  // the old one.
  st->bind(1, int32_t{3});  // new values, same statement
  st->execute();
  EXPECT_TRUE(sameRows(rowsOf(*st), Rows{{int32_t{3}}}));
}

TEST_P(BackendSuite, RowsAffectedCountsTheChangedRows) {
  run(*db_, u"CREATE TABLE items (id INTEGER, qty INTEGER)");
  auto insert = db_->prepare(u"INSERT INTO items (id, qty) VALUES (?, ?)");
  for (int32_t i = 1; i <= 4; ++i) {
    insert->bind(1, i);
    insert->bind(2, i * 10);
    insert->execute();
    EXPECT_EQ(insert->rowsAffected(), 1);
  }
  struct Case {
    std::u16string_view sql;
    int64_t rows;
  };
  // The order matters, since each statement works on what the one before left. Of the four rows,
  // two are updated, then none match id > 99, then three are deleted, which leaves only id 2 for
  // the last DELETE.
  for (Case c : {Case{u"UPDATE items SET qty = qty + 1 WHERE id <= 2", 2}, Case{u"UPDATE items SET qty = 0 WHERE id > 99", 0},
                 Case{u"DELETE FROM items WHERE id <> 2", 3}, Case{u"DELETE FROM items", 1}}) {
    auto st = db_->prepare(c.sql);
    st->execute();
    EXPECT_EQ(st->rowsAffected(), c.rows) << toUtf8(c.sql);
  }
}

TEST_P(BackendSuite, RollbackUndoesAndCommitPersistsForOtherConnections) {
  run(*db_, u"CREATE TABLE tx (id INTEGER)");
  // Opened once the table exists, and used to see what is visible outside the transaction.
  auto other = open();
  EXPECT_FALSE(db_->inTransaction());

  db_->beginTransaction();
  EXPECT_TRUE(db_->inTransaction());
  run(*db_, u"INSERT INTO tx (id) VALUES (1)");
  EXPECT_EQ(count(*db_, u"tx"), 1);
  EXPECT_EQ(count(*other, u"tx"), 0);  // not yet anyone else's
  db_->rollback();
  EXPECT_FALSE(db_->inTransaction());
  EXPECT_EQ(count(*db_, u"tx"), 0);
  EXPECT_EQ(count(*other, u"tx"), 0);

  db_->beginTransaction();
  run(*db_, u"INSERT INTO tx (id) VALUES (2)");
  run(*db_, u"INSERT INTO tx (id) VALUES (3)");
  // Both inserts become visible together: the other connection goes from 0 to 2 rows.
  db_->commit();
  EXPECT_FALSE(db_->inTransaction());
  EXPECT_EQ(count(*other, u"tx"), 2);
  // Closing the writer first means that the count comes from a connection that had no part in the
  // inserts. TearDown resets db_ again, which does nothing on an empty pointer.
  db_.reset();
  EXPECT_EQ(count(*open(), u"tx"), 2);  // on disk, not in a connection's cache
}

TEST_P(BackendSuite, ASyntaxErrorCarriesSqlStateAndDriverText) {
  // Backends may find the error while preparing or not until executing, so both calls are inside
  // the lambda.
  auto e = failureOf([&] {
    auto st = db_->prepare(u"SELEC id FROM nowhere");
    st->execute();
  });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), kDatabaseError);
  ASSERT_EQ(e->sqlState().size(), 5u);
  EXPECT_EQ(e->sqlState().substr(0, 2), "42") << e->sqlState();  // syntax error or access rule violation
  // The description has a fixed form, the five-character state, a colon and a blank, then the
  // driver's text; the prefix is built from the state so that the two must agree.
  std::u16string prefix = fromUtf8(e->sqlState()) + u": ";
  EXPECT_EQ(e->description().substr(0, prefix.size()), prefix);
  EXPECT_GT(e->description().size(), prefix.size() + 5) << "the driver's text follows the state";
}

TEST_P(BackendSuite, AConstraintViolationFailsAndKeepsTheTable) {
  run(*db_, u"CREATE TABLE uniq (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(10))");
  run(*db_, u"INSERT INTO uniq (id, name) VALUES (?, ?)", {int32_t{1}, u"a"});
  auto e = failureOf([&] { run(*db_, u"INSERT INTO uniq (id, name) VALUES (?, ?)", {int32_t{1}, u"b"}); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), kDatabaseError);
  // Class 23 stands for integrity constraint violations; only the class is compared, as the last
  // three characters may differ between backends.
  EXPECT_EQ(e->sqlState().substr(0, 2), "23") << e->sqlState();
  // The row with "a" is still the only one, so the failed insert left nothing behind.
  EXPECT_TRUE(sameRows(run(*db_, u"SELECT name FROM uniq"), Rows{{u"a"}}));
}

TEST_P(BackendSuite, APasswordNeverAppearsInAnError) {
  const std::u16string password = u"Pw9sEcret";
  auto e = failureOf([&] {
    ConnectOptions o;
    // The case builds a connect string that contains the password and is bound to fail, so a
    // driver that repeats its input would give it away.
    o.connect = GetParam().failingConnect(dir_, password);
    connect(o);
  });
  ASSERT_TRUE(e) << "the connection was expected to fail";
  EXPECT_EQ(e->number(), kDatabaseError);
  EXPECT_EQ(e->description().find(password), std::u16string::npos) << toUtf8(e->description());
  // The description is UTF-16 and what() is a byte string, so each is searched in its own
  // encoding.
  EXPECT_EQ(std::string(e->what()).find(toUtf8(password)), std::string::npos) << e->what();
}

TEST_P(BackendSuite, FractionsOfASecondAreDropped) {
  run(*db_, u"CREATE TABLE stamps (seen TIMESTAMP)");
  run(*db_, u"INSERT INTO stamps (seen) VALUES ('2024-01-05 13:45:30.75')");
  // The .75 would round up to 31 seconds; 30 shows that it is cut off.
  EXPECT_TRUE(sameRows(run(*db_, u"SELECT seen FROM stamps"), Rows{{date(2024, 1, 5, 13, 45, 30)}}));
}

TEST_P(BackendSuite, ASecondStatementInOneTextIsRefusedNotRun) {
  run(*db_, u"CREATE TABLE one (id INTEGER)");
  // Each batch hides the dividing semicolon differently. The second has one inside a comment ahead
  // of the real one. In the third, the doubled quote keeps the literal open, so its semicolon is
  // text and only the one after the closing parentheses divides.
  for (std::u16string_view batch : {u"INSERT INTO one (id) VALUES (1); DROP TABLE one",
                                     u"INSERT INTO one (id) VALUES (1) /* ; */ ; DROP TABLE one --",
                                     u"INSERT INTO one (id) VALUES (length('x'';')); DROP TABLE one"}) {
    auto e = failureOf([&] { run(*db_, batch); });
    ASSERT_TRUE(e) << toUtf8(batch);
    EXPECT_EQ(e->number(), kDatabaseError);
    // The count also proves that the table still exists, so the DROP did not run either.
    EXPECT_EQ(count(*db_, u"one"), 0);  // neither statement ran
  }
  // A closing semicolon, blanks and comments are no second statement, nor
  // is a `;` inside quotes and comments.
  run(*db_, u"INSERT INTO one (id) VALUES (2);  -- the last one\n /* done */ ;");
  // The length of 'a;b' is 3, so the table now holds 2 and 3, and the count of two shows that both
  // statements ran in full.
  run(*db_, u"INSERT INTO one (id) VALUES (length('a;b')) /* ; */ -- ;");
  EXPECT_EQ(count(*db_, u"one"), 2);
}

TEST_P(BackendSuite, TheQueryTimeoutEndsALongStatementWithHYT00) {
  // Set on the connection before run() prepares its statement; the unit is seconds.
  db_->setQueryTimeout(1);
  // A steady clock is not moved by changes to the system time.
  auto started = std::chrono::steady_clock::now();
  auto e = failureOf([&] { run(*db_, quirks().slowStatement); });
  auto took = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(e) << "the statement ran to its end";
  EXPECT_EQ(e->number(), kDatabaseError);
  EXPECT_EQ(e->sqlState(), "HYT00") << toUtf8(e->description());
  // One second is the limit and the rest is slack for a busy machine; the bound still shows that
  // the statement was cut off near its timeout.
  EXPECT_LT(took, std::chrono::milliseconds(2500));
  // The connection goes on; a timeout of 0 bounds nothing.
  db_->setQueryTimeout(0);
  EXPECT_EQ(run(*db_, u"SELECT 1").at(0).at(0).toI4(), 1);
}

// A case whose backend is not available is still listed and reports its skip reason from SetUp;
// caseName supplies the suffix that tells the runs apart.
INSTANTIATE_TEST_SUITE_P(Backends, BackendSuite, ::testing::ValuesIn(backendCases()), caseName);

}  // namespace
}  // namespace vorn::rdo::testing
