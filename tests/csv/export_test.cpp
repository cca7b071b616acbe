// WriteCSV on a query form whose data control reads a real database, the
// dialog's common handling and the spreadsheet start.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <vector>

#include "backends.h"
#include "csv_fixture.h"
#include "vorn/automation/ustring.h"
#include "vorn/rdo/rdo.h"
#include "vorn/text/dos_path.h"

namespace vorn::testing {
namespace {

using rdo::testing::BackendCase;

Variant run(Dispatch& o, std::u16string_view name, std::vector<Variant> args = {}) { return o.call(name, args); }

// Rows whose every value is written alike by every backend: NUMERIC without
// a scale keeps the digits as inserted (a declared scale pads them on some).
const char16_t* const kRows[] = {
    u"INSERT INTO csv_t VALUES ('A001', '山田商店, 札幌', 12, 4500.5, '2026-12-01')",
    u"INSERT INTO csv_t VALUES ('A002', '表計算～ｶﾀｶﾅ', -3, 800, '2026-12-02')",
    u"INSERT INTO csv_t VALUES ('A003', NULL, NULL, NULL, NULL)",
};
// Text and dates stand in quotes and numbers do not, by the alignment that search gives the
// columns. A NULL becomes "" in a text column and nothing at all in a number column, hence "",,,""
// after A003.
const char16_t* const kExpected =
    u"\"コード\",\"名前\",\"数量\",\"単価\",\"日付\"\r\n"
    u"\"A001\",\"山田商店, 札幌\",12,4500.5,\"2026/12/01\"\r\n"
    u"\"A002\",\"表計算～ｶﾀｶﾅ\",-3,800,\"2026/12/02\"\r\n"
    u"\"A003\",\"\",,,\"\"\r\n";

// Common ground of the exports from a database. A test opens the database, makes the table, binds
// a query form to it with search and then calls writeCsv. cn_ serves the test's own statements,
// while the form's data control gets connect_ and connects for itself. closeDatabase must run
// before the database is dropped.
class ExportBase : public CsvBase {
 protected:
  void openDatabase(const std::u16string& connect) {
    connect_ = connect;
    cn_ = rdo::openConnection(connect_);
  }
  void exec(std::u16string_view sql) { run(*cn_, u"Execute", {Variant(sql)}); }
  void makeTable() {
    exec(u"CREATE TABLE csv_t (コード VARCHAR(8), 名前 VARCHAR(40), 数量 INTEGER, 単価 NUMERIC, 日付 DATE)");
    for (const char16_t* r : kRows) exec(r);
  }
  // The query form searching `sql`, its number columns right-aligned.
  void search(std::u16string_view sql, std::vector<int> numberColumns) {
    // A new form for each search, so no column setting of an earlier one remains. The connection
    // and the statement must be set before Refresh, which runs the search.
    owner_ = sampleForm("query_form.json");
    owner_["DataCtl"]["ConnectionString"] = Variant(connect_);
    owner_["DataCtl"]["RecordSource"] = Variant(sql);
    owner_["DataCtl"]["Refresh"].call();
    // Alignment 1 is what makes the export treat a column as a number: bare digits in the file and
    // nn in the side file. The other columns are text, quoted and marked ss.
    for (int c : numberColumns) owner_["GridData"]["Columns"](int16_t(c))["Alignment"] = Variant(int16_t{1});
    fmown_ = Variant(owner_.ref());
  }
  VBool writeCsv() { return sub_->WriteCSV(fm_, fmown_, prv_, pgm_, title_); }
  void closeDatabase() {
    // owner_ and fmown_ both hold the form, so both are let go and the host is reset before the
    // connection closes. cn_ is empty when the database could not be opened, hence the test before
    // Close.
    owner_ = HostObject();
    fmown_ = Variant();
    host::runtime().reset();
    if (cn_) run(*cn_, u"Close");
    cn_ = {};
  }

