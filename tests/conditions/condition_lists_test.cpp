// The condition lists: SetQueryList loading a private INI file (also broken
// and out-of-order ones), InitSQLDialog, SetSQL and MoveFocusSQL; bad private
// INI files under the dialog's commands; a saved condition run by
// RunQuerySQL as if typed.
#include <sys/stat.h>

#include "conditions_fixture.h"
#include "support/error_of.h"
#include "vorn/host/model.h"
#include "vorn/host/recordset.h"

namespace vorn::conditions::test {
namespace {

using vorn::testing::errorOf;

class ConditionListsTest : public ConditionsTest {
 protected:
  // SetQueryList into the owner's list with the fixture's arrays.
  bool load(int16_t qct, int16_t capacity = 18, int16_t mode = 3) {
    Variant ctl(owner["ComboSQL"].object().ref());
    return static_cast<bool>(sub->SetQueryList(mode, ctl, qf, qw, qg, qo, qct, prv, pgm, capacity));
  }
  void writeConditions(int n) {
    std::vector<std::u16string> lines{u"[uriage.exe]"};
    for (int i = 0; i < n; ++i) {
      std::u16string d = fromUtf8(std::to_string(i));
      lines.push_back(*savedKey(kNameKey, i) + u"=条件" + d);
      lines.push_back(*savedKey(kWhereKey, i) + u"=no = " + d);
    }
    writeIni(dir_ / "0007.ini", lines);
  }
};

TEST_F(ConditionListsTest, LoadKeepsTheProgramsOwnAppendsTheSavedAndSelectsTheFirst) {
  writeIni(dir_ / "0007.ini", {u"[uriage.exe]", u"qt00=大口", u"qw00=金額 > 1000", u"qo00=金額 desc", u"qf00=*",
                               u"qg00=", u"qt01=今月分", u"qw01=日付 >= '2026.12.01'"});
  owner["ComboSQL"]["AddItem"].call({Variant(u"前回の保存")});  // a stale saved entry goes
  owner["ComboSQL"]["ListIndex"] = Variant(int16_t{3});
  EXPECT_TRUE(load(2));
  EXPECT_EQ(listOf(owner), (std::vector<std::u16string>{u"今月", u"大口", u"全件", u"大口", u"今月分"}));
  EXPECT_EQ(owner["ComboSQL"]["ListIndex"].i32(), 0);
  EXPECT_EQ(qw.str(3), u"金額 > 1000");
  EXPECT_EQ(qo.str(3), u"金額 desc");
  EXPECT_EQ(qf.str(3), u"*");
  EXPECT_EQ(qw.str(4), u"日付 >= '2026.12.01'");
  EXPECT_EQ(qf.str(4), u"");

  // Two-part layout: qf and qg are not touched.
  qf.set(3, Variant(u"keep"));
  EXPECT_TRUE(load(2, 18, 1));
  EXPECT_EQ(qf.str(3), u"keep");
  EXPECT_EQ(qw.str(3), u"金額 > 1000");
}

TEST_F(ConditionListsTest, AGapEndsTheListAndTheCapacityLimitsIt) {
  writeIni(dir_ / "0007.ini", {u"[uriage.exe]", u"qt00=a", u"qt01=b", u"qt03=d", u"qw03=never read"});
  EXPECT_TRUE(load(2));
  EXPECT_EQ(listOf(owner).size(), 5u);
  EXPECT_EQ(qw.str(5), u"");
  writeConditions(12);
  EXPECT_TRUE(load(2));
  EXPECT_EQ(listOf(owner).size(), 13u);  // qmax 18: ten at most
  EXPECT_EQ(listOf(owner).back(), u"条件9");
}

TEST_F(ConditionListsTest, WithoutOwnConditionsTheListIsNotClearedAndNothingGivesFalse) {
  owner["ComboSQL"]["ListIndex"] = Variant(int16_t{2});
  EXPECT_FALSE(load(-1));  // no file: no saved conditions, no own ones counted
  EXPECT_EQ(owner["ComboSQL"]["ListIndex"].i32(), 2);
  EXPECT_EQ(listOf(owner).size(), 3u);
  writeConditions(2);
  EXPECT_TRUE(load(-1));
  EXPECT_EQ(listOf(owner), (std::vector<std::u16string>{u"今月", u"大口", u"全件", u"条件0", u"条件1"}));
  EXPECT_EQ(qw.str(0), u"no = 0");  // stored from index qct + 1 = 0 on
}

TEST_F(ConditionListsTest, AnUnreadableFileLoadsNothingAndGivesTheResultByCount) {
  std::filesystem::create_directories(dir_ / "0007.ini");  // a folder where the file should be
  owner["ComboSQL"]["AddItem"].call({Variant(u"前回の保存")});
  EXPECT_TRUE(load(2));
  EXPECT_EQ(listOf(owner).size(), 3u);
  EXPECT_FALSE(load(-1));
  Variant ctl(u"no list");
  int16_t mode = 3, qct = 2, capacity = 18;
  EXPECT_TRUE(static_cast<bool>(sub->SetQueryList(mode, ctl, qf, qw, qg, qo, qct, prv, pgm, capacity)));
}

TEST_F(ConditionListsTest, BrokenLinesAndKeysOutOfSequenceLoadAndSurviveASave) {
  // Keys in any order, comments, lines of no form, bytes the code page does
  // not know, a duplicate key (the first counts) and another program's keys.
  std::string bytes = text::toCodePage(u"; 手で直したファイル\r\n[uriage.exe]\r\nqw01=x = 2\r\nこの行は壊れています\r\n"
                                       u"qt01=二番\r\n[other.exe]\r\nqt00=よそ\r\n[uriage.exe]\r\nqt02=重複節\r\n");
  bytes.insert(0, "\x80\xfe garbage\r\n");
  bytes += text::toCodePage(u"[URIAGE.EXE]\r\n");
  {
    std::ofstream(dir_ / "0007.ini", std::ios::binary) << bytes;
  }
  std::string head = text::toCodePage(u"[uriage.exe]\r\nqt00=一番\r\nqw00=x = 1\r\nqt00=後の重複\r\n");
  std::ofstream(dir_ / "0007.ini", std::ios::binary | std::ios::app) << head;
  // The first [uriage.exe] counts: it has qt01 but no qt00, so nothing loads.
  EXPECT_TRUE(load(2));
  EXPECT_EQ(listOf(owner).size(), 3u);

  writeIni(dir_ / "0007.ini", {u"; 手で直したファイル", u"[uriage.exe]", u"qw01=x = 2", u"この行は壊れています",
                               u"qt01=二番", u"qt00=一番", u"qw00=x = 1", u"qt00=後の重複", u"[other.exe]", u"qt00=よそ"});
  EXPECT_TRUE(load(2));
  EXPECT_EQ(listOf(owner), (std::vector<std::u16string>{u"今月", u"大口", u"全件", u"一番", u"二番"}));
  Variant fm = var(dialog), fo = var(owner);
  sub->InitSQLDialog(fm, fo, qmax);
  saveAs(u"三番", {u"", u"x = 3", u"", u""});
  select(0);
  remove();
  EXPECT_TRUE(prompts().empty());
  std::string after = fileBytes();
  EXPECT_NE(after.find(text::toCodePage(u"この行は壊れています\r\n")), std::string::npos);
  EXPECT_NE(after.find(text::toCodePage(u"; 手で直したファイル\r\n")), std::string::npos);
  EXPECT_EQ(stored(kNameKey, 0), u"二番");
  EXPECT_EQ(stored(kWhereKey, 0), u"x = 2");
  EXPECT_EQ(stored(kNameKey, 1), u"三番");
  EXPECT_EQ(stored(kNameKey, 2), u"");
  int16_t flag = 0;
  std::u16string other = u"other.exe", key = u"qt00";
  EXPECT_EQ(VornSubCls::funcs().ReadIni(prv, other, key, flag), u"よそ");
}

TEST_F(ConditionListsTest, AMissingOrReadOnlyFileGivesTheSaveFailureAndKeepsEarlierConditions) {
  // No folder for the file: every part that is not stored is reported.
  prv = pathOf(dir_ / "nofolder" / "0007.ini");
  saveAs(u"大口", {u"", u"金額 > 1000", u"", u""});
  EXPECT_EQ(prompts(), std::vector<std::u16string>(5, u"検索条件の保存が出来ませんでした。"));
  EXPECT_EQ(boxes()[0].buttons, 48);
  EXPECT_EQ(boxes()[0].title, title);
  EXPECT_EQ(host::runtime().beepCount(), 5);
  EXPECT_EQ(listOf(dialog), std::vector<std::u16string>{u"大口"});  // the lists differ from the file until a load
  EXPECT_TRUE(dialogOpen());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "nofolder"));

