// SavWinSize, the menu options and ShowDlg with the common functions of the
// build over INI files in a temporary folder.
#include <filesystem>

#include "layout_fixture.h"
#include "vorn/host/model.h"

namespace vorn::layout::test {
namespace {

// A query form 6000 x 5160 whose data-bound grid has rows 240 high (9 pt),
// columns named in `columns` (caption, width, alignment), and the option menus.
std::string queryForm(const std::string& columns = R"({"Caption": "コード", "Width": 1000, "Alignment": 0})") {
  // Each entry starts with its own comma because the list is appended straight after the grid's
  // closing brace. The items all start checked, so a test can tell that a call cleared a mark.
  std::string menus;
  for (const char* m : {"IDM_FSIZEA", "IDM_FSIZE8", "IDM_FSIZE9", "IDM_FSIZE10", "IDM_FSIZE11", "IDM_FSIZE12",
                        "IDM_FSIZE14", "IDM_FSIZE16", "IDM_FSIZE18", "IDM_FSIZE20", "IDM_COPYITEM", "IDM_COPYLINE",
                        "IDM_COPYKEY", "IDM_CHKBOX", "IDM_SQLONE"})
    menus += std::string(R"(,{"type": "Menu", "name": ")") + m + R"(", "Checked": true})";
  return R"({"name": "FrmQuery", "Width": 6000, "Height": 5160, "controls": [
    {"type": "TextBox", "name": "TextTnPs", "index": 0, "Text": "0012"},
    {"type": "DataControl", "name": "DataCtl", "fields": [{"name": "コード", "type": 202}], "rows": [["A"]]},
    {"type": "DataGrid", "name": "GridData", "DataSource": "DataCtl", "Font": {"Size": 9}, "HeadFont": {"Size": 9},
     "columns": [)" + columns + "]}" + menus + "]}";
}

// Fixture for one loaded form. Call load() first: the helpers work on f and on fm, the Variant for
// the same form that is handed to the layout functions.
class Options : public LayoutTest {
 protected:
  void load(const std::string& json) {
    f = formFrom(json);
    fm = var(f);
  }
  // With fat true the font size is stored as 0, meaning automatic, whatever size the grid has at
  // that moment.
  void saveWindow(bool fat) {
    VBool v(fat);
    sub->SavWinSize(fm, hwd, ini, dbg, prv, title, pgm, v);
  }
  // Gives the whole private INI text, so comparing it for equality also proves that no other key
  // was written and fixes the key order.
  std::u16string saved() { return iniText(privateIni()); }
  // Picks a font menu item. Size 0 asks for the automatic size, and the result is then true; a
  // fixed size gives false. The design size passed is 6000 x 4500, which is the form's 5160 height
  // less the 660 frame allowance.
  VBool fontMenu(const char* item, int16_t size) {
    Variant ctl(f[item].object().ref());
    int32_t wi = 6000, he = 4500;
    return sub->CheckFontMenu(fm, ctl, size, hwd, ini, dbg, dpg, prv, pgm, wi, he);
  }
  bool checked(const char* item) { return f[item]["Checked"].toBool(); }

  HostObject f;
  Variant fm;
};

// The grid here is a CellGrid, so neither a fontsize nor a column key may appear. The stored size
// is that of the 15360 x 11520 screen, not the form's own 9000 x 6660.
TEST_F(Options, AnEntryFormSavesOnlyItsWindow) {
  load(R"({"name": "FrmEntry", "Width": 9000, "Height": 6660, "controls": [
    {"type": "TextBox", "name": "TextTnPs", "index": 0, "Text": "0012"},
    {"type": "CellGrid", "name": "GridData"}]})");
  f["WindowState"] = Variant(int16_t{2});
  saveWindow(false);
  EXPECT_EQ(saved(), u"[QRY010.exe]\r\nstate=2\r\nwidth=15360\r\nheight=11520\r\n")
      << "a maximised window with its maximised size";
  EXPECT_EQ(f["MousePointer"].i16(), 0);
}