  std::u16string connect_;
  Ref<Dispatch> cn_;
  HostObject owner_;
  Variant fmown_;
};

class Export : public ExportBase, public ::testing::WithParamInterface<BackendCase> {
 protected:
  void SetUp() override {
    if (std::string why = GetParam().skipReason(); !why.empty()) GTEST_SKIP() << GetParam().name << ": " << why;
    ExportBase::SetUp();
    openDatabase(GetParam().freshDatabase(dir_));
    makeTable();
  }
  void TearDown() override {
    // googletest calls TearDown after a skipped SetUp as well. The skip comes before the base
    // SetUp, so dir_ is then empty, nothing was opened and there is nothing to undo.
    if (dir_.empty()) return;
    closeDatabase();
    if (GetParam().dropDatabase) GetParam().dropDatabase(connect_);
    ExportBase::TearDown();
  }
};

// The same bytes from every backend, read back by Python's csv module as
// the same values, the side file and the remembered name.
TEST_P(Export, WritesTheGridReadableByAStandardReaderWithItsSideFile) {
  search(u"select コード, 名前, 数量, 単価, 日付 from csv_t order by コード", {2, 3});
  setFileName(dir_ / "List.csv");
  dialog_["TextCSV"]["Text"] = Variant(u"  " + dialog_["TextCSV"]["Text"].str() + u" ");
  ASSERT_TRUE(static_cast<bool>(writeCsv()));

  std::filesystem::path file = dir_ / "List.csv";
  EXPECT_EQ(dialog_["TextCSV"]["Text"].str(), pathOf(file));  // trimmed
  EXPECT_EQ(readBytes(file), cp(kExpected));
  EXPECT_EQ(readBytes(dir_ / "List.csd"), "ss,ss,nn,nn,ss\r\n");
  EXPECT_TRUE(prompts().empty());
  // A finished run stores the file name in the private INI file under the program's section, where
  // InitCSVDialog finds it next time.
  std::u16string key = u"csvfile";
  int16_t flag = -1;
  EXPECT_EQ(VornSubCls::funcs().ReadIni(prv_, pgm_, key, flag), pathOf(file));
  EXPECT_TRUE(owner_["GridData"]["Visible"].toBool());
  EXPECT_TRUE(owner_["DataCtl"]["Visible"].toBool());
  EXPECT_EQ(owner_["GridData"]["Columns"](int16_t{0})["Text"].str(), u"A001");  // back on the first record
  EXPECT_EQ(dialog_["MousePointer"].i32(), 0);
  EXPECT_TRUE(dialog_["CmdOK"]["Enabled"].toBool());

  // newline='' leaves the line ends to the csv module, and json.dumps writes characters outside
  // ASCII as escapes, so the comparison does not depend on the console's encoding. cp932 reads ～
  // as U+FF5E, which is expected below.
  std::string cmd = "python3 -c \"import csv,sys,json; "
                    "r=list(csv.reader(open(sys.argv[1],encoding='cp932',newline=''))); "
                    "print(json.dumps(r))\" " + file.string();
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  ASSERT_EQ(::pclose(p), 0);
  EXPECT_EQ(out,
            "[[\"\\u30b3\\u30fc\\u30c9\", \"\\u540d\\u524d\", \"\\u6570\\u91cf\", \"\\u5358\\u4fa1\", \"\\u65e5\\u4ed8\"], "
            "[\"A001\", \"\\u5c71\\u7530\\u5546\\u5e97, \\u672d\\u5e4c\", \"12\", \"4500.5\", \"2026/12/01\"], "
            "[\"A002\", \"\\u8868\\u8a08\\u7b97\\uff5e\\uff76\\uff80\\uff76\\uff85\", \"-3\", \"800\", \"2026/12/02\"], "
            "[\"A003\", \"\", \"\", \"\", \"\"]]\n");
}

INSTANTIATE_TEST_SUITE_P(Backends, Export, ::testing::ValuesIn(rdo::testing::backendCases()),
                         rdo::testing::caseName);

// The remaining cases on the embedded SQLite default.
class ExportSqlite : public ExportBase {
 protected:
  void SetUp() override {
    ExportBase::SetUp();
    openDatabase(u"SQLITE=" + pathOf(dir_ / "t.db") + u";Create=Yes");
    makeTable();
  }
  void TearDown() override {
    closeDatabase();
    ExportBase::TearDown();
  }
  void searchAll() { search(u"select コード, 名前, 数量, 単価, 日付 from csv_t order by コード", {2, 3}); }
};

TEST_F(ExportSqlite, ANumberInTheFirstColumnIsTheCommonFunctionsTextAndQuotesAreWrittenAsTheyAre) {
  exec(u"INSERT INTO csv_t VALUES ('B001', 'say \"hi\"', 5, 1.25, '2026-12-03')");
  // Column 0 is the number here, so the first field has no quotes. The column names are quoted
  // whatever the column holds.
  search(u"select 数量, 名前 from csv_t where コード = 'B001'", {0});
  setFileName(dir_ / "q.csv");
  ASSERT_TRUE(static_cast<bool>(writeCsv()));
  EXPECT_EQ(readBytes(dir_ / "q.csv"), cp(u"\"数量\",\"名前\"\r\n5,\"say \"hi\"\"\r\n"));
  EXPECT_EQ(readBytes(dir_ / "q.csd"), "nn,ss\r\n");
}

TEST_F(ExportSqlite, TheOverwriteQuestionIsAskedOnceAndNoKeepsEveryFile) {
  searchAll();
  writeBytes(dir_ / "a.csv", "old");
  writeBytes(dir_ / "a.csd", "old side");
  setFileName(dir_ / "a.csv");
  // The answer is queued before the call, because the message box takes it while WriteCSV runs.
  // Both files exist, yet one box covers the two.
  host::runtime().queueMsgBoxAnswer(host::msgbox::kNo);
  EXPECT_FALSE(static_cast<bool>(writeCsv()));
  EXPECT_EQ(readBytes(dir_ / "a.csv"), "old");
  EXPECT_EQ(readBytes(dir_ / "a.csd"), "old side");
  ASSERT_EQ(host::runtime().messageBoxes().size(), 1u);
  EXPECT_EQ(host::runtime().messageBoxes()[0].prompt, u"出力指定ファイルが既に存在しますが、上書きしますか?");
  EXPECT_EQ(host::runtime().messageBoxes()[0].buttons, 36);
  EXPECT_EQ(host::runtime().messageBoxes()[0].title, title_);

  host::runtime().queueMsgBoxAnswer(host::msgbox::kYes);
  EXPECT_TRUE(static_cast<bool>(writeCsv()));
  EXPECT_EQ(host::runtime().messageBoxes().size(), 2u);
  EXPECT_EQ(readBytes(dir_ / "a.csv"), cp(kExpected));
  EXPECT_EQ(readBytes(dir_ / "a.csd"), "ss,ss,nn,nn,ss\r\n");
  // Only the two files remain: nothing written beside them is left over.
  size_t files = 0;
  // The folder also holds the database and the INI file, so what is counted is names with a
  // leading dot, the form the writer's temporary files have.
  for (const auto& e : std::filesystem::directory_iterator(dir_)) files += e.path().filename().string()[0] == '.';
  EXPECT_EQ(files, 0u);
}

TEST_F(ExportSqlite, AnExistingSideFileAloneIsAskedAboutAndAPathWithoutADotHasNone) {
  searchAll();
  writeBytes(dir_ / "b.csd", "old side");
  setFileName(dir_ / "b.csv");
  host::runtime().queueMsgBoxAnswer(host::msgbox::kNo);
  EXPECT_FALSE(static_cast<bool>(writeCsv()));
  EXPECT_EQ(prompts(), std::vector<std::u16string>{u"出力指定ファイルが既に存在しますが、上書きしますか?"});
  EXPECT_FALSE(std::filesystem::exists(dir_ / "b.csv"));

  // The dot is in the folder's name and not in the file's, so it must not be taken for the start
  // of an extension. The one entry in the folder afterwards is the file itself.
  std::filesystem::create_directories(dir_ / "x.d");
  setFileName(dir_ / "x.d" / "plain");
  EXPECT_TRUE(static_cast<bool>(writeCsv()));
  EXPECT_EQ(readBytes(dir_ / "x.d" / "plain"), cp(kExpected));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "x.d"), {}), 1);
}

