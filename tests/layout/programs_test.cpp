// ExecPgm, ExecExcel and RunExcel starting real programs: small scripts
// stand for the programs, the converter and the spreadsheet programs and
// record the arguments they get. DOS-style paths reach them through the
// drive table (drive c and the fallback drive j in the test's folder).
#include <unistd.h>

#include <fstream>

#include "layout_fixture.h"
#include "vorn/text/dos_path.h"

namespace vorn::layout::test {
namespace {

namespace fs = std::filesystem;

// Fixture that puts small scripts where the layout functions look for programs. Programs run as
// separate processes, so their arguments are read through argsOf(), which waits for them first.
class Programs : public LayoutTest {
 protected:
  // The current folder is remembered because ExecPgm leaves the test process in the started
  // program's folder. The second login field has a space and a quote, which would split or break a
  // badly quoted command line.
  void SetUp() override {
    LayoutTest::SetUp();
    cwd_ = fs::current_path();
    text::setDrive(u'c', dir_ / "c");
    text::setDrive(u'j', dir_ / "j");
    f = formFrom(R"({"name": "FrmQuery", "controls": [
      {"type": "TextBox", "name": "TextTnPs", "index": 0, "Text": "0012"},
      {"type": "TextBox", "name": "TextTnPs", "index": 1, "Text": "pass word\"x"}]})");
    fm = var(f);
  }
  // Leaves the temporary folder before the base class cleans up, and empties the drive table so
  // that the next test does not inherit these drives.
  void TearDown() override {
    fs::current_path(cwd_);
    text::clearDrives();
    LayoutTest::TearDown();
  }
  // A program that writes its arguments, one a line, to <itself>.args.
  static void program(const fs::path& p) {
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before anything can start it. "$@" in quotes keeps an argument with spaces on one line.
    std::ofstream(p) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n";
    fs::permissions(p, fs::perms::owner_all);
  }
  // Waits for every program started and gives the arguments `p` got ("" when it did not run).
  static std::string argsOf(const fs::path& p) {
    // Reading before the script has ended could find a missing or half-written file. An .args file
    // outlives a runtime reset, so check started() as well when a program may run twice in one
    // test.
    for (const auto& proc : host::runtime().processes()) host::runtime().waitProcess(proc.pid);
    std::ifstream in(p.string() + ".args");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  size_t started() const { return host::runtime().processes().size(); }
  void csvFile(const std::u16string& path) { writeIni(privateIni(), {u"[QRY010.exe]", u"csvfile=" + path}); }
  // The common INI names both programs whatever the flags say. A false flag therefore means a
  // configured program that does not exist, not a missing setting.
  void spreadsheets(bool excel, bool oldex) {
    if (excel) program(dir_ / "c" / "office" / "calc.exe");
    if (oldex) program(dir_ / "old" / "oldcalc");
    writeCommon({u"vornexcel=c:\\office\\calc.exe --calc", u"vornoldex=" + pathOf(dir_ / "old" / "oldcalc")});
  }
  void execExcel() { sub->ExecExcel(fm, hwd, ini, dbg, dpg, pgm); }
  VBool runExcel(std::u16string file) { return sub->RunExcel(file, hwd, ini, dbg); }

  HostObject f;
  Variant fm;
  fs::path cwd_;
  fs::path converter() const { return dir_ / "c" / "vorn" / "csvconv.exe"; }
  fs::path excel() const { return dir_ / "c" / "office" / "calc.exe"; }
  fs::path oldex() const { return dir_ / "old" / "oldcalc"; }
  // The same path as excel() but on drive j, tried when the configured drive c program is gone.
  fs::path fallback() const { return dir_ / "j" / "office" / "calc.exe"; }
};

TEST_F(Programs, ExecPgmStartsTheCallingProgramWithTheLogin) {
  program(dir_ / "prog" / "abc.exe");
  // With exec empty, the program started is the one called name, in the program folder.
  std::u16string name = u"abc.exe", exec;
  sub->ExecPgm(fm, hwd, ini, dbg, dpg, name, exec);
  EXPECT_EQ(argsOf(dir_ / "prog" / "abc.exe"), "0012\npass word\"x\n") << "each login field is one argument";
  EXPECT_EQ(fs::current_path(), dir_ / "prog") << "started in the program's folder";
  EXPECT_EQ(host::runtime().processes().front().windowStyle, 1) << "a normal window with the focus";
}

TEST_F(Programs, ExecPgmStartsTheProgramNamedInTheProgramIni) {
  program(dir_ / "prog" / "tool dir" / "other.exe");
  // The value is relative to the program folder and has a space in its path, which must not cut
  // the program name short.
  writeIni(dir_ / "prog" / "QRY010.ini", {u"[vorn]", u"other=tool dir/other.exe", u"gone=missing.exe"});
  std::u16string exec = u"other";
  sub->ExecPgm(fm, hwd, ini, dbg, dpg, pgm, exec);
  EXPECT_EQ(argsOf(dir_ / "prog" / "tool dir" / "other.exe"), "0012\npass word\"x\n");

  exec = u"gone";
  EXPECT_EQ(errorOf([&] { sub->ExecPgm(fm, hwd, ini, dbg, dpg, pgm, exec); }), 0) << "a missing program is ignored";
  // Still the one process from the first call; the missing program added none.
  EXPECT_EQ(started(), 1u);
}

TEST_F(Programs, ExecExcelOpensTheSideFileInTheConverter) {
  program(converter());
  // Both spreadsheets are present to show that the converter goes first and that nothing else
  // starts with it. It gets the side file's name: the same path with .csd in place of .csv.
  spreadsheets(true, true);
  csvFile(u"c:\\data\\out 1.csv");
  execExcel();
  EXPECT_EQ(argsOf(converter()), (dir_ / "c" / "data" / "out 1.csd").string() + "\n");
  EXPECT_EQ(started(), 1u);
}

// Each step removes the program that ran last and expects another to take over. The spreadsheets
// get the .csv file itself, not the .csd side file.
TEST_F(Programs, ExecExcelFallsBackFromTheConverterToTheSpreadsheets) {
  spreadsheets(true, true);
  csvFile(u"c:\\data\\out.csv");
  execExcel();
  EXPECT_EQ(argsOf(excel()), "--calc\n" + (dir_ / "c" / "data" / "out.csv").string() + "\n");

  host::runtime().reset();
  fs::remove(excel());
  execExcel();
  EXPECT_EQ(argsOf(oldex()), (dir_ / "c" / "data" / "out.csv").string() + "\n");

  host::runtime().reset();
  fs::remove(oldex());
  program(fallback());
  execExcel();
  // The --calc argument from the vornexcel setting is kept when the drive changes.
  EXPECT_EQ(argsOf(fallback()), "--calc\n" + (dir_ / "c" / "data" / "out.csv").string() + "\n") << "drive j";

  host::runtime().reset();
  fs::remove(fallback());
  EXPECT_EQ(errorOf([&] { execExcel(); }), 0) << "nothing to start: no message, no error";
  EXPECT_EQ(started(), 0u);
  EXPECT_TRUE(host::runtime().messageBoxes().empty());
}

TEST_F(Programs, ExecExcelWithoutADotSkipsTheConverterAndWithoutAFileDoesNothing) {
  program(converter());
  spreadsheets(true, false);
  // Without a dot there is no extension to turn into .csd, so the converter is passed over
  // although it is installed.
  csvFile(u"c:\\data\\noext");
  execExcel();
  EXPECT_EQ(argsOf(converter()), "");
  EXPECT_EQ(argsOf(excel()), "--calc\n" + (dir_ / "c" / "data" / "noext").string() + "\n");

  host::runtime().reset();
  csvFile(u"");
  execExcel();
  EXPECT_EQ(started(), 0u);
}

TEST_F(Programs, RunExcelReportsWhetherASpreadsheetStarted) {
  spreadsheets(false, true);
  EXPECT_EQ(runExcel(u"/tmp/a b.csv"), VBool(true)) << "the older program";
  EXPECT_EQ(argsOf(oldex()), "/tmp/a b.csv\n");

  host::runtime().reset();
  // With both programs present only the first one may start, hence the count of one below.
  spreadsheets(true, true);
  EXPECT_EQ(runExcel(u"c:\\x.xls"), VBool(true));
  EXPECT_EQ(argsOf(excel()), "--calc\n" + (dir_ / "c" / "x.xls").string() + "\n");
  EXPECT_EQ(started(), 1u);

  host::runtime().reset();
  fs::remove(excel());
  fs::remove(oldex());
  EXPECT_EQ(runExcel(u"c:\\x.xls"), VBool(false));
}

// Joins export and opening: csvFile() is not called here, so the path that ExecExcel opens has to
// come from what WriteCSV left behind.
TEST_F(Programs, ExecExcelOpensWhatTheCsvExportWrote) {
  HostObject owner = formFrom(R"({"name": "FrmQuery", "controls": [
      {"type": "TextBox", "name": "TextTnPs", "index": 0, "Text": "0012"},
      {"type": "DataControl", "name": "DataCtl", "fields": [{"name": "code", "type": 202}, {"name": "n", "type": 3}],
       "rows": [["A", 1], ["B", 2]]},
      {"type": "DataGrid", "name": "GridData", "DataSource": "DataCtl"}]})");
  HostObject dialog = formFrom(R"({"name": "FrmCSV", "controls": [{"type": "TextBox", "name": "TextCSV"},
      {"type": "CommandButton", "name": "CmdOK"}, {"type": "CommandButton", "name": "CmdCancel"},
      {"type": "Label", "name": "LabelMsg"}]})");
  dialog["Show"].call();
  fs::create_directories(dir_ / "c" / "data");
  dialog["TextCSV"]["Text"] = Variant(u"c:\\data\\sales 12.csv");
  Variant dlg = var(dialog), own = var(owner);
  std::u16string privIni = pathOf(privateIni());
  ASSERT_EQ(sub->WriteCSV(dlg, own, privIni, pgm, title), VBool(true));

  program(converter());
  spreadsheets(true, false);
  Variant ownerForm = var(owner);
  sub->ExecExcel(ownerForm, hwd, ini, dbg, dpg, pgm);
  EXPECT_EQ(argsOf(converter()), (dir_ / "c" / "data" / "sales 12.csd").string() + "\n");
  EXPECT_TRUE(fs::exists(dir_ / "c" / "data" / "sales 12.csv"));
}

}  // namespace
}  // namespace vorn::layout::test