// Alignment becomes a mark before the number: 1 gives ">", 2 gives "|", and 0 and 3 give none. The
// unit is half the row height and the margin a third of it.
TEST_F(Options, ColumnFormatsReadBackToTheSameWidth) {
  // Row height 240: a unit is 120 twips and the margin 80.
  load(queryForm(R"({"Caption": "十", "Width": 1280, "Alignment": 1},
    {"Caption": "十〇五", "Width": 1286, "Alignment": 2},
    {"Caption": "十二", "Width": 1304, "Alignment": 0},
    {"Caption": "細", "Width": 50, "Alignment": 3},
    {"Caption": "", "Width": 700},
    {"Caption": "後", "Width": 440, "Alignment": 0})"));
  // The units are (width - 80) / 120: 1280 gives 10, 1286 gives 10.05 and is stored as 10, 1304
  // gives 10.2 and goes up to 11, 440 gives 3. A width of 50 would be negative and is stored as 1.
  saveWindow(false);
  EXPECT_EQ(saved(), u"[QRY010.exe]\r\nstate=0\r\nwidth=6000\r\nheight=5160\r\nfontsize=9\r\n"
                     u"十=>10\r\n十〇五=|10\r\n十二=11\r\n細=1\r\n後=3\r\n")
      << "10 units, 10.05 units, 10.2 units, narrower than the margin; an empty caption is skipped";

  // FormatGrid reads the private values back: 10 units again.
  for (int16_t i = 0; i < 6; ++i) f["GridData"]["Columns"](i)["Width"] = Variant(999);
  std::u16string progIni = pathOf(dir_ / "prog" / "QRY010.ini"), privIni = pathOf(privateIni());
  sub->FormatGrid(fm, progIni, privIni, pgm);
  EXPECT_EQ(f["GridData"]["Columns"](int16_t{0})["Width"].dbl(), 1280);
  EXPECT_EQ(f["GridData"]["Columns"](int16_t{0})["Alignment"].i16(), 1);
  EXPECT_EQ(f["GridData"]["Columns"](int16_t{1})["Alignment"].i16(), 2);
  // A width that was rounded up does not come back exactly: 1304 was stored as 11 units and
  // returns as 1400.
  EXPECT_EQ(f["GridData"]["Columns"](int16_t{2})["Width"].dbl(), 11 * 120 + 80);
}

TEST_F(Options, TheGridFontIsSavedRoundedOrAsAutomatic) {
  load(queryForm());
  // A half separates the rounding rules: 10.5 has to be stored as 11, where rounding to the even
  // number would give 10.
  f["GridData"]["Font"]["Size"] = Variant(10.5);
  saveWindow(false);
  EXPECT_NE(saved().find(u"fontsize=11\r\n"), std::u16string::npos);
  f["GridData"]["Font"]["Size"] = Variant(10.4);
  saveWindow(false);
  EXPECT_NE(saved().find(u"fontsize=10\r\n"), std::u16string::npos);
  saveWindow(true);
  EXPECT_NE(saved().find(u"fontsize=0\r\n"), std::u16string::npos);
}

TEST_F(Options, AWriteThatIsNotStoredIsReportedPerKey) {
  load(queryForm());
  // A directory at the INI path makes each write fail without depending on file permissions.
  std::filesystem::create_directories(privateIni());  // a folder where the file should be
  saveWindow(false);
  const auto& boxes = host::runtime().messageBoxes();
  // One failed key does not stop the rest: each of the five writes shows its own box and beeps
  // once.
  ASSERT_EQ(boxes.size(), 5u) << "state, width, height, fontsize and the one column";
  EXPECT_EQ(boxes[0].prompt, u"画面サイズの保存が出来ませんでした。");
  EXPECT_EQ(boxes[0].buttons, 48);
  EXPECT_EQ(boxes[0].title, title);
  EXPECT_EQ(host::runtime().beepCount(), 5);
  EXPECT_EQ(f["MousePointer"].i16(), 0);

  // Clears the recorded boxes so the next counts start from zero; the folder still blocks the INI
  // file.
  host::runtime().reset();
  sub->SetChkBox(fm, hwd, ini, dbg, prv, title, pgm);
  ASSERT_EQ(host::runtime().messageBoxes().size(), 1u);
  EXPECT_EQ(host::runtime().messageBoxes()[0].prompt, u"確認ボックス化設定の保存が出来ませんでした。");
  EXPECT_FALSE(checked("IDM_CHKBOX")) << "the check mark stays flipped";
  sub->SetSQLOne(fm, hwd, ini, dbg, prv, title, pgm);
  // No reset since the last call, so this second box has index 1.
  EXPECT_EQ(host::runtime().messageBoxes()[1].prompt, u"条件選択後検索設定の保存が出来ませんでした。");
}

TEST_F(Options, TogglesFlipAndAreStored) {
  load(queryForm());
  // Starts this item unchecked, so the first call stores true. IDM_SQLONE keeps its initial check
  // mark, and its first call therefore stores false.
  f["IDM_CHKBOX"]["Checked"] = Variant(false);
  sub->SetChkBox(fm, hwd, ini, dbg, prv, title, pgm);
  EXPECT_TRUE(checked("IDM_CHKBOX"));
  EXPECT_EQ(saved(), u"[QRY010.exe]\r\nchkbox=true\r\n");
  sub->SetChkBox(fm, hwd, ini, dbg, prv, title, pgm);
  sub->SetSQLOne(fm, hwd, ini, dbg, prv, title, pgm);
  EXPECT_EQ(saved(), u"[QRY010.exe]\r\nchkbox=false\r\nsqlone=false\r\n");
  EXPECT_EQ(f["MousePointer"].i16(), 0);
  EXPECT_TRUE(host::runtime().messageBoxes().empty());

  // An empty Variant holds no menu item, and the error must reach the caller.
  Variant nothing;
  EXPECT_EQ(errorOf([&] { sub->CheckMenu(nothing); }), err::kObjectRequired);
}

TEST_F(Options, CopyMenuLeavesExactlyTheChosenItem) {
  load(queryForm());
  Variant line(f["IDM_COPYLINE"].object().ref());
  sub->CheckCopyMenu(fm, line);
  EXPECT_FALSE(checked("IDM_COPYITEM"));
  EXPECT_TRUE(checked("IDM_COPYLINE"));
  EXPECT_FALSE(checked("IDM_COPYKEY"));
}

TEST_F(Options, FontMenuSetsTheGridFontAndReformats) {
  // The column is loaded with width 1000 and alignment 0, so the 1680 and the 1 expected below can
  // only come from this format.
  writeIni(dir_ / "prog" / "QRY010.ini", {u"[field]", u"コード=>10"});
  load(queryForm());
  EXPECT_EQ(fontMenu("IDM_FSIZE12", 12), VBool(false));
  EXPECT_TRUE(checked("IDM_FSIZE12"));
  EXPECT_FALSE(checked("IDM_FSIZEA"));
  EXPECT_FALSE(checked("IDM_FSIZE20"));
  EXPECT_EQ(f["GridData"]["HeadFont"]["Size"].dbl(), 12);
  EXPECT_EQ(f["GridData"]["Font"]["Size"].dbl(), 12);
  // 12 pt rows are 315 high: 10 units of 157.5 and a margin of 105.
  EXPECT_EQ(f["GridData"]["Columns"](int16_t{0})["Width"].dbl(), 1680) << "FormatGrid ran";
  EXPECT_EQ(f["GridData"]["Columns"](int16_t{0})["Alignment"].i16(), 1);

  struct Case {
    double width, height;
    double size;
  };
  // The expected sizes are 9 times the smaller of width / 6000 and (height - 660) / 4500, cut to a
  // whole number: 9000 x 7410 gives 13.5 and so 13, 5400 x 4710 gives 8.1 and so 8. In the last
  // case the height doubles but the width ratio stays 1, so 9 remains. The 12 set above plays no
  // part.
  for (const Case& c : {Case{6000, 5160, 9}, Case{9000, 6750 + 660, 13}, Case{5400, 4050 + 660, 8},
                        Case{6000, 9660, 9}}) {
    f["Width"] = Variant(c.width);
    f["Height"] = Variant(c.height);
    EXPECT_EQ(fontMenu("IDM_FSIZEA", 0), VBool(true));
    EXPECT_EQ(f["GridData"]["HeadFont"]["Size"].dbl(), c.size) << c.width << " x " << c.height;
    EXPECT_EQ(f["GridData"]["Font"]["Size"].dbl(), c.size);
  }
  EXPECT_TRUE(checked("IDM_FSIZEA"));
}

// All ten font items exist, so the error comes from the grid and not from a missing menu item. The
// marks set before it are not rolled back.
TEST_F(Options, AFontMenuWithoutADataGridFailsAfterTheCheckMarks) {
  load(R"({"name": "F", "controls": [{"type": "CellGrid", "name": "GridData"}, {"type": "Menu", "name": "IDM_FSIZEA"},
    {"type": "Menu", "name": "IDM_FSIZE8"}, {"type": "Menu", "name": "IDM_FSIZE9"}, {"type": "Menu", "name": "IDM_FSIZE10"},
    {"type": "Menu", "name": "IDM_FSIZE11"}, {"type": "Menu", "name": "IDM_FSIZE12"}, {"type": "Menu", "name": "IDM_FSIZE14"},
    {"type": "Menu", "name": "IDM_FSIZE16"}, {"type": "Menu", "name": "IDM_FSIZE18"}, {"type": "Menu", "name": "IDM_FSIZE20"}]})");
  EXPECT_NE(errorOf([&] { fontMenu("IDM_FSIZE8", 8); }), 0);
  EXPECT_TRUE(checked("IDM_FSIZE8"));
}

