// Values through the ODBC backend that the conformance suite leaves out:
// text and bytes far longer than any bound buffer come back whole, also
// past a column's declared size where SQLite keeps them, text in a date
// column stays text, Booleans are Booleans, and a result is never cut short
// without an error.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "odbc_fixture.h"
#include "platform/rdo/errors.h"
#include "vorn/automation/datetime.h"
#include "vorn/automation/safearray.h"
#include "vorn/automation/ustring.h"

namespace vorn::rdo::testing {
namespace {

class OdbcValues : public OdbcCase {};

// Text of `units` UTF-16 units mixing ASCII, Japanese and characters
// outside the BMP (surrogate pairs), so a cut anywhere shows.
std::u16string longText(size_t units) {
  const std::u16string piece = u"abc日本語\U0001F600xyz";
  std::u16string s;
  while (s.size() + piece.size() <= units) s += piece;
  while (s.size() < units) s += u'.';
  return s;
}

std::vector<uint8_t> longBytes(size_t n) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xff);
  return b;
}

std::vector<uint8_t> bytesOf(const Variant& v) {
  auto d = v.array().byteData();
  return {d.begin(), d.end()};
}

TEST_P(OdbcValues, LongTextAndBytesComeBackWhole) {
  const char* binaryType = onPostgres() ? "BYTEA" : "BLOB";
  run(*db_, fromUtf8(std::string("CREATE TABLE docs (id INTEGER, body TEXT, data ") + binaryType + ")"));
  const std::vector<size_t> sizes = {0, 1, 255, 256, 257, 1025, 4096, 4097, 70000, 300001};
  auto insert = db_->prepare(u"INSERT INTO docs (id, body, data) VALUES (?, ?, ?)");
  for (size_t i = 0; i < sizes.size(); ++i) {
    insert->bind(1, static_cast<int32_t>(i));
    insert->bind(2, Variant(longText(sizes[i])));
    insert->bind(3, Variant(SafeArray::bytes(longBytes(sizes[i]))));
    insert->execute();
  }
  auto st = db_->prepare(u"SELECT id, body, data FROM docs ORDER BY id");
  st->execute();
  size_t row = 0;
  while (st->step()) {
    ASSERT_LT(row, sizes.size());
    Variant body = st->value(1);
    ASSERT_TRUE(body.isString()) << row;
    EXPECT_EQ(body.stringIf()->size(), sizes[row]);
    EXPECT_TRUE(*body.stringIf() == longText(sizes[row])) << "row " << row;
    EXPECT_TRUE(st->value(1).sameAs(body)) << "read again, row " << row;
    EXPECT_EQ(bytesOf(st->value(2)), longBytes(sizes[row])) << "row " << row;
    ++row;
  }
  EXPECT_EQ(row, sizes.size());
}

TEST_P(OdbcValues, TextLongerThanItsDeclaredSizeIsNotCut) {
  if (onPostgres()) GTEST_SKIP() << "the server refuses text longer than its column";
  // SQLite keeps what it is given, whatever the declared size.
  run(*db_, u"CREATE TABLE short (code VARCHAR(5), price NUMERIC(6,2))");
  const std::u16string text = longText(3000);
  run(*db_, u"INSERT INTO short (code, price) VALUES (?, '12345678901234567890.125')", {Variant(text)});
  auto st = db_->prepare(u"SELECT code, price FROM short");
  st->execute();
  ASSERT_TRUE(st->step());
  EXPECT_EQ(st->column(0).size, 5);
  EXPECT_TRUE(st->value(0).sameAs(Variant(text)));
  EXPECT_EQ(st->column(1).kind, ColumnKind::Decimal);
  EXPECT_TRUE(st->value(1).isString());
}

TEST_P(OdbcValues, DatesReadAsDatesAndOtherTextInADateColumnStaysText) {
  if (onPostgres()) GTEST_SKIP() << "the server keeps only dates in a date column";
  run(*db_, u"CREATE TABLE days (id INTEGER, born DATE, seen TIMESTAMP)");
  run(*db_, u"INSERT INTO days VALUES (1, '2024-01-05', '2024-01-05 13:45:30')");
  run(*db_, u"INSERT INTO days VALUES (2, 'not a date', 'soon')");
  run(*db_, u"INSERT INTO days VALUES (3, NULL, NULL)");
  auto st = db_->prepare(u"SELECT born, seen FROM days ORDER BY id");
  st->execute();
  std::vector<std::vector<Variant>> rows;
  while (st->step()) rows.push_back({st->value(0), st->value(1)});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_TRUE(rows[0][0].sameAs(Variant(makeDate({2024, 1, 5}))));
  EXPECT_TRUE(rows[0][1].sameAs(Variant(makeDate({2024, 1, 5, 13, 45, 30}))));
  EXPECT_TRUE(rows[1][0].sameAs(Variant(u"not a date"))) << rows[1][0].debugString();
  EXPECT_TRUE(rows[1][1].sameAs(Variant(u"soon"))) << rows[1][1].debugString();
  EXPECT_TRUE(rows[2][0].isNull());
  EXPECT_TRUE(rows[2][1].isNull());
}