  // A read-only file keeps its conditions through save, rename and delete.
  prv = pathOf(dir_ / "0007.ini");
  writeConditions(3);
  ::chmod((dir_ / "0007.ini").c_str(), 0444);
  std::string before = fileBytes();
  dialog["ComboSQL"]["Clear"].call();
  load(2);
  Variant fm = var(dialog), fo = var(owner);
  sub->InitSQLDialog(fm, fo, qmax);
  const size_t shown = boxes().size();
  saveAs(u"四番", {u"", u"x = 4", u"", u""});
  select(0);
  newName(u"改名");
  rename();
  select(0);
  remove();  // three entries move (5 parts each), then the last cannot go
  EXPECT_EQ(boxes().size(), shown + 5 + 1 + 15 + 1);
  for (size_t i = shown; i < boxes().size(); ++i) EXPECT_EQ(boxes()[i].prompt, u"検索条件の保存が出来ませんでした。");
  EXPECT_EQ(fileBytes(), before);
  EXPECT_TRUE(dialogOpen());
  EXPECT_EQ(listOf(reload().form).size(), 6u);
}

TEST_F(ConditionListsTest, OneHundredSavedConditionsAreTheMostTwoDigitsHold) {
  writeConditions(100);
  EXPECT_TRUE(load(2, 250));  // capacity 126 asked: number 100 would read key 00 again
  EXPECT_EQ(listOf(owner).size(), 103u);
  EXPECT_EQ(listOf(owner).back(), u"条件99");
  Variant fm = var(dialog), fo = var(owner);
  sub->InitSQLDialog(fm, fo, qmax);
  std::string before = fileBytes();
  saveAs(u"百一番目", {u"", u"x = 100", u"", u""}, 250);
  EXPECT_EQ(prompts(), std::vector<std::u16string>{u"既存登録名を削除しないとこれ以上追加登録出来ません。"});
  EXPECT_EQ(fileBytes(), before);
  EXPECT_EQ(stored(kNameKey, 0), u"条件0");

  select(0);  // deleting the first moves 99 conditions down
  remove();
  EXPECT_EQ(prompts().size(), 1u);
  Loaded l = reload(250);
  ASSERT_EQ(listOf(l.form).size(), 102u);
  EXPECT_EQ(listOf(l.form)[3], u"条件1");
  EXPECT_EQ(listOf(l.form).back(), u"条件99");
  EXPECT_EQ(l.qw.str(101), u"no = 99");
}