TEST_F(ExportSqlite, RefusalsWriteNothing) {
  searchAll();
  // The names in turn are blanks, a file in a missing folder, a folder in place of a file, and a
  // drive that leads nowhere. The folder does exist, but the single prompt shows that no overwrite
  // question is asked for it.
  struct Case {
    std::u16string name;
    std::u16string message;
  } cases[] = {
      {u"   ", u"CSV 出力ファイル名を入力して下さい。"},
      {pathOf(dir_ / "missing" / "c.csv"), u"CSV 出力ファイルが作成できません。"},
      {pathOf(dir_), u"CSV 出力ファイルが作成できません。"},
      {u"q:\\nodrive\\c.csv", u"CSV 出力ファイルが作成できません。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toUtf8(c.name));
    // A reset host starts the counts of boxes and beeps at zero for each case; the dialog and the
    // query form are then made again.
    host::runtime().reset();
    dialog_ = sampleForm("csv_dialog.json");
    dialog_["Show"].call();
    fm_ = Variant(dialog_.ref());
    searchAll();
    dialog_["TextCSV"]["Text"] = Variant(c.name);
    EXPECT_FALSE(static_cast<bool>(writeCsv()));
    EXPECT_EQ(prompts(), std::vector<std::u16string>{c.message});
    EXPECT_EQ(host::runtime().beepCount(), 1);
    EXPECT_TRUE(dialog_["CmdOK"]["Enabled"].toBool());
  }
  // A read-only file is not replaced.
  writeBytes(dir_ / "ro.csv", "keep");
  ::chmod((dir_ / "ro.csv").c_str(), 0444);
  setFileName(dir_ / "ro.csv");
  host::runtime().queueMsgBoxAnswer(host::msgbox::kYes);
  // Root may write in spite of mode 0444, so the check would mean nothing there.
  if (::geteuid() != 0) {
    EXPECT_FALSE(static_cast<bool>(writeCsv()));
    EXPECT_EQ(readBytes(dir_ / "ro.csv"), "keep");
  }
}

TEST_F(ExportSqlite, AnEmptyResultIsNoDataButNoRecordsAfterASearchIsAHeader) {
  search(u"select コード from csv_t where コード = 'none'", {});
  setFileName(dir_ / "e.csv");
  VBool ok = writeCsv();
  // The data-access result set moves to the first of no rows without
  // complaint, so the file holds the header alone.
  EXPECT_TRUE(static_cast<bool>(ok));
  EXPECT_EQ(readBytes(dir_ / "e.csv"), cp(u"\"コード\"\r\n"));

  // A data control that has never searched has no recordset.
  owner_ = sampleForm("query_form.json");
  // An empty reference stands for no recordset at all, which differs from a result without rows:
  // here the run is refused before a file is made.
  owner_["DataCtl"]["Recordset"] = Variant(Ref<Dispatch>());
  fmown_ = Variant(owner_.ref());
  setFileName(dir_ / "f.csv");
  EXPECT_FALSE(static_cast<bool>(writeCsv()));
  EXPECT_EQ(prompts().back(), u"データが検索されていません。");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "f.csv"));
}