// The SQLite drivers hand out integers, dates and text as the text SQLite
// keeps; a value of another form than its column's reads as the driver
// reads it typed, one the driver cannot read so (and an integer beyond 32
// bits) keeps what it is, and text that is no well-formed UTF-8 reads as
// the driver converts it.
TEST_P(OdbcValues, OddValuesInTypedColumnsReadAsTheDriverReadsThem) {
  if (onPostgres()) GTEST_SKIP() << "the server keeps only values of a column's type";
  run(*db_, u"CREATE TABLE odd (id INTEGER, n INTEGER, born DATE, seen TIMESTAMP, t TIME, name VARCHAR(20))");
  run(*db_, u"INSERT INTO odd VALUES (1, ' 12', '2024-01-05 13:45:30', '2024-01-05T13:45:30.250', '13:45', 'abc')");
  run(*db_, u"INSERT INTO odd VALUES (2, 1.5, '2024-1-5', '2024-01-05', '25:00:00', CAST(x'41ff42' AS TEXT))");
  run(*db_, u"INSERT INTO odd VALUES (3, 5000000000, '0000-00-00', '2024-02-30 10:00:00', '13:45:30', 'x')");
  run(*db_, u"INSERT INTO odd VALUES (4, 'abc', '', '', '', '')");
  run(*db_, u"INSERT INTO odd VALUES (5, -2147483648, '1899-12-30', '9999-12-31 23:59:59', '00:00:00', NULL)");
  run(*db_, u"INSERT INTO odd VALUES (6, 123456789012345678, NULL, NULL, NULL, NULL)");
  run(*db_, u"INSERT INTO odd VALUES (7, -9223372036854775808, NULL, NULL, NULL, NULL)");
  run(*db_, u"INSERT INTO odd VALUES (8, 9223372036854775807, NULL, NULL, NULL, NULL)");
  const Variant day(makeDate({2024, 1, 5})), moment(makeDate({2024, 1, 5, 13, 45, 30}));
  const std::vector<std::vector<Variant>> expected = {
      {int32_t{12}, day, moment, Variant(makeDate({1899, 12, 30, 13, 45, 0})), u"abc"},
      {int32_t{1}, day, day, u"25:00:00", u"AB"},
      {u"5000000000", u"0000-00-00", u"2024-02-30 10:00:00", Variant(makeDate({1899, 12, 30, 13, 45, 30})), u"x"},
      {u"abc", u"", u"", u"", u""},
      {std::numeric_limits<int32_t>::min(), Variant(makeDate({1899, 12, 30})),
       Variant(makeDate({9999, 12, 31, 23, 59, 59})), Variant(makeDate({1899, 12, 30})), Variant(Null)},
      {u"123456789012345678", Null, Null, Null, Null},
      {u"-9223372036854775808", Null, Null, Null, Null},
      {u"9223372036854775807", Null, Null, Null, Null},
  };
  auto st = db_->prepare(u"SELECT n, born, seen, t, name FROM odd ORDER BY id");
  st->execute();
  size_t r = 0;
  for (; st->step(); ++r) {
    ASSERT_LT(r, expected.size());
    for (int i = 0; i < 5; ++i)
      EXPECT_TRUE(st->value(i).sameAs(expected[r][static_cast<size_t>(i)]))
          << "row " << r + 1 << " column " << i << ": " << st->value(i).debugString();
  }
  EXPECT_EQ(r, expected.size());
}