TEST_F(ConditionListsTest, InitSQLDialogListsTheSavedNamesOnly) {
  for (const char* n : {"a", "b"}) owner["ComboSQL"]["AddItem"].call({Variant(fromUtf8(n))});
  Variant fm = var(dialog), fo = var(owner);
  sub->InitSQLDialog(fm, fo, qmax);
  EXPECT_EQ(listOf(dialog), (std::vector<std::u16string>{u"a", u"b"}));
  int16_t none = -1;
  sub->InitSQLDialog(fm, fo, none);  // not cleared first
  EXPECT_EQ(listOf(dialog).size(), 7u);
  Variant nothing(u"");
  EXPECT_EQ(errorOf([&] { sub->InitSQLDialog(fm, nothing, qmax); }), 0);
}

TEST_F(ConditionListsTest, SetSQLAppliesTheSavedEntryOrElseTheProgramsOwn) {
  for (int i = 0; i < 5; ++i) {
    std::u16string d = fromUtf8(std::to_string(i));
    qf.set(i, Variant(u"f" + d));
    qw.set(i, Variant(u"w" + d));
    qg.set(i, Variant(u"g" + d));
    qo.set(i, Variant(u"o" + d));
  }
  Variant fm = var(owner);
  int16_t no = 1;
  sub->SetSQL(fm, no, qmax, qf, qw, qg, qo);  // no saved entry yet: the program's entry 0
  EXPECT_EQ(boxesOf(owner, 4), (std::vector<std::u16string>{u"f0", u"w0", u"g0", u"o0"}));
  EXPECT_EQ(owner["ComboSQL"]["ListIndex"].i32(), 0);
  owner["ComboSQL"]["AddItem"].call({Variant(u"保存1")});
  sub->SetSQL(fm, no, qmax, qf, qw, qg, qo);
  EXPECT_EQ(boxesOf(owner, 4), (std::vector<std::u16string>{u"f3", u"w3", u"g3", u"o3"}));
  EXPECT_EQ(owner["ComboSQL"]["ListIndex"].i32(), 3);
  // An entry form has two boxes: the others are skipped.
  HostObject entry = openOwner(2);
  Variant fe = var(entry);
  EXPECT_EQ(errorOf([&] { sub->SetSQL(fe, no, qmax, qf, qw, qg, qo); }), 0);
  EXPECT_EQ(boxesOf(entry, 2), (std::vector<std::u16string>{u"f0", u"w0"}));
}