TEST_F(ExportSqlite, CancelAfterFiftyRecordsKeepsThemAndShowsTheGridAgain) {
  exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
       u"INSERT INTO csv_t SELECT printf('N%03d', i), '名' || i, i, i * 1.5, '2026-01-01' FROM n");
  search(u"select コード, 数量 from csv_t where コード like 'N%' order by コード", {1});
  setFileName(dir_ / "c.csv");
  stepClock();
  // The handler posts itself again until the line reads 50, then disables CmdCancel, which
  // WriteCSV takes as the cancel. It needs the stepped clock: without a refresh at each record the
  // line could pass over 50.
  cancelAt(u"出力中...  50 件");
  EXPECT_FALSE(static_cast<bool>(writeCsv()));
  EXPECT_EQ(label(), u"出力キャンセルされました。");
  std::string bytes = readBytes(dir_ / "c.csv");
  std::string expected = "\"コード\",\"数量\"\r\n";
  // The line shows 50 when N001 to N050 are written. The cancel is seen before N051 is, and the
  // grid is left on that record.
  for (int i = 1; i <= 50; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "\"N%03d\",%d\r\n", i, i);
    expected += line;
  }
  EXPECT_EQ(bytes, cp(fromUtf8(expected)));
  // The side file comes at the end of a complete run, so a cancelled one has none.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "c.csd"));
  EXPECT_TRUE(owner_["GridData"]["Visible"].toBool());
  EXPECT_TRUE(dialog_["CmdCancel"]["Enabled"].toBool());
  EXPECT_EQ(owner_["GridData"]["Columns"](int16_t{0})["Text"].str(), u"N051");  // where the run stopped
}