// Rows are fetched ahead of the reader where the driver allows it; a row
// whose value only the driver can give (too long, another form, not
// well-formed) must still read as when it is the only row of its result.
// Such rows stand among plain ones at the edges of the rows fetched at
// once; each row's values are read in reverse order, and twice.
TEST_P(OdbcValues, RowsFetchedAheadReadAsRowsFetchedAlone) {
  run(*db_, u"CREATE TABLE mix (id INTEGER, n INTEGER, born DATE, name VARCHAR(8), price NUMERIC(8,2), note TEXT)");
  const char* oddRows[] = {
      "' 12', '2024-1-5', 'abc', 1.5, 'x'",
      "'abc', 'not a date', CAST(x'41ff42' AS TEXT), '12.5', NULL",
      "5000000000, '2024-02-30', ?, 7, ''",
      "1.5, NULL, NULL, NULL, ?",
  };
  const std::set<int> odd = {1, 2, 33, 34, 35, 63, 64, 65, 66, 127, 128, 129, 200};
  auto insert = [&](int id, const std::string& values) {
    std::vector<Variant> params;
    if (values.find('?') != std::string::npos) params.push_back(Variant(longText(id % 2 ? 3000 : 9)));
    run(*db_, fromUtf8("INSERT INTO mix VALUES (" + std::to_string(id) + ", " + values + ")"), params);
  };
  for (int id = 1; id <= 200; ++id) {
    if (onPostgres() || !odd.count(id)) {
      insert(id, std::to_string(id * 7) + ", '2024-03-" + std::to_string(1 + id % 28) + "', '店" +
                     std::to_string(id) + "', " + std::to_string(id) + ".25, 'note " + std::to_string(id) + "'");
    } else {
      insert(id, oddRows[id % 4]);
    }
  }
  const std::u16string columns = u"SELECT id, n, born, name, price, note FROM mix";
  auto alone = db_->prepare(columns + u" WHERE id = ?");
  auto walk = db_->prepare(columns + u" ORDER BY id");
  walk->execute();
  int id = 0;
  while (walk->step()) {
    ++id;
    alone->bind(1, int32_t{id});
    alone->execute();
    ASSERT_TRUE(alone->step());
    for (int i = 5; i >= 0; --i) {
      const Variant expected = alone->value(i);
      for (int read = 0; read < 2; ++read)
        EXPECT_TRUE(walk->value(i).sameAs(expected))
            << "row " << id << " column " << i << ": " << walk->value(i).debugString() << " against "
            << expected.debugString();
    }
  }
  EXPECT_EQ(id, 200);
}

// A row that fails as it is fetched ends the result with an error after
// every row before it, also when it is fetched ahead of the reader.
TEST_P(OdbcValues, ARowThatFailsEndsTheResultAfterTheRowsBeforeIt) {
  if (onPostgres()) GTEST_SKIP() << "the server computes the result before its first row";
  run(*db_, u"CREATE TABLE seq (id INTEGER)");
  run(*db_, u"INSERT INTO seq WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 150) "
            u"SELECT i FROM c");
  for (int failing : {1, 2, 64, 65, 100}) {
    // abs() of the least 64-bit integer fails ("integer overflow"); the
    // rows come in the order they were inserted, each as it is computed.
    auto st = db_->prepare(u"SELECT id, CASE WHEN id = " + fromUtf8(std::to_string(failing)) +
                           u" THEN abs(-9223372036854775807 - 1) ELSE id END FROM seq");
    st->execute();
    std::vector<int32_t> seen;
    bool failed = false;
    try {
      while (st->step()) seen.push_back(st->value(1).toI4());
    } catch (const AutomationError& e) {
      failed = e.number() == kDatabaseError;
      EXPECT_TRUE(failed) << e.what();
    }
    EXPECT_TRUE(failed) << "failing at " << failing;
    EXPECT_EQ(seen.size(), static_cast<size_t>(failing - 1)) << "failing at " << failing;
    for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], static_cast<int32_t>(i + 1));
    EXPECT_FALSE(st->step()) << "the result stays ended";
  }
}

TEST_P(OdbcValues, BooleansAndTimesKeepTheirKinds) {
  run(*db_, u"CREATE TABLE flags (id INTEGER, ok BOOLEAN, at TIME)");
  run(*db_, onPostgres() ? u"INSERT INTO flags VALUES (1, true, '13:45:30'), (2, false, '00:00:01'), (3, NULL, NULL)"
                         : u"INSERT INTO flags VALUES (1, 1, '13:45:30'), (2, 0, '00:00:01'), (3, NULL, NULL)");
  auto st = db_->prepare(u"SELECT ok, at FROM flags ORDER BY id");
  st->execute();
  EXPECT_EQ(st->column(0).kind, ColumnKind::Boolean);
  EXPECT_EQ(st->column(1).kind, ColumnKind::Time);
  const std::vector<std::vector<Variant>> expected = {
      {Variant(vTrue), Variant(makeDate({1899, 12, 30, 13, 45, 30}))},
      {Variant(vFalse), Variant(makeDate({1899, 12, 30, 0, 0, 1}))},
      {Variant(Null), Variant(Null)},
  };
  for (const auto& want : expected) {
    ASSERT_TRUE(st->step());
    EXPECT_TRUE(st->value(0).sameAs(want[0])) << st->value(0).debugString();
    EXPECT_TRUE(st->value(1).sameAs(want[1])) << st->value(1).debugString();
  }
  EXPECT_FALSE(st->step());
}