TEST_F(ConditionListsTest, MoveFocusSQLStepsThroughTheBoxesOnEnterOnly) {
  Variant fm = var(owner);
  owner["TextSQL"](int16_t{1})["SetFocus"].call();
  int16_t cd = 9, ix = 1, last = 3;
  sub->MoveFocusSQL(fm, cd, ix, last);
  EXPECT_EQ(cd, 9);
  EXPECT_EQ(focusedName(owner), u"TextSQL(1)");
  cd = 13;
  sub->MoveFocusSQL(fm, cd, ix, last);
  EXPECT_EQ(cd, 0);
  EXPECT_EQ(focusedName(owner), u"TextSQL(2)");
  cd = 13;
  ix = 3;
  sub->MoveFocusSQL(fm, cd, ix, last);
  EXPECT_EQ(focusedName(owner), u"CmdSQL");
  // A box that refuses the focus fails the call, the key already dropped.
  owner["TextSQL"](int16_t{1})["Enabled"] = Variant(false);
  cd = 13;
  ix = 0;
  EXPECT_EQ(errorOf([&] { sub->MoveFocusSQL(fm, cd, ix, last); }), 5);
  EXPECT_EQ(cd, 0);
}

TEST_F(ConditionListsTest, AnAppliedConditionRunsThroughRunQuerySQLAsIfTyped) {
  std::vector<std::u16string> statements;
  saveAs(u"自分の分", {u"", u"担当 = @TNCD and 区分 = 'a=b'", u"", u"伝票番号"});
  saveAs(u"表指定", {u"", u"x in (select y from 他表)", u"", u""});

  Loaded l = reload();
  l.form["TextTnPs"](int16_t{0})["Text"] = Variant(u"0007");
  host::setRecordsetProvider(*l.form["DataCtl"].object().get(), [&](const host::RecordsetRequest& r) {
    statements.emplace_back(r.source);
    host::RecordTable t;
    t.fields = {{u"伝票番号", host::fieldtype::kVarWChar, 8}};
    t.rows = {{Variant(u"00000101")}, {Variant(u"00000102")}};
    return host::makeRecordset(std::move(t));
  });
  Variant fm = var(l.form), hwd;
  std::u16string fd = u"*", mv = u"売上", none;
  int16_t smax = 3;
  auto run = [&](int16_t no) {
    sub->SetSQL(fm, no, qmax, l.qf, l.qw, l.qg, l.qo);
    sub->RunQuerySQL(fm, fd, mv, smax, hwd, none, none, none, none, pgm);
  };
  run(1);
  ASSERT_EQ(statements.size(), 1u);
  EXPECT_EQ(statements[0], u"select * from 売上 where 担当 = '0007' and 区分 = 'a=b' order by 伝票番号");
  EXPECT_EQ(l.form["LabelMsg"]["Caption"].str(), u"2 件のデータがあります。");
  run(2);  // the table check guards a saved condition as it guards a typed one
  EXPECT_EQ(statements.size(), 1u);
  EXPECT_EQ(l.form["LabelMsg"]["Caption"].str(), u"▼ 検索条件の指定にテーブル指定は出来ません。");
}

}  // namespace
}  // namespace vorn::conditions::test
