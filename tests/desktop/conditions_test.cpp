// The SQL dialog of the demo client on real windows: the user saves the
// query form's boxes under names, renames and deletes them, and picks them
// in the form's list to put them back into the boxes; what the dialog did is
// in the private INI file, and a new client lists it again.
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "client_fixture.h"
#include "vorn/automation/ustring.h"

namespace vorn::desktop::test {
namespace {

class SqlDialogTest : public ClientTest {
 protected:
  QWidget* widgetOf(const HostObject& form, const char* name) {
    return desktop->widget(*form[name].object().get());
  }
  void clickOn(const HostObject& form, const char* button) {
    QTest::mouseClick(widgetOf(form, button), Qt::LeftButton);
  }
  // Types into a text box as key presses carrying the characters.
  void typeInto(const HostObject& box, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(desktop->widget(*box.get()));
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(edit, &press);
    }
  }
  // Picks item `i` of a combo box, as choosing it from its list does.
  void pick(const HostObject& form, int i) {
    auto* combo = qobject_cast<QComboBox*>(widgetOf(form, "ComboSQL"));
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(i);
    emit combo->activated(i);
  }
  std::u16string stored(const char* key) { return client->readPrivate(u"uriage.exe", fromUtf8(key)); }
  static std::vector<std::u16string> listOf(const HostObject& form) {
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < form["ComboSQL"]["ListCount"].i32(); ++i) out.push_back(form["ComboSQL"]["List"](i).str());
    return out;
  }
  std::u16string where() { return query()["TextSQL"](int16_t{1})["Text"].str(); }
};

TEST_F(SqlDialogTest, SaveRenameDeleteAndApply) {
  open();
  client->show();
  HostObject f = query(), d = sqlDialog();
  EXPECT_EQ(listOf(f), (std::vector<std::u16string>{u"今月", u"大口"}));

  // Save: the boxes as typed, under a new name.
  typeInto(f["TextSQL"](int16_t{1}).object(), QStringLiteral("金額 >= 4000"));
  clickOn(f, "CmdSQL");
  ASSERT_TRUE(d["Visible"].toBool());
  EXPECT_TRUE(desktop->window(*d.get())->isVisible());
  EXPECT_EQ(listOf(d), std::vector<std::u16string>{});
  typeInto(d["TextNew"].object(), QStringLiteral(" 中口 "));
  clickOn(d, "CmdOK");
  EXPECT_EQ(listOf(f), (std::vector<std::u16string>{u"今月", u"大口", u"中口"}));
  EXPECT_EQ(listOf(d), std::vector<std::u16string>{u"中口"});
  EXPECT_EQ(stored("qt00"), u"中口");
  EXPECT_EQ(stored("qw00"), u"金額 >= 4000");
  EXPECT_EQ(stored("qf00"), u"伝票番号, 得意先名, 金額");
  EXPECT_EQ(stored("qo00"), u"伝票番号");

  // A second one, from other boxes.
  typeInto(f["TextSQL"](int16_t{1}).object(), QStringLiteral("金額 < 1000"));
  typeInto(d["TextNew"].object(), QStringLiteral("小口"));
  clickOn(d, "CmdOK");
  EXPECT_EQ(stored("qt01"), u"小口");
  EXPECT_EQ(stored("qw01"), u"金額 < 1000");

  // Rename without a selection: the dialog says what is missing and stays usable.
  d["ComboSQL"]["ListIndex"] = Variant(int32_t{-1});
  clickOn(d, "CmdName");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes().back(), u"名前を変更する既存登録名を選択して下さい。");
  EXPECT_TRUE(d["CmdName"]["Enabled"].toBool());
  // Rename the first.
  pick(d, 0);
  typeInto(d["TextNew"].object(), QStringLiteral("四千円以上"));
  clickOn(d, "CmdName");
  EXPECT_EQ(listOf(f)[2], u"四千円以上");
  EXPECT_EQ(listOf(d), (std::vector<std::u16string>{u"四千円以上", u"小口"}));
  EXPECT_EQ(stored("qt00"), u"四千円以上");

  // Apply: a pick in the form's list puts the condition into the boxes.
  pick(f, 2);
  EXPECT_EQ(where(), u"金額 >= 4000");
  pick(f, 3);
  EXPECT_EQ(where(), u"金額 < 1000");
  pick(f, 1);  // one of the program's own
  EXPECT_EQ(where(), u"金額 >= 10000");
  EXPECT_EQ(query()["TextSQL"](int16_t{3})["Text"].str(), u"金額 desc");
  clickOn(f, "CmdExec");
  EXPECT_EQ(f["DataCtl"]["Recordset"]["RecordCount"].i32(), 2);

  // Delete the first: the second moves up in the file, its old keys go.
  pick(d, 0);
  clickOn(d, "CmdDlt");
  EXPECT_EQ(listOf(f), (std::vector<std::u16string>{u"今月", u"大口", u"小口"}));
  EXPECT_EQ(listOf(d), std::vector<std::u16string>{u"小口"});
  EXPECT_EQ(stored("qt00"), u"小口");
  EXPECT_EQ(stored("qw00"), u"金額 < 1000");
  EXPECT_EQ(stored("qt01"), u"");
  clickOn(d, "CmdCancel");
  EXPECT_FALSE(d["Visible"].toBool());
  EXPECT_EQ(boxes().size(), 1u) << toUtf8(boxes().back());
  desktop->sync();
  EXPECT_EQ(desktop->mismatches(), std::vector<std::string>{});

  // A new client lists what is stored and applies it; the dialog opened
  // again lists the saved names once.
  open();
  client->show();
  f = query();
  EXPECT_EQ(listOf(f), (std::vector<std::u16string>{u"今月", u"大口", u"小口"}));
  EXPECT_EQ(where(), u"金額 > 1000") << "the form's own boxes until the user picks";
  pick(f, 2);
  EXPECT_EQ(where(), u"金額 < 1000");
  for (int open = 0; open < 2; ++open) clickOn(f, "CmdSQL");
  EXPECT_EQ(listOf(sqlDialog()), std::vector<std::u16string>{u"小口"});
}

}  // namespace
}  // namespace vorn::desktop::test
