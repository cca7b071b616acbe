// The data-access objects as late-bound callers use them, on every backend.
#include "data_fixture.h"
#include "platform/rdo/errors.h"
#include "support/error_of.h"
#include "vorn/automation/datetime.h"
#include "vorn/automation/ustring.h"

namespace vorn::rdo::testing {
namespace {

using vorn::testing::errorOf;
using vorn::testing::errorText;
using Codes = std::vector<std::u16string>;

// Exercises the connection, query, result set and column objects by name, as a late-bound caller
// does, on the five rows of makeItems. A test opens a result through the fixture's connection,
// moves through it or changes the table, and checks the row, the count or the error number that a
// caller would see. Tests of commits, closing and timeouts open a second connection, so that they
// can look from outside or leave the fixture's connection alone. Others check that error and
// connect texts hide the password.
TEST_P(DataTest, AResultSetWalksForwardAndKnowsItsCount) {
  makeItems();
  Ref<Dispatch> rs = query(u"select code, name, qty, price, day from items order by code");
  EXPECT_FALSE(get(*rs, u"BOF").toBool());
  EXPECT_EQ(get(*rs, u"RowCount").toI4(), 5);  // counted beside the walk, before it
  EXPECT_EQ(col(*rs, Variant(u"name")).toStr(), u"鉛筆");
  EXPECT_TRUE(col(*rs, Variant(int16_t{2})).sameAs(Variant(int32_t{10})));
  // codes starts at the current row, so A001 in its list shows that reading RowCount did not move
  // the walk. It leaves the result at EOF.
  EXPECT_EQ(codes(*rs), (Codes{u"A001", u"A002", u"A003", u"B001", u"B002"}));
  EXPECT_TRUE(get(*rs, u"EOF").toBool());
  // At EOF, a further MoveNext and a column read both fail with 3021.
  EXPECT_EQ(errorOf([&] { call(*rs, u"MoveNext"); }), 3021);
  EXPECT_EQ(errorOf([&] { col(*rs, Variant(u"code")); }), 3021);
}

TEST_P(DataTest, MovingBackRunsTheStatementAgainAndLandsOnTheRow) {
  makeItems();
  Ref<Dispatch> rs = query(u"select code from items order by code");
  call(*rs, u"MoveLast");
  EXPECT_EQ(col(*rs, Variant(u"code")).toStr(), u"B002");
  // Positions count from 1, so the last of five rows is 5.
  EXPECT_EQ(get(*rs, u"AbsolutePosition").toI4(), 5);
  call(*rs, u"MovePrevious");
  EXPECT_EQ(col(*rs, Variant(u"code")).toStr(), u"B001");
  rs->put(u"AbsolutePosition", Variant(int32_t{2}));
  EXPECT_EQ(col(*rs, Variant(u"code")).toStr(), u"A002");
  call(*rs, u"MoveFirst");
  // Stepping back from the first row lands on BOF without an error, and the position then reads
  // -2.
  call(*rs, u"MovePrevious");
  EXPECT_TRUE(get(*rs, u"BOF").toBool());
  EXPECT_EQ(get(*rs, u"AbsolutePosition").toI4(), -2);
  // From BOF, MoveNext goes to the first row, not the second.
  call(*rs, u"MoveNext");
  EXPECT_EQ(col(*rs, Variant(u"code")).toStr(), u"A001");
  // Six is one past the last row, and a position outside the result is refused.
  EXPECT_EQ(errorOf([&] { rs->put(u"AbsolutePosition", Variant(int32_t{6})); }), 3001);
}

TEST_P(DataTest, AnEmptyResultIsAtBofAndEof) {
  makeItems();
  // The largest qty is 10, and a NULL never satisfies the comparison.
  Ref<Dispatch> rs = query(u"select code from items where qty > 1000");
  EXPECT_TRUE(get(*rs, u"BOF").toBool());
  EXPECT_TRUE(get(*rs, u"EOF").toBool());
  EXPECT_EQ(get(*rs, u"RowCount").toI4(), 0);
  // On an empty result these two moves do nothing, whereas MoveNext at EOF raises an error.
  call(*rs, u"MoveFirst");
  call(*rs, u"MoveLast");
  EXPECT_TRUE(get(*rs, u"EOF").toBool());
}

TEST_P(DataTest, ColumnsDescribeThemselvesInBothNumberings) {
  makeItems();
  Ref<Dispatch> rs = query(u"items");  // a bare name reads the whole table
  Ref<Dispatch> cols = obj(get(*rs, u"rdoColumns"));
  ASSERT_EQ(get(*cols, u"Count").toI4(), 5);
  // view is either rdoColumns or Fields; both reach the same columns by the same index from 0, and
  // differ in how they number the types.
  auto column = [&](const char16_t* view, int i) {
    return obj(get(*obj(get(*rs, view)), u"Item", {Variant(int16_t(i))}));
  };
  EXPECT_EQ(get(*column(u"rdoColumns", 0), u"Name").toStr(), u"code");
  EXPECT_EQ(get(*column(u"rdoColumns", 3), u"Type").toI4(), 2);  // NUMERIC in the SQL numbering
  EXPECT_EQ(get(*column(u"Fields", 3), u"Type").toI4(), 131);    // and as a data control reports it
  EXPECT_EQ(get(*column(u"Fields", 2), u"Type").toI4(), 3);
  EXPECT_EQ(get(*column(u"Fields", 4), u"Type").toI4(), 133);
  EXPECT_EQ(get(*column(u"Fields", 1), u"Type").toI4(), 202);
  EXPECT_EQ(errorOf([&] { col(*rs, Variant(u"nosuch")); }), 3265);
  // Five columns have indexes 0 to 4, so 5 fails in the same way as an unknown name.
  EXPECT_EQ(errorOf([&] { col(*rs, Variant(int16_t{5})); }), 3265);
  // Values: exact decimal text, a date, Null.
  const std::u16string price = col(*rs, Variant(u"price")).toStr();
  // The zero at the end may be kept or dropped, depending on the backend, so both spellings pass.
  EXPECT_TRUE(price == u"55.5" || price == u"55.50") << toUtf8(price);
  EXPECT_TRUE(col(*rs, Variant(u"day")).sameAs(Variant(makeDate({2026, 12, 1}))));
  call(*rs, u"MoveNext");
  call(*rs, u"MoveNext");
  // Two moves from A001 reach A003, the row inserted with a NULL qty.
  EXPECT_TRUE(col(*rs, Variant(u"qty")).isNull());
}

TEST_P(DataTest, QueriesBindTheirParameters) {
  makeItems();
  Ref<Dispatch> q = obj(call(*cn_, u"CreateQuery", {Variant(u"byName"), Variant(u"select code from items where name = ? or qty = ?")}));
  // One parameter for each question mark, counted before any value is set.
  EXPECT_EQ(get(*obj(get(*q, u"rdoParameters")), u"Count").toI4(), 2);
  // A value that would end a quoted literal is only a value here.
  obj(get(*q, u"rdoParameters", {Variant(int16_t{0})}))->put(u"Value", Variant(u"x' or '1'='1"));
  obj(get(*q, u"rdoParameters", {Variant(int16_t{1})}))->put(u"Value", Variant(int32_t{3}));
  Ref<Dispatch> rs = obj(call(*q, u"OpenResultset"));
  // Just the qty of 3 matches, on A002. Had the first value been spliced into the statement, its
  // '1'='1' would have let all five rows through.
  EXPECT_EQ(codes(*rs), (Codes{u"A002"}));
  Ref<Dispatch> upd = obj(call(*cn_, u"CreateQuery", {Variant(u""), Variant(u"update items set qty = qty + 1 where code like ?")}));
  obj(get(*upd, u"rdoParameters", {Variant(int16_t{0})}))->put(u"Value", Variant(u"A%"));
  call(*upd, u"Execute");
  // A001, A002 and A003 match. The NULL qty of A003 stays NULL after adding 1, but its row still
  // counts as affected.
  EXPECT_EQ(get(*upd, u"RowsAffected").toI4(), 3);
}

TEST_P(DataTest, ExecuteReturnsAResultSetOnlyForRows) {
  makeItems();
  Variant none = call(*cn_, u"Execute", {Variant(u"update items set qty = 0 where code = 'B002'")});
  // An update gives no rows, so the result holds no object at all.
  EXPECT_EQ(none.objectIf(), nullptr);
  EXPECT_EQ(get(*cn_, u"RowsAffected").toI4(), 1);
  Ref<Dispatch> rs = obj(call(*cn_, u"Execute", {Variant(u"select code, qty from items where code = 'B002'")}));
  EXPECT_FALSE(get(*rs, u"EOF").toBool());
  EXPECT_TRUE(col(*rs, Variant(u"qty")).sameAs(Variant(int32_t{0})));
  call(*rs, u"Close");
}

TEST_P(DataTest, TransactionsCommitAndRollBack) {
  makeItems();
  // A second connection sees committed data, so its counts show what really reached the database.
  Ref<Dispatch> other = open();
  auto countOn = [](Dispatch& cn) {
    Ref<Dispatch> rs = obj(call(cn, u"OpenResultset", {Variant(u"select count(*) from items")}));
    int32_t n = col(*rs, Variant(int16_t{0})).toI4();
    // The result is closed before returning, so that an open read does not stand in the way of the
    // next delete where readers block writers.
    call(*rs, u"Close");
    return n;
  };
  call(*cn_, u"BeginTrans");
  exec(u"delete from items where code like 'A%'");
  call(*cn_, u"RollbackTrans");
  EXPECT_EQ(countOn(*other), 5);
  call(*cn_, u"BeginTrans");
  exec(u"delete from items where code = 'B002'");
  call(*cn_, u"CommitTrans");
  // One of the five rows was deleted and committed.
  EXPECT_EQ(countOn(*other), 4);
  call(*other, u"Close");
}

TEST_P(DataTest, RequerySeesChangesAndCloseEndsTheResult) {
  makeItems();
  Ref<Dispatch> rs = query(u"select code from items order by code");
  EXPECT_EQ(get(*rs, u"RowCount").toI4(), 5);
  exec(u"delete from items where code = 'A001'");
  call(*rs, u"Requery");
  // Requery must drop the count of 5 read earlier as well as the rows.
  EXPECT_EQ(get(*rs, u"RowCount").toI4(), 4);
  EXPECT_EQ(col(*rs, Variant(u"code")).toStr(), u"A002");
  // The column is fetched while the result is open, to show that Close also ends objects already
  // handed out.
  Ref<Dispatch> column = obj(get(*obj(get(*rs, u"rdoColumns")), u"Item", {Variant(int16_t{0})}));
  call(*rs, u"Close");
  EXPECT_EQ(errorOf([&] { get(*rs, u"EOF"); }), 40060);
  EXPECT_EQ(errorOf([&] { get(*column, u"Value"); }), 40060);
}

TEST_P(DataTest, ClosingTheConnectionClosesItsResultsAndUndoesItsTransaction) {
  makeItems();
  Ref<Dispatch> cn = open();
  Ref<Dispatch> rs = obj(call(*cn, u"OpenResultset", {Variant(u"select code from items")}));
  call(*cn, u"BeginTrans");
  call(*cn, u"Execute", {Variant(u"delete from items")});
  // The delete is uncommitted at this point, so closing must roll it back.
  call(*cn, u"Close");
  EXPECT_EQ(errorOf([&] { call(*rs, u"MoveNext"); }), 40060);
  EXPECT_FALSE(get(*cn, u"StillConnected").toBool());
  // The count query itself returns one row; the next line reads the number in it.
  EXPECT_EQ(get(*query(u"select count(*) from items"), u"RowCount").toI4(), 1);
  EXPECT_EQ(col(*query(u"select count(*) from items"), Variant(int16_t{0})).toI4(), 5);
}

TEST_P(DataTest, FailuresCarryTheDriverTextAndNeverThePassword) {
  std::u16string text = errorText([&] { query(u"select nosuchcolumn from nosuchtable"); });
  EXPECT_EQ(errorOf([&] { query(u"select nosuchcolumn from nosuchtable"); }), 40002);
  EXPECT_GT(text.size(), 7u);
  const std::u16string secret = u"Zq7secretPw";
  std::u16string bad = GetParam().failingConnect(dir_, secret);
  Ref<Dispatch> env = obj(get(*engine(), u"rdoEnvironments", {Variant(int16_t{0})}));
  std::u16string failed;
  try {
    call(*env, u"OpenConnection", {Variant(u""), Variant(int16_t{1}), Variant(false), Variant(bad)});
  } catch (const AutomationError& e) {
    failed = e.description();
    // Description and context are joined so that the search for the password covers both.
    for (const auto& c : e.context()) failed += c;
    EXPECT_EQ(e.number(), 40002);
  }
  // If no error were raised, the text would be empty and the search below would pass without
  // proving anything.
  EXPECT_FALSE(failed.empty());
  EXPECT_EQ(failed.find(secret), std::u16string::npos) << toUtf8(failed);
}

TEST_P(DataTest, TheConnectTextHidesThePassword) {
  // A server case carries its real password already; a file database is
  // given one it does not need.
  std::u16string connect = connect_, secret;
  const ConnectString given(connect_);
  for (const auto& [k, v] : given.pairs())
    if (namesEqual(k, u"PWD") || namesEqual(k, u"PASSWORD")) secret = v;
  // The password already in the connect string is the one to look for; a made-up one is added when
  // there is none.
  if (secret.empty()) {
    secret = u"Zq7secretPw";
    connect += u";PWD=" + secret;
  }
  // The PostgreSQL driver also takes a password among its libpq options.
  connect += u";pqopt={password=" + secret + u"}";
  Ref<Dispatch> cn = openConnection(connect);
  std::u16string shown = get(*cn, u"Connect").toStr();
  EXPECT_EQ(shown.find(secret), std::u16string::npos) << toUtf8(shown);
  // The option's name stays readable and just its value is masked.
  EXPECT_NE(shown.find(u"pqopt={password=****}"), std::u16string::npos) << toUtf8(shown);
  call(*cn, u"Close");
}

TEST_P(DataTest, QueryTimeoutEndsALongStatementWithHYT00) {
  // The timeout is set on a separate connection, so the fixture's own keeps its setting.
  Ref<Dispatch> cn = openConnection(connect_);
  cn->put(u"QueryTimeout", Variant(int32_t{1}));
  EXPECT_EQ(get(*cn, u"QueryTimeout").toI4(), 1);
  try {
    // Each backend supplies its own statement that outlasts the limit of 1.
    call(*cn, u"Execute", {Variant(GetParam().quirks.slowStatement)});
    ADD_FAILURE() << "the statement ran to its end";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), 40002);
    EXPECT_EQ(e.sqlState(), "HYT00") << toUtf8(e.description());
  }
  call(*cn, u"Close");
}

// In GoogleTest this also runs the DataTest cases of other sources linked into the same program,
// so a further instantiation there would run them all twice.
INSTANTIATE_TEST_SUITE_P(Backends, DataTest, ::testing::ValuesIn(backendCases()), caseName);

}  // namespace
}  // namespace vorn::rdo::testing
