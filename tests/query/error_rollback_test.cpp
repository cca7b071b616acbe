// ErrRollBack and ReQueryData with the scripted common functions: what is
// rolled back and recorded, the message line, the message box, and the
// answer of a re-read.
#include <string>
#include <vector>

#include "query_fixture.h"
#include "support/error_of.h"

namespace vorn::query::test {
namespace {

using vorn::testing::errorOf;

constexpr int32_t kRed = 255;

class ErrRollBackTest : public ScriptedFuncTest {};

// The caller's arguments of one ErrRollBack call.
struct Call {
  Ref<Bag> connection = make<Bag>(u"rdoConnection");
  Ref<Bag> query = make<Bag>(u"rdoQuery");
  Ref<Bag> resultset = make<Bag>(u"rdoResultset");
  std::u16string MSGm = u"t_メッセージ", LOGm = u"t_ログ", SEQm = u"t_連番", pgmnm = u"ENT020", title = u"受注入力",
                 jgcd = u"01", tncd = u"0012", msg = u"登録できませんでした。", emsg = u"一意制約違反",
                 sql = u"insert into t_受注 (コード, 数量) values ('A-100', 12345678901234)";

  Call() {
    connection->method(u"RollbackTrans", [](std::span<Variant>) {
      scriptedFunc().calls.push_back(u"RollbackTrans");
      return Variant();
    });
    // A statement of 80 characters; the box shows its first 50.
    while (sql.size() < 80) sql += u'#';
  }
  void run(VornSubCls& sub, Variant ctl) {
    Ref<Dispatch> cn = connection, q = query, r = resultset;
    sub.ErrRollBack(cn, MSGm, LOGm, SEQm, q, r, pgmnm, title, jgcd, tncd, msg, emsg, sql, ctl);
  }
};

TEST_F(ErrRollBackTest, RollsBackRecordsMarksTheLineAndShowsTheBox) {
  onScriptedThread([](VornSubCls& sub) {
    HostObject f = forms::test::makeForm({});
    Call call;
    ASSERT_EQ(call.sql.size(), 80u);
    call.run(sub, labelOf(f));

    EXPECT_EQ(scriptedFunc().calls,
              (std::vector<std::u16string>{u"RollbackTrans",
                                           u"ErrRollBack(t_メッセージ|t_ログ|t_連番|ENT020|受注入力|01|0012|"
                                           u"登録できませんでした。|一意制約違反|" +
                                               call.sql + u")"}));
    EXPECT_EQ(scriptedFunc().connection.get(), call.connection.get());
    EXPECT_EQ(scriptedFunc().query.get(), call.query.get());
    EXPECT_EQ(scriptedFunc().resultset.get(), call.resultset.get());
    EXPECT_EQ(host::runtime().beepCount(), 1);
    EXPECT_EQ(f["LabelMsg"]["Caption"].str(), u"▼ 登録できませんでした。");
    EXPECT_EQ(f["LabelMsg"]["ForeColor"].i32(), kRed);

    const auto& boxes = host::runtime().messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, u"登録できませんでした。\n一意制約違反\n" + call.sql.substr(0, 50));
    EXPECT_EQ(boxes[0].buttons, 48) << "exclamation icon, OK button";
    EXPECT_EQ(boxes[0].title, u"受注入力");
  });
}

TEST_F(ErrRollBackTest, AnEmptyCtlGetsNoLabelAndNoBox) {
  onScriptedThread([](VornSubCls& sub) {
    for (Variant ctl : {Variant(u""), Variant()}) {
      scriptedFunc().calls.clear();
      Call call;
      call.run(sub, ctl);
      EXPECT_EQ(call.connection->reads(u"RollbackTrans"), 1);
      ASSERT_EQ(scriptedFunc().calls.size(), 2u);
      EXPECT_TRUE(scriptedFunc().calls[1].starts_with(u"ErrRollBack("));
    }
    EXPECT_EQ(host::runtime().beepCount(), 2);
    EXPECT_TRUE(host::runtime().messageBoxes().empty());
  });
}

TEST_F(ErrRollBackTest, EveryFailingStepIsSkipped) {
  onScriptedThread([](VornSubCls& sub) {
    // No connection, a log that fails, a label-less ctl whose value cannot
    // be compared: nothing fails the call, and the box is still shown.
    scriptedFunc().errRollBackError = 3146;
    Ref<Dispatch> cn, q, r;
    Call call;
    Variant ctl(Ref<Dispatch>(make<Bag>(u"Frame")));
    EXPECT_EQ(errorOf([&] {
                sub.ErrRollBack(cn, call.MSGm, call.LOGm, call.SEQm, q, r, call.pgmnm, call.title, call.jgcd,
                                call.tncd, call.msg, call.emsg, call.sql, ctl);
              }),
              0);
    EXPECT_EQ(scriptedFunc().calls.size(), 1u) << "the log was still asked";
    EXPECT_EQ(host::runtime().beepCount(), 1);
    EXPECT_EQ(host::runtime().messageBoxes().size(), 1u);
  });
}

class ReQueryDataTest : public ScriptedFuncTest {};

TEST_F(ReQueryDataTest, AnswersAndTheMessageWhenTheDataChanged) {
  onScriptedThread([](VornSubCls& sub) {
    HostObject f = forms::test::makeForm({});
    f["LabelMsg"]["Caption"] = Variant(u"前の表示");
    Ref<Dispatch> rs(make<Bag>(u"rdoResultset"));
    Variant label = labelOf(f);

    scriptedFunc().reQueryAnswer = true;
    EXPECT_TRUE(static_cast<bool>(sub.ReQueryData(rs, label)));
    EXPECT_EQ(f["LabelMsg"]["Caption"].str(), u"前の表示");
    EXPECT_EQ(host::runtime().beepCount(), 0);

    scriptedFunc().reQueryAnswer = false;
    EXPECT_FALSE(static_cast<bool>(sub.ReQueryData(rs, label)));
    EXPECT_EQ(f["LabelMsg"]["Caption"].str(), u"▼ 他のユーザが修正したため、先頭から検索し直します。");
    EXPECT_EQ(f["LabelMsg"]["ForeColor"].i32(), kRed);
    EXPECT_EQ(host::runtime().beepCount(), 1);

    // A re-read that fails is no re-read.
    scriptedFunc().reQueryAnswer.reset();
    f["LabelMsg"]["Caption"] = Variant(u"");
    EXPECT_FALSE(static_cast<bool>(sub.ReQueryData(rs, label)));
    EXPECT_EQ(f["LabelMsg"]["Caption"].str(), u"▼ 他のユーザが修正したため、先頭から検索し直します。");
    EXPECT_EQ(scriptedFunc().calls.size(), 3u);
  });
}

}  // namespace
}  // namespace vorn::query::test
