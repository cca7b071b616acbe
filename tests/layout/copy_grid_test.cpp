// CopyGrid on the in-memory model: the three copy modes, and in key mode the
// keystroke script typed into the other program's window (recorded
// headless).
#include "layout_fixture.h"

namespace vorn::layout::test {
namespace {

// Runs CopyGrid on a form whose grid is bound to a data control, and checks the clipboard and the
// recorded keystrokes. A test loads the form with one of three menu items checked, which picks the
// copy mode, sets the current cell and then copies. In key mode the target window must have been
// added to the runtime beforehand, or nothing is typed. The helpers read their results from the
// runtime, where they add up until it is reset.
class CopyGridTest : public LayoutTest {
 protected:
  // rows goes into the JSON as it stands, so it must be an array of rows with one value per field.
  // checked names the menu item to tick.
  void load(const std::string& rows, const char* checked) {
    std::string json = R"({"name": "FrmQuery", "controls": [
      {"type": "TextBox", "name": "TextTnPs", "index": 0, "Text": "0012"},
      {"type": "DataControl", "name": "DataCtl", "fields": [{"name": "コード", "type": 202},
        {"name": "名称", "type": 202}, {"name": "数量", "type": 3}], "rows": )" + rows + R"(},
      {"type": "DataGrid", "name": "GridData", "DataSource": "DataCtl"})";
    // Each item brings its own leading comma; the array and the object are closed after the loop.
    for (const char* m : {"IDM_COPYITEM", "IDM_COPYLINE", "IDM_COPYKEY"})
      json += std::string(R"(,{"type": "Menu", "name": ")") + m + R"(", "Checked": )" +
              (std::string(m) == checked ? "true" : "false") + "}";
    f = formFrom(json + "]}");
    fm = var(f);
    // The file carries the name of the calling program, QRY010, and lies in the folder given by
    // vornprog in the common INI file. epgmtitle is the start of the title of the window to type
    // into.
    writeIni(dir_ / "prog" / "QRY010.ini", {u"[vorn]", u"epgmtitle=受注入力"});
  }
  void at(int16_t row, int16_t col) {
    f["GridData"]["Row"] = Variant(row);
    f["GridData"]["Col"] = Variant(col);
  }
  // keymax is the last index of the key list, not its length: 1 for the two names here, 0 for one
  // name.
  void copy(int16_t keymax = 1) {
    SafeArray keyi = SafeArray::strings({u"コード", u"名称"});
    sub->CopyGrid(fm, hwd, ini, dbg, dpg, pgm, keyi, keymax);
  }
  static std::u16string clipboard() { return host::runtime().clipboardText(1); }
  // The scripts as sent, one per call; strokes() gives the same sends decoded into single keys and
  // joined into one list.
  static std::vector<std::u16string> scripts() {
    std::vector<std::u16string> s;
    for (const auto& k : host::runtime().sentKeys()) s.push_back(k.keys);
    return s;
  }
  static std::vector<std::u16string> strokes() {
    std::vector<std::u16string> s;
    for (const auto& k : host::runtime().sentKeys()) s.insert(s.end(), k.strokes.begin(), k.strokes.end());
    return s;
  }

