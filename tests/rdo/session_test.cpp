// What a session guarantees on every backend: a read-only connection
// refuses every write (the database itself refuses, not the caller's good
// manners), and Boolean parameters arrive as Booleans.
#include <gtest/gtest.h>

#include <filesystem>

#include "backends.h"
#include "platform/rdo/backend.h"
#include "platform/rdo/errors.h"
#include "support/error_of.h"
#include "vorn/automation/ustring.h"

namespace vorn::rdo::testing {
namespace {

using vorn::testing::failureOf;

// Runs the same checks against each configured backend, with a fresh database for each test. SetUp
// leaves a writable connection in db_, and tests open further connections to the same database
// through open(). Statements pass through column(), which prepares, binds, executes and collects.
// TearDown releases db_ before the database is dropped and its directory removed.
class Sessions : public ::testing::TestWithParam<BackendCase> {
 protected:
  void SetUp() override {
    // A skip leaves SetUp early, yet TearDown still runs. dir_ and connect_ are then empty, which
    // is why TearDown tests both before using them.
    if (std::string why = GetParam().skipReason(); !why.empty()) GTEST_SKIP() << GetParam().name << ": " << why;
    dir_ = freshTestDir("vorn-session");
    connect_ = GetParam().freshDatabase(dir_);
    db_ = open(false);
  }
  void TearDown() override {
    db_.reset();
    if (!connect_.empty() && GetParam().dropDatabase) GetParam().dropDatabase(connect_);
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  std::unique_ptr<Connection> open(bool readOnly) const { return connect({connect_, readOnly, 15}); }
  // Returns the first column of each row. A statement that yields no rows gives an empty vector,
  // so the same helper serves CREATE and INSERT.
  static std::vector<Variant> column(Connection& cn, std::u16string_view sql, const std::vector<Variant>& params = {}) {
    auto st = cn.prepare(sql);
    // Parameters are numbered from 1, so params[0] binds to the first question mark.
    for (size_t i = 0; i < params.size(); ++i) st->bind(static_cast<int>(i + 1), params[i]);
    st->execute();
    std::vector<Variant> out;
    while (st->step()) out.push_back(st->value(0));
    return out;
  }

  std::filesystem::path dir_;
  std::u16string connect_;
  std::unique_ptr<Connection> db_;
};

TEST_P(Sessions, AReadOnlyConnectionRefusesEveryWrite) {
  column(*db_, u"CREATE TABLE guarded (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(20))");
  column(*db_, u"INSERT INTO guarded VALUES (1, 'kept')");
  auto reader = open(true);
  EXPECT_TRUE(reader->readOnly());
  // Each statement would succeed on the writable connection: key 2 is free, guarded exists and
  // intruder does not. A failure therefore comes from the read-only session.
  for (std::u16string_view write :
       {u"INSERT INTO guarded VALUES (2, 'added')", u"UPDATE guarded SET name = 'changed'", u"DELETE FROM guarded",
        u"CREATE TABLE intruder (id INTEGER)", u"DROP TABLE guarded"}) {
    auto e = failureOf([&] { column(*reader, write); });
    ASSERT_TRUE(e.has_value()) << toUtf8(write);
    EXPECT_EQ(e->number(), kDatabaseError) << toUtf8(write);
    EXPECT_FALSE(e->sqlState().empty()) << toUtf8(write);
  }
  // Inside a transaction as well.
  reader->beginTransaction();
  EXPECT_TRUE(failureOf([&] { column(*reader, u"INSERT INTO guarded VALUES (3, 'in a transaction')"); }));
  reader->rollback();
  // One row still named 'kept' shows that neither the INSERTs, the UPDATE, the DELETE nor the DROP
  // left a trace.
  EXPECT_EQ(column(*reader, u"SELECT name FROM guarded"), std::vector<Variant>{Variant(u"kept")});
  // The writer is untouched by the reader's session.
  column(*db_, u"INSERT INTO guarded VALUES (4, 'writer')");
  // Rows 1 and 4 make two.
  EXPECT_EQ(column(*db_, u"SELECT COUNT(*) FROM guarded").at(0).toI4(), 2);
}

TEST_P(Sessions, BooleanParametersBindAsBooleans) {
  column(*db_, u"CREATE TABLE flags (id INTEGER NOT NULL PRIMARY KEY, flag BOOLEAN, n INTEGER)");
  const Variant yes(true), no(false);
  column(*db_, u"INSERT INTO flags (id, flag, n) VALUES (?, ?, ?)", {Variant(int32_t{1}), yes, Variant(int32_t{7})});
  column(*db_, u"INSERT INTO flags (id, flag, n) VALUES (?, ?, ?)", {Variant(int32_t{2}), no, Variant(int32_t{8})});
  // A NULL flag equals neither true nor false in SQL, so row 3 must stay out of both queries
  // below.
  column(*db_, u"INSERT INTO flags (id, flag, n) VALUES (?, ?, ?)", {Variant(int32_t{3}), Variant(Null), Variant(int32_t{9})});
  EXPECT_EQ(column(*db_, u"SELECT id FROM flags WHERE flag = ?", {yes}), std::vector<Variant>{Variant(int32_t{1})});
  EXPECT_EQ(column(*db_, u"SELECT id FROM flags WHERE flag = ?", {no}), std::vector<Variant>{Variant(int32_t{2})});
  auto flags = column(*db_, u"SELECT flag FROM flags ORDER BY id");
  ASSERT_EQ(flags.size(), 3u);
  EXPECT_TRUE(flags[0].sameAs(yes)) << flags[0].debugString();
  EXPECT_TRUE(flags[1].sameAs(no)) << flags[1].debugString();
  EXPECT_TRUE(flags[2].isNull());
}

INSTANTIATE_TEST_SUITE_P(Backends, Sessions, ::testing::ValuesIn(backendCases()), caseName);

}  // namespace
}  // namespace vorn::rdo::testing
