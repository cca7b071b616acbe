// RunEntrySQL on an entry form with fakes of the caller's connection and
// result set: the statement and source chosen, the history checks, the
// rejections, and how the current result set is closed and replaced.
#include <string>
#include <vector>

#include "query_fixture.h"
#include "support/error_of.h"

namespace vorn::query::test {
namespace {

using vorn::testing::errorOf;

constexpr int16_t kUnset = 7;

class EntryRunTest : public RealFuncTest {
 protected:
  void SetUp() override {
    RealFuncTest::SetUp();
    f = forms::test::makeForm({});
    f["TextTnPs"](int16_t{0})["Text"] = Variant(u"0012");
    rs = current.object;
  }

  void conditions(std::u16string combo, std::u16string where, std::u16string order) {
    f["ComboSQL"]["Text"] = Variant(combo);
    f["TextSQL"](int16_t{0})["Text"] = Variant(where);
    f["TextSQL"](int16_t{1})["Text"] = Variant(order);
  }
  Variant run() {
    Variant fm = var(f);
    Ref<Dispatch> c = cn.object;
    return sub->RunEntrySQL(fm, fd, mv, mb, c, rs, smax, qb, qm);
  }
  std::u16string message() { return f["LabelMsg"]["Caption"].str(); }

  HostObject f;
  FakeConnection cn;
  FakeResultset current;
  Ref<Dispatch> rs;
  std::u16string fd = u"コード, 名称", mv = u"m_商品", mb = u"h_商品";
  int16_t smax = 1, qb = kUnset, qm = kUnset;
};

TEST_F(EntryRunTest, TheStatementAndItsSource) {
  struct Case {
    std::u16string combo, where, order;
    std::u16string statement;
    int16_t qb;
  };
  const std::vector<Case> cases{
      {u"", u"", u"", u"select コード, 名称 from m_商品", 1},
      {u"大口", u"  単価 > 100 ", u" コード ", u"select コード, 名称 from m_商品 where 単価 > 100 order by コード", 1},
      {u"", u"担当 = @TNCD", u"", u"select コード, 名称 from m_商品 where 担当 = '0012'", 1},
      // Either mark test opens the history, whichever entry was chosen.
      {u"修正前データ呼び出し", u"区分 = '削除' and コード = 'A'", u"",
       u"select コード, 名称 from h_商品 where 区分 = '削除' and コード = 'A'", 2},
      {u"削除データ呼び出し", u"区分　＝　'修正'", u"日付", u"select コード, 名称 from h_商品 where 区分　＝　'修正' order by 日付", 2},
      // Only the exact entries choose the history.
      {u"削除データ", u"", u"", u"select コード, 名称 from m_商品", 1},
  };
  for (const auto& c : cases) {
    FakeResultset old;
    rs = old.object;
    cn.opened.clear();
    qb = qm = kUnset;
    conditions(c.combo, c.where, c.order);
    Variant result = run();
    const std::string what = toUtf8(c.statement);
    EXPECT_TRUE(result.isBool() && result.toBool()) << what;
    ASSERT_EQ(cn.opened.size(), 1u) << what;
    const auto& args = cn.opened[0];
    ASSERT_EQ(args.size(), 3u) << "statement, keyset, read-only; no options";
    EXPECT_EQ(args[0].toStr(), c.statement);
    EXPECT_EQ(args[1].toI4(), 1);
    EXPECT_EQ(args[2].toI4(), 1);
    EXPECT_EQ(rs.get(), cn.lastSet.get()) << "the new result set replaces the caller's";
    EXPECT_EQ(old.closes, 1);
    EXPECT_EQ(qb, c.qb) << what;
    EXPECT_EQ(qm, 1);
    EXPECT_EQ(message(), u"条件検索中...");
  }
}

TEST_F(EntryRunTest, BoxesAreStoredBackTrimmedAndConverted) {
  conditions(u"", u"  担当 = @TNCD ", u" コード ");
  run();
  EXPECT_EQ(f["TextSQL"](int16_t{0})["Text"].str(), u"担当 = '0012'");
  EXPECT_EQ(f["TextSQL"](int16_t{1})["Text"].str(), u"コード");
}

TEST_F(EntryRunTest, HistoryWithoutAMarkTestIsRefused) {
  for (std::u16string where : {u"コード = 'A'", u"区分 = '取消'", u"区分 like '削除'"}) {
    conditions(u"削除データ呼び出し", where, u"");
    Variant result = run();
    EXPECT_FALSE(result.toBool()) << toUtf8(where);
    EXPECT_EQ(message(), u"▼ 検索条件に『区分 = '削除' か '修正'』を指定して下さい。");
    EXPECT_EQ(qb, kUnset);
    EXPECT_EQ(qm, kUnset);
    EXPECT_EQ(current.closes, 0) << "the current result set stays open";
    EXPECT_EQ(rs.get(), current.object.get());
    EXPECT_TRUE(cn.opened.empty());
  }
}

TEST_F(EntryRunTest, TableAndPlaceholderChecksRefuseWithoutMovingTheFocus) {
  struct Case {
    std::u16string where, order, extra;  // extra: TextSQL(2), checked with smax 2
    std::u16string msg;
  };
  const std::vector<Case> cases{
      {u"コード in (select コード From m_売上)", u"", u"", u"▼ 検索条件の指定にテーブル指定は出来ません。"},
      {u"", u"afromb", u"", u"▼ 検索条件の指定にテーブル指定は出来ません。"},
      {u"", u"", u"from", u"▼ 検索条件の指定にテーブル指定は出来ません。"},
      {u"コード = '?'", u"", u"", u"▼ 検索条件の指定に '?' のままのものがあります。"},
  };
  f = forms::test::makeForm({.textSql = 3});
  f["TextTnPs"](int16_t{0})["Text"] = Variant(u"0012");
  smax = 2;
  for (const auto& c : cases) {
    qb = qm = kUnset;
    conditions(u"", c.where, c.order);
    f["TextSQL"](int16_t{2})["Text"] = Variant(c.extra);
    f["TextSQL"](int16_t{0})["Enabled"] = Variant(false);
    Variant result = run();
    EXPECT_FALSE(result.toBool());
    EXPECT_EQ(message(), c.msg) << toUtf8(c.where + c.order + c.extra);
    EXPECT_EQ(qb, 1) << "the live table was chosen before the checks";
    EXPECT_EQ(qm, kUnset);
    EXPECT_FALSE(f["TextSQL"](int16_t{0})["Enabled"].toBool());
    EXPECT_EQ(current.closes, 0);
    EXPECT_TRUE(cn.opened.empty());
  }
}

TEST_F(EntryRunTest, TheConnectionRefusesTheStatement) {
  cn.refuse = true;
  conditions(u"", u"単価 >", u"");
  Variant result = run();
  EXPECT_FALSE(result.toBool());
  EXPECT_EQ(message(), u"▼ 検索条件の指定に誤りがあります。");
  EXPECT_EQ(f["LabelMsg"]["ForeColor"].i32(), 255);
  EXPECT_EQ(qm, 1) << "the statement had passed every check";
  EXPECT_EQ(current.closes, 1);
  EXPECT_EQ(rs.get(), current.object.get()) << "rs still refers to the closed result set";
}

TEST_F(EntryRunTest, AResultSetThatCannotBeClosedFailsTheCall) {
  rs = Ref<Dispatch>();
  conditions(u"", u"", u"");
  EXPECT_EQ(errorOf([&] { run(); }), 91);
  EXPECT_EQ(qm, 1);
  EXPECT_TRUE(cn.opened.empty());
}

TEST_F(EntryRunTest, AFormWithoutComboSQLFailsTheCall) {
  f = forms::test::makeForm({.omit = {"ComboSQL"}});
  EXPECT_NE(errorOf([&] { run(); }), 0);
  EXPECT_EQ(qb, kUnset);
  EXPECT_TRUE(cn.opened.empty());
}

}  // namespace
}  // namespace vorn::query::test
