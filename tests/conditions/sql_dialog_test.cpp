// The SQL dialog's commands: save under a new name or over a selected one,
// rename, delete; their messages, the dialog's state and focus, what the
// private INI file holds afterwards and what a reload shows.
#include <sys/stat.h>

#include <functional>

#include "conditions_fixture.h"
#include "support/error_of.h"

namespace vorn::conditions::test {
namespace {

using vorn::testing::errorOf;

// What an operator types: quotes of both kinds, "=", ";", full-width text
// and blanks, a line break inside the where condition.
const std::vector<std::u16string> kTyped{u"伝票番号, \"得意先名\", 金額", u"得意先名 = '山田商店' and 区分 <> '削除'\r\n and 金額 >= 1000;",
                                         u"", u"伝票番号　desc"};

// saveAs types the owner's boxes, clears the selection and calls AddPrvSQL through save. CmdOK
// gets the focus first because the command disables the dialog's controls while it works, and the
// last check wants the focus back where the operator left it.
TEST_F(ConditionsTest, SavingANewNameStoresTheBoxesAsTypedUnderNumber00) {
  dialog["CmdOK"]["SetFocus"].call();
  saveAs(u"  山田商店の大口　", kTyped);
  EXPECT_TRUE(prompts().empty());
  EXPECT_EQ(dialog["TextNew"]["Text"].str(), u"山田商店の大口");  // trimmed back into the box
  EXPECT_EQ(listOf(owner), (std::vector<std::u16string>{u"今月", u"大口", u"全件", u"山田商店の大口"}));
  EXPECT_EQ(listOf(dialog), std::vector<std::u16string>{u"山田商店の大口"});
  EXPECT_EQ(stored(kNameKey, 0), u"山田商店の大口");
  // The boxes stand in the order select, where, grouping, order, and kTyped follows it. The
  // commands take the arrays as qf, qw, qo, qg, with the last two the other way round, so a swap
  // would show here.
  EXPECT_EQ(stored(kSelectKey, 0), kTyped[0]);
  EXPECT_EQ(stored(kWhereKey, 0), kTyped[1]);
  EXPECT_EQ(stored(kGroupKey, 0), kTyped[2]);
  EXPECT_EQ(stored(kOrderKey, 0), kTyped[3]);
  EXPECT_EQ(qw.str(3), kTyped[1]);  // entry qmax + 1 of the arrays
  EXPECT_EQ(qf.str(3), kTyped[0]);
  EXPECT_TRUE(dialogOpen());
  EXPECT_EQ(focusedName(dialog), u"CmdOK");

  // A program that opens the form again gets the condition back exactly.
  Loaded l = reload();
  EXPECT_TRUE(l.result);
  EXPECT_EQ(listOf(l.form), listOf(owner));
  Variant fm = var(l.form);
  // SetSQL counts saved conditions from 1, so 1 means number 0, which lies at qmax + 1 = 3 in the
  // arrays and, after the three own entries, in the owner's list.
  int16_t no = 1;
  sub->SetSQL(fm, no, qmax, l.qf, l.qw, l.qg, l.qo);
  EXPECT_EQ(boxesOf(l.form, 4), kTyped);
  EXPECT_EQ(l.form["ComboSQL"]["ListIndex"].i32(), 3);
}

TEST_F(ConditionsTest, EmptyNameOverASelectionReplacesANewNameAddsBesideIt) {
  saveAs(u"大口", {u"", u"金額 > 1000", u"", u""});
  saveAs(u"今月分", {u"", u"日付 >= '2026.12.01'", u"", u"日付"});
  // Replace entry 0: its condition keys and its name key are rewritten.
  std::u16string key = u"qt00", edited = u"手で変えた名前";
  // The name key is changed in the file while the dialog's list still says 大口. Replacing must
  // write the name from the list again; without this line an untouched name key would pass the
  // check below too.
  ASSERT_TRUE(static_cast<bool>(VornSubCls::funcs().WriteIni(prv, pgm, key, edited)));
  typeBoxes(owner, {u"*", u"金額 > 5000", u"得意先名", u"金額 desc"});
  newName(u" 　 ");  // blanks only: no name
  select(0);
  save();
  EXPECT_TRUE(prompts().empty());
  EXPECT_EQ(listOf(dialog), (std::vector<std::u16string>{u"大口", u"今月分"}));
  EXPECT_EQ(stored(kNameKey, 0), u"大口");
  EXPECT_EQ(stored(kWhereKey, 0), u"金額 > 5000");
  EXPECT_EQ(stored(kGroupKey, 0), u"得意先名");
  EXPECT_EQ(stored(kWhereKey, 1), u"日付 >= '2026.12.01'");
  EXPECT_EQ(qw.str(3), u"金額 > 5000");

  // A new name while an entry is selected adds a third; the selected one stays.
  select(0);
  newName(u"大口");  // names are not checked for duplicates
  save();
  EXPECT_EQ(listOf(dialog), (std::vector<std::u16string>{u"大口", u"今月分", u"大口"}));
  EXPECT_EQ(stored(kNameKey, 2), u"大口");
  EXPECT_EQ(stored(kWhereKey, 0), u"金額 > 5000");
  EXPECT_EQ(dialog["ComboSQL"]["ListIndex"].i32(), 0);
}

TEST_F(ConditionsTest, RenameWritesTheNameKeyAndBothLists) {
  saveAs(u"大口", {u"", u"金額 > 1000", u"", u""});
  saveAs(u"今月分", {u"", u"日付 >= '2026.12.01'", u"", u""});
  select(1);
  newName(u" 十二月分 ");
  rename();
  EXPECT_TRUE(prompts().empty());
  EXPECT_EQ(stored(kNameKey, 1), u"十二月分");
  EXPECT_EQ(stored(kWhereKey, 1), u"日付 >= '2026.12.01'");
  // Three own conditions come first in the owner's list, so saved number 1 is at 3 + 1 = 4, while
  // the dialog lists it at 1.
  EXPECT_EQ(listOf(owner)[4], u"十二月分");
  EXPECT_EQ(listOf(dialog), (std::vector<std::u16string>{u"大口", u"十二月分"}));
  EXPECT_TRUE(dialogOpen());
  EXPECT_EQ(listOf(reload().form)[4], u"十二月分");
}

TEST_F(ConditionsTest, DeletingTheFirstMiddleOrLastKeepsEveryOtherUnderItsName) {
  // names and wheres are what remains, in order: deleting 0 of a, b, c moves b to number 0 and c
  // to number 1.
  struct Case {
    int32_t selected;
    std::vector<std::u16string> names, wheres;
  } cases[] = {{0, {u"b", u"c"}, {u"x = 'b'", u"x = 'c'"}},
               {1, {u"a", u"c"}, {u"x = 'a'", u"x = 'c'"}},
               {2, {u"a", u"b"}, {u"x = 'a'", u"x = 'b'"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    // googletest has already run SetUp, so closing that one and opening another gives every case
    // its own folder, forms and INI file; googletest's TearDown then ends the last. SetUp does not
    // renew the arrays, whose entries 3 to 5 keep older texts until saveAs writes over them.
    TearDown();
    SetUp();
    for (const char* n : {"a", "b", "c"}) saveAs(fromUtf8(n), {u"", u"x = '" + fromUtf8(n) + u"'", u"", u"y"});
    select(c.selected);
    remove();
    EXPECT_TRUE(prompts().empty());
    EXPECT_TRUE(dialogOpen());
    EXPECT_EQ(listOf(dialog), c.names);
    EXPECT_EQ(listOf(owner).size(), 5u);
    for (auto part : kAllKeys) EXPECT_EQ(stored(part, 2), u"") << toUtf8(part);
    // stored gives an empty text for a missing key and for an empty value alike, so the raw bytes
    // are searched to show that the keys of number 2 are gone and not just blank.
    EXPECT_EQ(fileBytes().find("02="), std::string::npos);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(stored(kNameKey, static_cast<int>(i)), c.names[i]);
      EXPECT_EQ(qw.str(static_cast<int32_t>(3 + i)), c.wheres[i]);
    }
    Loaded l = reload();
    EXPECT_EQ(listOf(l.form), (std::vector<std::u16string>{u"今月", u"大口", u"全件", c.names[0], c.names[1]}));
    EXPECT_EQ(l.qw.str(4), c.wheres[1]);
  }
}

TEST_F(ConditionsTest, TheCapacityIsQsysHalfPlusOneAndARefusedNameStoresNothing) {
  // With qsys 18 there is room for 18 / 2 + 1 = 10 conditions, numbers 0 to 9. The ten saves fill
  // it without a message, and the eleventh is the one refused.
  for (int i = 0; i < 10; ++i) saveAs(u"条件" + fromUtf8(std::to_string(i)), {u"", u"no = " + fromUtf8(std::to_string(i)), u"", u""});
  ASSERT_EQ(listOf(dialog).size(), 10u);
  ASSERT_TRUE(prompts().empty());
  std::string before = fileBytes();
  int beeps = host::runtime().beepCount();
  saveAs(u"十一番目", {u"", u"no = 10", u"", u""});
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].prompt, u"既存登録名を削除しないとこれ以上追加登録出来ません。");
  EXPECT_EQ(boxes()[0].buttons, 48);  // exclamation, OK
  EXPECT_EQ(boxes()[0].title, title);
  EXPECT_EQ(host::runtime().beepCount(), beeps + 1);
  EXPECT_EQ(fileBytes(), before);
  EXPECT_EQ(listOf(dialog).size(), 10u);
  EXPECT_EQ(listOf(owner).size(), 13u);
  EXPECT_TRUE(dialogOpen());
  EXPECT_EQ(reload().form["ComboSQL"]["ListCount"].i32(), 13);
}

TEST_F(ConditionsTest, EachCommandWithoutWhatItNeedsShowsItsMessage) {
  saveAs(u"大口", {u"", u"金額 > 1000", u"", u""});
  std::string before = fileBytes();
  struct Case {
    const char* what;
    int32_t selected;
    std::u16string name;
    std::function<void()> command;
    std::u16string message;
  } cases[] = {
      {"save without name or selection", -1, u"  ", [this] { save(); }, u"新登録名を入力するか、置き換えする既存登録名を選択して下さい。"},
      {"rename without selection", -1, u"新", [this] { rename(); }, u"名前を変更する既存登録名を選択して下さい。"},
      {"rename to blanks", 0, u"　 ", [this] { rename(); }, u"新登録名を入力して下さい。"},
      {"delete without selection", -1, u"", [this] { remove(); }, u"削除する既存登録名を選択して下さい。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Boxes and beeps add up over the cases, so each case compares with the counts taken just
    // before its command.
    const size_t shown = boxes().size();
    const int beeps = host::runtime().beepCount();
    dialog["CmdName"]["SetFocus"].call();
    select(c.selected);
    newName(c.name);
    c.command();
    ASSERT_EQ(boxes().size(), shown + 1);
    EXPECT_EQ(boxes().back().prompt, c.message);
    EXPECT_EQ(boxes().back().buttons, 48);
    EXPECT_EQ(boxes().back().title, title);
    EXPECT_EQ(host::runtime().beepCount(), beeps + 1);
    EXPECT_TRUE(dialogOpen());
    EXPECT_EQ(focusedName(dialog), u"CmdName");
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(listOf(dialog), std::vector<std::u16string>{u"大口"});
  }
}

TEST_F(ConditionsTest, TheTwoPartLayoutNeitherWritesNorCopiesSelectAndGrouping) {
  // With max 1 a condition has two boxes, where in box 0 and order in box 1, so the owner is
  // opened again with two. save and remove pass max on to the commands.
  max = 1;
  owner = openOwner(2);
  qf.set(3, Variant(u"untouched"));
  saveAs(u"a", {u"区分 = '削除'", u"伝票番号"});
  saveAs(u"b", {u"区分 = '有効'", u"日付"});
  EXPECT_EQ(stored(kWhereKey, 0), u"区分 = '削除'");
  EXPECT_EQ(stored(kOrderKey, 0), u"伝票番号");
  EXPECT_EQ(fileBytes().find("qf"), std::string::npos);
  EXPECT_EQ(fileBytes().find("qg"), std::string::npos);
  select(0);
  remove();
  // The deletion copies number 1 down to number 0, that is entry 4 to entry 3. qw moves, while qf
  // keeps the marker set above.
  EXPECT_EQ(qw.str(3), u"区分 = '有効'");
  EXPECT_EQ(qf.str(3), u"untouched");
  EXPECT_EQ(stored(kNameKey, 0), u"b");
}

TEST_F(ConditionsTest, AnErrorOfTheDialogsOwnCallsReachesTheCallerAndLeavesItClosed) {
  dialog = HostObject(host::loadForm(
      R"({"name":"FrmSQL","controls":[{"type":"ComboBox","name":"ComboSQL"},{"type":"CommandButton","name":"CmdOK"}]})"));
  // saveAs would itself fail on the missing TextNew, so the boxes are typed and save is called
  // directly.
  typeBoxes(owner, {u"", u"x = 1", u"", u""});
  EXPECT_EQ(errorOf([&] { save(); }), 438);  // no TextNew
  // The command closes the dialog before it reads TextNew. The error skips the reopening, so the
  // button and the pointer stay as CtlSQLDialog sets them for off, and no file has been written.
  EXPECT_FALSE(dialog["CmdOK"]["Enabled"].toBool());
  EXPECT_EQ(dialog["MousePointer"].i32(), 11);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "0007.ini"));
}