TEST_F(ExportSqlite, AResultClosedWhileEventsRunEndsTheRunKeepingTheLinesWritten) {
  searchAll();
  setFileName(dir_ / "g.csv");
  stepClock();
  // The program closes the data control's result while the export lets
  // its events run (as closing the form does): the run stops there.
  host::runtime().post([this] { owner_["DataCtl"]["Recordset"] = Variant(Ref<Dispatch>()); });
  EXPECT_FALSE(static_cast<bool>(writeCsv()));
  EXPECT_EQ(prompts(), std::vector<std::u16string>{u"CSV 出力ファイル作成でエラーが発生しました。"});
  // Events first run at the line for 0 records, after the header and before the first row, so the
  // header is what had been written.
  EXPECT_EQ(readBytes(dir_ / "g.csv"), cp(u"\"コード\",\"名前\",\"数量\",\"単価\",\"日付\"\r\n"));
}

// Thousands of records go through the writer in batches: every one in
// order, and a handler that changes a column while pending events run
// changes the records after it.
TEST_F(ExportSqlite, ALongRunKeepsEveryRecordInOrderAndFollowsAColumnAHandlerChanges) {
  exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
       u"INSERT INTO csv_t SELECT printf('N%04d', i), '名' || i, i, i * 1.5, '2026-01-01' FROM n");
  search(u"select コード, 数量 from csv_t where コード like 'N%' order by コード", {1});
  setFileName(dir_ / "long.csv");
  stepClock();
  // Looks at the progress line each time events run and posts itself again until it reads 3000,
  // then makes the number column a text column and stops.
  std::function<void()> watch = [&] {
    if (label() == u"出力中...  3000 件") {
      owner_["GridData"]["Columns"](int16_t{1})["Alignment"] = Variant(int16_t{0});
      return;
    }
    host::runtime().post(watch);
  };
  host::runtime().post(watch);
  ASSERT_TRUE(static_cast<bool>(writeCsv()));
  std::string expected = "\"コード\",\"数量\"\r\n";
  for (int i = 1; i <= 5000; ++i) {
    char line[32];
    // Up to record 3000 the column is right-aligned and written bare; from 3001 on the new
    // alignment gives quotes. Records handled in a batch must not keep the old setting.
    std::snprintf(line, sizeof line, i <= 3000 ? "\"N%04d\",%d\r\n" : "\"N%04d\",\"%d\"\r\n", i, i);
    expected += line;
  }
  EXPECT_EQ(readBytes(dir_ / "long.csv"), cp(fromUtf8(expected)));
  // The side file describes the columns as they are at the end of the run, so the second is ss
  // although its first 3000 values are bare.
  EXPECT_EQ(readBytes(dir_ / "long.csd"), "ss,ss\r\n");
}

