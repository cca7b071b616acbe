// The common-function operations on the caller's data-access objects:
// ColToStr, ReQueryData and the error log of ErrRollBack, on every backend.
#include "data_fixture.h"
#include "error_log_tables.h"
#include "support/error_of.h"
#include "vornfunc_impl.h"

namespace vorn::rdo::testing {
namespace {

using vorn::testing::errorOf;

// Runs the common operations against real tables: turning a column into text, requerying while
// keeping the row, and rolling back with an error record. The fixture adds the operations object
// to the open connection of its base. errRollBack fills in the long argument list, so that a test
// varies just the message, the statement and the message table; makeLog has to run first to create
// the tables it writes to. The tests then read the tables back through the same connection.
class Operations : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    // A skip in the base SetUp returns from that function alone, so it is checked again here
    // before going on.
    if (IsSkipped()) return;
    funcs_ = make<VornFuncImpl>();
  }
  void makeLog() {
    for (std::u16string_view ddl : kErrorLogTables) exec(ddl);
  }
  void errRollBack(std::u16string msg, std::u16string sql, std::u16string msgTable = u"MSGm") {
    std::u16string log = u"LOGm", seq = u"SEQm", pgm = u"uriage", title = u"売上入力", jg = u"01", tn = u"0007",
                   emsg = u"23000: 重複しています";
    Ref<Dispatch> q, r;
    funcs_->ErrRollBack(cn_, msgTable, log, seq, q, r, pgm, title, jg, tn, msg, emsg, sql);
  }
  Ref<VornFuncImpl> funcs_;
};

TEST_P(Operations, ColToStrGivesTheColumnsText) {
  makeItems();
  Ref<Dispatch> rs = query(u"select code, qty, day from items where code = 'A003'");
  auto text = [&](int i) {
    Variant c(obj(get(*obj(get(*rs, u"rdoColumns")), u"Item", {Variant(int16_t(i))})));
    return funcs_->ColToStr(c);
  };
  EXPECT_EQ(text(0), u"A003");
  EXPECT_EQ(text(1), u"");  // Null
  // Inserted as '2026-12-03', the date comes back with slashes.
  EXPECT_EQ(text(2), u"2026/12/03");
}

TEST_P(Operations, ReQueryDataKeepsTheRowWhenNothingChanged) {
  makeItems();
  Ref<Dispatch> rs = query(u"select code, qty from items order by code");
  call(*rs, u"MoveNext");
  call(*rs, u"MoveNext");
  // True means the row is unchanged; after two moves from A001 the result still stands on A003.
  EXPECT_TRUE(bool(funcs_->ReQueryData(rs)));
  EXPECT_EQ(col(*rs, Variant(u"code")).toStr(), u"A003");
}

TEST_P(Operations, ReQueryDataStartsOverWhenTheRowChanged) {
  makeItems();
  Ref<Dispatch> rs = query(u"select code, qty from items order by code");
  call(*rs, u"MoveNext");
  exec(u"update items set qty = 99 where code = 'A002'");
  // The move above put the result on A002, the row just updated, so the answer is false and the
  // walk is back at A001.
  EXPECT_FALSE(bool(funcs_->ReQueryData(rs)));
  EXPECT_EQ(col(*rs, Variant(u"code")).toStr(), u"A001");
  call(*rs, u"MoveLast");
  exec(u"delete from items where code = 'B002'");
  EXPECT_FALSE(bool(funcs_->ReQueryData(rs)));  // the row is gone
  // AbsolutePosition counts from 1, so a vanished row also leads back to the first one.
  EXPECT_EQ(get(*rs, u"AbsolutePosition").toI4(), 1);
}