TEST_F(ConditionsTest, AStoreStepForANumberWithoutAKeyStoresNothingAndSaysSo) {
  // Entry qmax of the arrays is a program's own condition; entry qmax + 101
  // would be number 100, whose two digits name condition 00.
  saveAs(u"大口", {u"", u"金額 > 1000", u"", u""});
  std::string before = fileBytes();
  Variant fm = var(dialog), fo = var(owner);
  typeBoxes(owner, {u"a", u"b", u"c", u"d"});
  // An entry is stored under number dix - qmax - 1. Entry 2 gives -1 and entry 103 gives 100;
  // neither is in 0 to 99, so the file stays as it is and the name and the four parts are
  // reported, five boxes in all.
  for (int16_t dix : {qmax, static_cast<int16_t>(qmax + 101)}) {
    SCOPED_TRACE(dix);
    const size_t shown = boxes().size();
    sub->SetUserSQL(fm, fo, max, qmax, qf, qw, qo, qg, dix, prv, pgm, title);
    EXPECT_EQ(boxes().size(), shown + 5);
    EXPECT_EQ(boxes().back().prompt, u"検索条件の保存が出来ませんでした。");
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(qw.str(dix), u"b");  // the arrays still take the boxes
  }
  // An index outside the caller's arrays skips that copy and reports the part.
  int16_t six = 500, dix = 3;
  const size_t shown = boxes().size();
  // six is the source and dix the target, so the failed move must leave entry 3 and number 0 as
  // saved. errorOf gives 0 when the call raises nothing.
  EXPECT_EQ(errorOf([&] { sub->MoveUserSQL(fm, max, qmax, qf, qw, qo, qg, dix, six, prv, pgm, title); }), 0);
  // The dialog's list has no entry there: no empty name cuts the list off.
  EXPECT_EQ(boxes().size(), shown + 5);
  EXPECT_EQ(stored(kNameKey, 0), u"大口");
  EXPECT_EQ(qw.str(3), u"金額 > 1000");
}