// A file that cannot grow (here: the process's file size limit) fails the
// run: the message, the name keeps what it held, no side file.
TEST_F(ExportSqlite, AFileThatFailsMidRunIsDiscardedAndReported) {
  // At some 50 bytes a line, 20000 rows make about a million bytes, well over the limit of 256 <<
  // 10 = 262144. The table is filled before the limit is set, since the limit holds for the
  // database file too.
  exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
       u"INSERT INTO csv_t SELECT printf('N%05d', i), '名前の長い得意先' || i, i, i * 1.5, '2026-01-01' FROM n");
  searchAll();
  writeBytes(dir_ / "full.csv", "old\r\n");
  setFileName(dir_ / "full.csv");
  host::runtime().queueMsgBoxAnswer(host::msgbox::kYes);  // overwrite
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // SIGXFSZ would end the process at the limit; ignored, it lets the write fail with an error that
  // the export can report.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit goes down. The hard limit stays, so the process may raise the soft one
  // again afterwards.
  small.rlim_cur = 256 << 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  VBool ok = writeCsv();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // The limit and the signal handling belong to the whole process and are put back before the
  // checks, so that a failed check cannot leave them to later tests.
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(static_cast<bool>(ok));
  EXPECT_EQ(prompts().back(), u"CSV 出力ファイル作成でエラーが発生しました。");
  EXPECT_EQ(readBytes(dir_ / "full.csv"), "old\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "full.csd"));
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".full.csv"), std::string::npos) << e.path();  // no temporary left
}

TEST_F(ExportSqlite, ProgressShowsTheCountWithTheSignBlank) {
  searchAll();
  setFileName(dir_ / "p.csv");
  stepClock();
  std::vector<std::u16string> seen;
  std::function<void()> watch = [&] {
    seen.push_back(label());
    host::runtime().post(watch);
  };
  host::runtime().post(watch);
  ASSERT_TRUE(static_cast<bool>(writeCsv()));
  // Events run before each record with the count written so far, so three rows show 0, 1 and 2.
  // One of the two blanks is a separator and the other the place of a minus sign.
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"出力中...  0 件", u"出力中...  1 件", u"出力中...  2 件"}));
}

TEST_F(ExportSqlite, ACharacterTheCodePageCannotHoldIsReportedNotLostSilently) {
  // CP932 has neither é nor the emoji. The run must fail instead of writing substitutes, and then
  // there is no side file and no remembered name.
  exec(u"INSERT INTO csv_t VALUES ('C001', 'café 😀', 1, 1, '2026-12-01')");
  searchAll();
  setFileName(dir_ / "l.csv");
  EXPECT_FALSE(static_cast<bool>(writeCsv()));
  EXPECT_EQ(prompts(), std::vector<std::u16string>{u"CSV 出力ファイル作成でエラーが発生しました。"});
  EXPECT_FALSE(std::filesystem::exists(dir_ / "l.csd"));
  std::u16string key = u"csvfile";
  int16_t flag = -1;
  EXPECT_EQ(VornSubCls::funcs().ReadIni(prv_, pgm_, key, flag), u"");
}

