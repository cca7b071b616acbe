// The record-set connection (VornRdo.Connection) on every backend: Open on
// the connect strings the engine takes, Execute returning a record set for
// a query and Nothing otherwise, transactions, State, Close, and errors
// with their SQLSTATE and no password.
#include "data_fixture.h"
#include "platform/rdo/errors.h"
#include "platform/rdo/record_connection.h"
#include "support/error_of.h"

namespace vorn::rdo::testing {
namespace {

using vorn::testing::errorOf;
using vorn::testing::failureOf;

// Checks the record-set connection object on each backend, from opening it to closing it. The
// fixture keeps the base's connection beside it, which fills the table and gives an outside view
// of what was committed. openRecords creates and opens the object, execute hides the difference
// between a record set and Nothing, and field reads a value through Fields, where col uses the
// default member. The tests cover results, transactions, errors and read-only mode.
class RecordConnectionTest : public DataTest {
 protected:
  Ref<Dispatch> openRecords(bool readOnly = false) {
    Ref<Dispatch> c = createRecordConnection();
    // Mode has to be set before Open, which makes the connection.
    if (readOnly) c->put(u"Mode", Variant(int32_t{1}));
    call(*c, u"Open", {Variant(connect_)});
    return c;
  }
  // The record set of a query; null for Nothing.
  Ref<Dispatch> execute(Dispatch& c, std::u16string_view sql) {
    Variant r = call(c, u"Execute", {Variant(sql)});
    // getIf gives a null pointer when the Variant holds no object, and a pointer to an empty Ref
    // for Nothing; the caller gets an empty Ref in both cases.
    const auto* o = r.getIf<Ref<Dispatch>>();
    return o ? *o : Ref<Dispatch>();
  }
  Variant field(Dispatch& rs, const Variant& key) {
    std::vector<Variant> a{key};
    return obj(get(rs, u"Fields", a))->get(u"Value");
  }
};

TEST_P(RecordConnectionTest, ExecuteGivesARecordSetForAQueryAndNothingOtherwise) {
  makeItems();
  Ref<Dispatch> c = openRecords();
  EXPECT_EQ(get(*c, u"State").toI4(), 1);
  std::vector<Variant> args{Variant(u"UPDATE items SET qty = 0 WHERE code LIKE 'A%'"), Variant(int32_t{-1})};
  // Called directly because the call helper takes its arguments by value, and the count written
  // into args[1] would be lost with the copy.
  Variant none = c->call(u"Execute", args);
  // The Variant must hold an object reference that is null, not merely be empty.
  ASSERT_NE(none.getIf<Ref<Dispatch>>(), nullptr);
  EXPECT_FALSE(*none.getIf<Ref<Dispatch>>());  // Nothing
  // The -1 passed in is replaced by 3, for A001, A002 and A003.
  EXPECT_EQ(args[1].toI4(), 3);  // RecordsAffected, by reference

  Ref<Dispatch> rs = execute(*c, u"SELECT code, name, qty FROM items WHERE code >= 'B' ORDER BY code");
  ASSERT_TRUE(rs);
  EXPECT_FALSE(get(*rs, u"BOF").toBool());
  EXPECT_EQ(obj(get(*rs, u"Fields"))->get(u"Count").toI4(), 3);
  EXPECT_EQ(field(*rs, Variant(u"code")).toStr(), u"B001");
  EXPECT_EQ(field(*rs, Variant(int32_t{1})).toStr(), u"定規");  // by index, from 0
  EXPECT_EQ(col(*rs, Variant(u"QTY")).toI4(), 7);              // rs("name"), any case
  call(*rs, u"MoveNext");
  EXPECT_EQ(col(*rs, Variant(u"code")).toStr(), u"B002");
  call(*rs, u"MoveNext");
  EXPECT_TRUE(get(*rs, u"EOF").toBool());
  call(*rs, u"Close");
  call(*c, u"Close");
  EXPECT_EQ(get(*c, u"State").toI4(), 0);
  // Once closed, the object refuses statements instead of opening again.
  EXPECT_EQ(errorOf([&] { execute(*c, u"SELECT 1"); }), kObjectClosed);
}

TEST_P(RecordConnectionTest, TransactionsCommitAndRollBack) {
  makeItems();
  Ref<Dispatch> c = openRecords();
  EXPECT_EQ(call(*c, u"BeginTrans").toI4(), 1);
  execute(*c, u"DELETE FROM items");
  call(*c, u"RollbackTrans");
  call(*c, u"BeginTrans");
  execute(*c, u"DELETE FROM items WHERE code = 'A001'");
  call(*c, u"CommitTrans");
  Ref<Dispatch> rs = execute(*c, u"SELECT COUNT(*) AS n FROM items");
  // The first delete was rolled back and the second removed one row, so four of five remain.
  EXPECT_EQ(col(*rs, Variant(u"n")).toI4(), 4);
  // Closing with a transaction open rolls it back.
  call(*c, u"BeginTrans");
  execute(*c, u"DELETE FROM items");
  call(*c, u"Close");
  // Read through the fixture's connection, so the four rows are what the database itself holds
  // after the close.
  EXPECT_EQ(codes(*query(u"SELECT code FROM items ORDER BY code")).size(), 4u);
}

TEST_P(RecordConnectionTest, ErrorsCarrySqlStateAndNeverThePassword) {
  Ref<Dispatch> c = openRecords();
  auto e = failureOf([&] { execute(*c, u"SELECT * FROM no_such_table"); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->number(), kDatabaseError);
  EXPECT_FALSE(e->sqlState().empty());
  // The SQLSTATE also appears in the description, for callers that see just the text.
  EXPECT_NE(e->description().find(fromUtf8(e->sqlState())), std::u16string::npos);
  // The failed statement left the connection open, so a second Open is refused.
  EXPECT_EQ(errorOf([&] { call(*c, u"Open", {Variant(connect_)}); }), 3705);  // already open

  const std::u16string secret = u"Sekret-9f2";
  Ref<Dispatch> bad = createRecordConnection();
  // This time the string goes in through the property, which must not give the password back when
  // it is read below.
  bad->put(u"ConnectionString", Variant(GetParam().failingConnect(dir_, secret)));
  auto refused = failureOf([&] { call(*bad, u"Open"); });
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->number(), kDatabaseError);
  EXPECT_EQ(refused->description().find(secret), std::u16string::npos) << toUtf8(refused->description());
  EXPECT_EQ(get(*bad, u"ConnectionString").toStr().find(secret), std::u16string::npos);
  // A refused Open leaves the object closed.
  EXPECT_EQ(get(*bad, u"State").toI4(), 0);
}

TEST_P(RecordConnectionTest, ModeReadOpensAReadOnlyConnection) {
  makeItems();
  Ref<Dispatch> c = openRecords(true);
  EXPECT_EQ(errorOf([&] { execute(*c, u"DELETE FROM items"); }), kDatabaseError);
  // The refused delete does not spoil the connection: it still reads all five rows.
  EXPECT_EQ(codes(*execute(*c, u"SELECT code FROM items ORDER BY code")).size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordConnectionTest, ::testing::ValuesIn(backendCases()), caseName);

}  // namespace
}  // namespace vorn::rdo::testing