TEST_F(ConditionsTest, CtlSQLDialogSetsThePointerAndTheSixControlsAndSkipsMissingOnes) {
  Variant fm = var(dialog);
  VBool off(false), on(true);
  sub->CtlSQLDialog(fm, off);
  EXPECT_EQ(dialog["MousePointer"].i32(), 11);
  for (const char* n : {"ComboSQL", "TextNew", "CmdOK", "CmdName", "CmdDlt", "CmdCancel"})
    EXPECT_FALSE(dialog[n]["Enabled"].toBool()) << n;
  sub->CtlSQLDialog(fm, on);
  EXPECT_TRUE(dialogOpen());
  HostObject bare(host::loadForm(R"({"name":"Bare","controls":[{"type":"CommandButton","name":"CmdDlt"}]})"));
  Variant b = var(bare);
  // The form has one of the six controls; the other five are passed over without an error, and the
  // one present is still disabled.
  EXPECT_EQ(errorOf([&] { sub->CtlSQLDialog(b, off); }), 0);
  EXPECT_FALSE(bare["CmdDlt"]["Enabled"].toBool());
  Variant notAForm(u"x");
  EXPECT_EQ(errorOf([&] { sub->CtlSQLDialog(notAForm, on); }), 0);
}

}  // namespace
}  // namespace vorn::conditions::test