  HostObject f;
  Variant fm;
};

constexpr const char* kRows = R"([["A-1", "山田", 5], ["B", "佐藤", 7]])";

TEST_F(CopyGridTest, ItemAndLineModes) {
  load(kRows, "IDM_COPYITEM");
  at(1, 1);
  copy();
  EXPECT_EQ(clipboard(), u"佐藤");

  // The window is there, so the missing activation below comes from the copy mode and not from a
  // failed search.
  host::runtime().addWindow(u"受注入力");
  load(kRows, "IDM_COPYLINE");
  at(1, 0);  // a key column, but not in key mode
  copy();
  EXPECT_EQ(clipboard(), u"B 佐藤 7");
  EXPECT_TRUE(host::runtime().activations().empty());
  EXPECT_TRUE(host::runtime().sentKeys().empty());
}

TEST_F(CopyGridTest, KeyModeTypesTheKeyValuesIntoTheOtherProgram) {
  host::runtime().addWindow(u"受注入力 - 伝票");
  load(kRows, "IDM_COPYKEY");
  at(0, 0);
  copy();
  EXPECT_EQ(clipboard(), u"A-1");
  ASSERT_EQ(host::runtime().activations().size(), 1u);
  EXPECT_EQ(host::runtime().activations()[0].window, u"受注入力 - 伝票");
  // Alt+K comes first, then Home and Shift+End to select what the field holds, so that the key
  // replaces it. Enter is sent between keys but not after the last, and Alt+F ends the sequence.
  EXPECT_EQ(scripts(), (std::vector<std::u16string>{u"%(K)", u"{HOME}+({END})", u"A-1", u"{ENTER}", u"山田", u"%(F)"}));
  EXPECT_EQ(strokes(), (std::vector<std::u16string>{u"Alt+K", u"Home", u"Shift+End", u"A", u"-", u"1", u"Enter", u"山",
                                                    u"田", u"Alt+F"}));
  for (const auto& k : host::runtime().sentKeys()) EXPECT_TRUE(k.wait) << "every send waits";
}

TEST_F(CopyGridTest, KeyValuesAreTypedLiterally) {
  host::runtime().addWindow(u"受注入力");
  load(R"([["+^%~(a){b}[c]", "x", 1]])", "IDM_COPYKEY");
  at(0, 1);
  int16_t keymax = 0;
  SafeArray keyi = SafeArray::strings({u"名称"});
  // Braces, percent and plus have a meaning in a key script. Typed literally, they must come out
  // as one stroke each, with no modifier applied.
  f["DataCtl"]["Recordset"]["Fields"](int16_t{1})["Value"] = Variant(u"{{}}%+");
  sub->CopyGrid(fm, hwd, ini, dbg, dpg, pgm, keyi, keymax);
  EXPECT_EQ(strokes(), (std::vector<std::u16string>{u"Alt+K", u"Home", u"Shift+End", u"{", u"{", u"}", u"}", u"%", u"+",
                                                    u"Alt+F"}));
  // Clears the strokes of the first half. The window has to be added again, while the form lives
  // on through the test's own reference.
  host::runtime().reset();
  host::runtime().addWindow(u"受注入力");
  at(0, 0);
  keyi = SafeArray::strings({u"コード"});
  sub->CopyGrid(fm, hwd, ini, dbg, dpg, pgm, keyi, keymax);
  // The clipboard gets the raw value; escaping applies to the typed keys alone.
  EXPECT_EQ(clipboard(), u"+^%~(a){b}[c]");
  EXPECT_EQ(strokes(), (std::vector<std::u16string>{u"Alt+K", u"Home", u"Shift+End", u"+", u"^", u"%", u"~", u"(", u"a",
                                                    u")", u"{", u"b", u"}", u"[", u"c", u"]", u"Alt+F"}));
}

TEST_F(CopyGridTest, KeyModeWithoutAKeyColumnOrWindowOnlyCopies) {
  host::runtime().addWindow(u"受注入力");
  load(kRows, "IDM_COPYKEY");
  // Column 2 is the quantity, which is not in the key list.
  at(0, 2);
  copy();
  EXPECT_EQ(clipboard(), u"5");
  EXPECT_TRUE(host::runtime().activations().empty()) << "not a key column";

  host::runtime().removeWindow(u"受注入力");
  at(1, 0);
  copy();
  EXPECT_EQ(clipboard(), u"B");
  EXPECT_TRUE(host::runtime().sentKeys().empty()) << "no such window: silently done";

  f["IDM_COPYKEY"]["Checked"] = Variant(false);  // none checked counts as key mode
  host::runtime().addWindow(u"受注入力");
  // The second name matches no field. Its empty script is still sent, so the Enter before it and
  // the closing Alt+F keep their places.
  SafeArray keyi = SafeArray::strings({u"コード", u"なし"});
  int16_t keymax = 1;
  sub->CopyGrid(fm, hwd, ini, dbg, dpg, pgm, keyi, keymax);
  EXPECT_EQ(scripts(), (std::vector<std::u16string>{u"%(K)", u"{HOME}+({END})", u"B", u"{ENTER}", u"", u"%(F)"}))
      << "a key column that cannot be read types nothing";
}

TEST_F(CopyGridTest, NoCurrentCellDoesNothing) {
  host::runtime().addWindow(u"受注入力");
  load("[]", "IDM_COPYITEM");
  // Set after loading, so that any write by CopyGrid would show.
  host::runtime().clipboardSetText(u"before");
  copy();
  EXPECT_EQ(clipboard(), u"before");
}

}  // namespace
}  // namespace vorn::layout::test