// Text in the statement itself and in column names, past ASCII, reaches a
// driver without wide calls (the SQLite3 driver) whole, whatever the
// process's locale.
TEST_P(OdbcValues, StatementTextAndColumnNamesKeepEveryCharacter) {
  run(*db_, u"CREATE TABLE 品目 (番号 VARCHAR(10), 名称 VARCHAR(20))");
  run(*db_, u"INSERT INTO 品目 (番号, 名称) VALUES ('A001', '鉛筆🖊')");
  auto st = db_->prepare(u"SELECT 番号, 名称 FROM 品目 WHERE 名称 = '鉛筆🖊'");
  st->execute();
  EXPECT_EQ(toUtf8(st->column(0).name), "番号");
  EXPECT_EQ(toUtf8(st->column(1).name), "名称");
  ASSERT_TRUE(st->step());
  EXPECT_TRUE(st->value(1).sameAs(Variant(u"鉛筆🖊"))) << st->value(1).debugString();
  auto e = [&]() -> std::u16string {
    try {
      run(*db_, u"SELECT 無い列 FROM 品目");
    } catch (const AutomationError& err) {
      return err.description();
    }
    return {};
  }();
  EXPECT_NE(e.find(u"無い列"), std::u16string::npos) << toUtf8(e);
}

// Run again before its end, a statement starts over from its first row,
// with parameters or without.
TEST_P(OdbcValues, RunningAgainMidResultStartsFromTheFirstRow) {
  run(*db_, u"CREATE TABLE seq (id INTEGER)");
  run(*db_, u"INSERT INTO seq (id) VALUES (1), (2), (3), (4)");
  for (std::u16string_view sql : {u"SELECT id FROM seq ORDER BY id", u"SELECT id FROM seq WHERE id >= ? ORDER BY id"}) {
    auto st = db_->prepare(sql);
    if (st->parameterCount() == 1) st->bind(1, int32_t{1});
    for (int run = 0; run < 3; ++run) {
      st->execute();
      std::vector<int32_t> ids;
      while (st->step()) {
        ids.push_back(st->value(0).toI4());
        if (run < 2 && ids.size() == 2) break;  // left in the middle, then run again
      }
      if (run == 1) st->reset();
      if (run == 2) EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4})) << toUtf8(sql);
      else EXPECT_EQ(ids, (std::vector<int32_t>{1, 2})) << toUtf8(sql) << " run " << run;
    }
  }
}

// The PostgreSQL driver closes the server cursors of a transaction that a
// failed statement aborts and reports the end of their data: a walk across
// such a failure either sees every row or ends with an error.
TEST_P(OdbcValues, AResultIsNeverCutShortSilentlyByAnotherStatementsFailure) {
  run(*db_, u"CREATE TABLE seq (id INTEGER)");
  run(*db_, u"INSERT INTO seq (id) VALUES (1), (2), (3), (4), (5), (6), (7), (8), (9), (10)");
  for (bool inTransaction : {false, true}) {
    // Two rows per round trip, so the rest of the result is still on the server.
    auto cn = open(onPostgres() ? u";Fetch=2" : u"");
    if (inTransaction) cn->beginTransaction();
    auto walk = cn->prepare(u"SELECT id FROM seq ORDER BY id");
    walk->execute();
    std::vector<int32_t> seen;
    std::optional<AutomationError> ended;
    try {
      while (walk->step()) {
        seen.push_back(walk->value(0).toI4());
        if (seen.size() == 3) {
          try {
            run(*cn, u"SELECT no_such_column FROM seq");
          } catch (const AutomationError&) {
          }
        }
      }
    } catch (const AutomationError& e) {
      ended = e;
    }
    if (!ended) {
      EXPECT_EQ(seen.size(), 10u) << "in a transaction: " << inTransaction;
    } else {
      EXPECT_EQ(ended->number(), kDatabaseError);
    }
    if (!onPostgres()) {
      EXPECT_FALSE(ended) << "SQLite keeps its results open";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Odbc, OdbcValues, ::testing::ValuesIn(odbcCases()), caseName);

}  // namespace
}  // namespace vorn::rdo::testing