TEST_F(ExportSqlite, DialogHandlingAndTheStartingName) {
  VBool off(false), on(true);
  // Cancel starts disabled to show the difference: off leaves it disabled, while on enables it.
  dialog_["CmdCancel"]["Enabled"] = Variant(false);
  sub_->CtlCSVDialog(fm_, off);
  EXPECT_EQ(dialog_["MousePointer"].i32(), 11);
  EXPECT_FALSE(dialog_["TextCSV"]["Enabled"].toBool());
  EXPECT_FALSE(dialog_["CmdOK"]["Enabled"].toBool());
  EXPECT_FALSE(dialog_["CmdCancel"]["Enabled"].toBool());
  sub_->CtlCSVDialog(fm_, on);
  EXPECT_EQ(dialog_["MousePointer"].i32(), 0);
  EXPECT_TRUE(dialog_["CmdCancel"]["Enabled"].toBool());
  Variant nothing;
  sub_->CtlCSVDialog(nothing, on);  // tolerant

  std::u16string com = pathOf(dir_ / "vorn.ini");
  writeIni(dir_ / "vorn.ini", {u"[vorn]", u"vorncsvf=c:\\vorn\\default.csv"});
  // No private INI file exists yet, so the name comes from the common file. Once the private file
  // has csvfile, that name goes first.
  sub_->InitCSVDialog(fm_, com, prv_, pgm_);
  EXPECT_EQ(dialog_["TextCSV"]["Text"].str(), u"c:\\vorn\\default.csv");
  writeIni(dir_ / "0007.ini", {u"[uriage.exe]", u"csvfile=/tmp/last.csv"});
  sub_->InitCSVDialog(fm_, com, prv_, pgm_);
  EXPECT_EQ(dialog_["TextCSV"]["Text"].str(), u"/tmp/last.csv");
}

// The spreadsheet is a real program: a script that writes its arguments.
TEST_F(ExportSqlite, TheSpreadsheetStartsWithTheFilesAndFallsBackToTheOlderOne) {
  std::filesystem::path script = dir_ / "sheet.sh";
  // $0.args is a file beside the script. One argument goes on each line, so a name with a blank
  // that was split in two would show as two lines.
  writeBytes(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n");
  ::chmod(script.c_str(), 0755);
  std::u16string own = pathOf(dir_ / "prog.ini");
  // The first program does not exist, so its start fails and the older one's entry is used.
  writeIni(dir_ / "prog.ini", {u"[vorn]", u"vornexcel=" + pathOf(dir_ / "no-such-sheet"), u"vornoldex=" + pathOf(script)});
  auto argsWritten = [&] {
    // The script runs beside the test, so its output is complete only when the process has ended.
    for (const auto& p : host::runtime().processes()) host::runtime().waitProcess(p.pid);
    return readBytes(dir_ / "sheet.sh.args");
  };

  setFileName(dir_ / "my list.csv");
  VBool csv(true);
  sub_->DspCSVExcel(fm_, own, csv);
  EXPECT_EQ(argsWritten(), (dir_ / "my list.csv").string() + "\n");

  std::filesystem::remove(dir_ / "sheet.sh.args");
  dialog_["LabelMsg"]["Caption"] = Variant(u"処理中...  3 件");
  csv = VBool(false);
  sub_->DspCSVExcel(fm_, own, csv);
  // With csv false two names are passed, first the one with ~処理前_ in front of the file name, then
  // the file itself. Neither file has to exist for this.
  EXPECT_EQ(argsWritten(), (dir_ / "~処理前_my list.csv").string() + "\n" + (dir_ / "my list.csv").string() + "\n");
  EXPECT_EQ(label(), u"");
  // A progress caption is cleared by the start, as above, but a closing message such as the cancel
  // notice stays for the operator to read.
  dialog_["LabelMsg"]["Caption"] = Variant(u"入力処理キャンセルされました。");
  sub_->DspCSVExcel(fm_, own, csv);
  EXPECT_EQ(label(), u"入力処理キャンセルされました。");

  // No command configured at all starts nothing (not the file itself).
  std::u16string none = pathOf(dir_ / "none.ini");
  // Earlier starts stay in the list, so the count is compared and not tested for zero.
  size_t before = host::runtime().processes().size();
  csv = VBool(true);
  sub_->DspCSVExcel(fm_, none, csv);
  EXPECT_EQ(host::runtime().processes().size(), before);
}

}  // namespace
}  // namespace vorn::testing