TEST_P(Operations, ErrRollBackUndoesTheUpdateAndRecordsIt) {
  makeItems();
  makeLog();
  call(*cn_, u"BeginTrans");
  exec(u"delete from items");
  // The delete is still uncommitted here. ErrRollBack has to undo it and yet leave its own entry
  // in the tables, so the entry must not be part of the transaction that is rolled back.
  errRollBack(u"登録できませんでした。", u"insert into items values ('A001', 'x', 1, 1, null)");
  // Five rows again: the delete is undone.
  EXPECT_EQ(col(*query(u"select count(*) from items"), Variant(int16_t{0})).toI4(), 5);
  Ref<Dispatch> m = query(u"select 番号, 事業所cd, 担当cd, プログラム, タイトル, メッセージ, エラー, SQL文, 日時 from MSGm");
  EXPECT_EQ(col(*m, Variant(u"番号")).toI4(), 1);
  EXPECT_EQ(col(*m, Variant(u"担当cd")).toStr(), u"0007");
  EXPECT_EQ(col(*m, Variant(u"メッセージ")).toStr(), u"登録できませんでした。");
  EXPECT_EQ(col(*m, Variant(u"SQL文")).toStr(), u"insert into items values ('A001', 'x', 1, 1, null)");
  EXPECT_TRUE(col(*m, Variant(u"日時")).isDate());
  Ref<Dispatch> l = query(u"select 番号, 区分, 内容 from LOGm");
  EXPECT_EQ(col(*l, Variant(u"区分")).toStr(), u"エラー");
  // The next entry takes the next number; quotes in the texts are only text.
  errRollBack(u"it's '); drop table items; --", u"x");
  Ref<Dispatch> n = query(u"select 番号, メッセージ from MSGm order by 番号");
  EXPECT_EQ(get(*n, u"RowCount").toI4(), 2);
  call(*n, u"MoveLast");
  EXPECT_EQ(col(*n, Variant(u"番号")).toI4(), 2);
  EXPECT_EQ(col(*n, Variant(u"メッセージ")).toStr(), u"it's '); drop table items; --");
  // SEQm holds the last number given out, under the table's name in lower case, although the
  // caller passed MSGm.
  EXPECT_EQ(col(*query(u"select 番号 from SEQm where 区分 = 'msgm'"), Variant(int16_t{0})).toI4(), 2);
}

TEST_P(Operations, ErrRollBackNumbersOneTableUnderEverySpellingOfItsName) {
  makeLog();
  // An entry numbered under an older key, as the caller spelled the name.
  exec(u"INSERT INTO SEQm (区分, 番号) VALUES ('MSGm', 57)");
  exec(u"INSERT INTO MSGm (番号, 日時) VALUES (57, '2026-12-01 10:00:00')");
  // Numbering goes on from the 57 stored under the older key, so the three spellings get 58, 59
  // and 60. A separate counter for each spelling would hand out the same number twice.
  for (std::u16string name : {u"MSGm", u"msgm", u"MSGM"}) errRollBack(u"m " + name, u"s", name);
  Ref<Dispatch> n = query(u"select 番号, メッセージ from MSGm where 番号 > 57 order by 番号");
  EXPECT_EQ(get(*n, u"RowCount").toI4(), 3);  // no entry lost on a duplicate number
  EXPECT_EQ(col(*n, Variant(u"番号")).toI4(), 58);
  EXPECT_EQ(col(*n, Variant(u"メッセージ")).toStr(), u"m MSGm");
  call(*n, u"MoveLast");
  EXPECT_EQ(col(*n, Variant(u"番号")).toI4(), 60);
  // Each of the three calls also wrote its own row to LOGm.
  EXPECT_EQ(col(*query(u"select count(*) from LOGm"), Variant(int16_t{0})).toI4(), 3);
}

TEST_P(Operations, ErrRollBackRefusesTableNamesThatAreNotNames) {
  makeLog();
  EXPECT_EQ(errorOf([&] { errRollBack(u"m", u"s", u"MSGm; drop table LOGm"); }), 5);
  // The query succeeding shows that LOGm was not dropped, and the 0 that nothing was logged before
  // the name was refused.
  EXPECT_EQ(col(*query(u"select count(*) from LOGm"), Variant(int16_t{0})).toI4(), 0);
}

TEST_P(Operations, AFailingLogLeavesNoHalfEntry) {
  makeLog();
  // With LOGm gone, one of the writes has to fail. Empty MSGm and SEQm afterwards show that the
  // entry and its number are kept or dropped together.
  exec(u"DROP TABLE LOGm");
  EXPECT_EQ(errorOf([&] { errRollBack(u"m", u"s"); }), 40002);
  EXPECT_EQ(col(*query(u"select count(*) from MSGm"), Variant(int16_t{0})).toI4(), 0);
  EXPECT_EQ(col(*query(u"select count(*) from SEQm"), Variant(int16_t{0})).toI4(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, Operations, ::testing::ValuesIn(backendCases()), caseName);

}  // namespace
}  // namespace vorn::rdo::testing