TEST_F(Options, ShowDlgHandsOverTheOwnerContext) {
  load(queryForm());
  HostObject dlg = formFrom(R"({"name": "FrmSQL", "controls": []})");
  Variant fmdlg = var(dlg);
  std::u16string ownt, ownp, ownc, ownr;
  int16_t ownm = 0, smax = 3;
  // Starts true so that the handler can see ShowDlg set it to false.
  VBool ownv(true);
  std::u16string seenTitle;
  // Runs inside ShowDlg, while the dialog is being shown. Copying ownt here proves that the owner
  // values are filled in before the dialog opens, not after it returns.
  host::setEventHandler(*dlg.get(), u"Show", [&](Dispatch&) {
    seenTitle = ownt;
    EXPECT_FALSE(static_cast<bool>(ownv)) << "false before the dialog opens";
    ownv = VBool(true);  // the dialog's answer
  });
  sub->ShowDlg(fm, hwd, fmdlg, ini, dbg, prv, title, pgm, smax, ownt, ownp, ownc, ownr, ownm, ownv);
  EXPECT_EQ(seenTitle, title);
  EXPECT_EQ(ownp, pgm);
  EXPECT_EQ(ownc, ini);
  EXPECT_EQ(ownr, pathOf(privateIni()));
  EXPECT_EQ(ownm, 3);
  EXPECT_TRUE(static_cast<bool>(ownv)) << "what the dialog stored";
  ASSERT_FALSE(host::runtime().shows().empty());
  EXPECT_TRUE(host::runtime().shows().back().modal);
}

}  // namespace
}  // namespace vorn::layout::test
