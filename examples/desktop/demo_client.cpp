/*
 * Drives the desktop demo: the constructor prepares a work folder, a database and INI files,
 * creates the components by name and loads four forms, then wire() attaches their event handlers.
 * Controls are wired only when a form's Load runs, because an unload replaces them. From then on
 * clicks and menu items lead to methods that pack Variants into a vector and go through callSub,
 * which turns an AutomationError into a message box. The database is probed again before each
 * query or entry run. exporting_ and closedMidExport_ carry the state of a running export between
 * runExport and the handlers that fire while it runs.
 */
#include "demo_client.h"

#include "demo_access.h"

#include <sqlite3.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "vorn/automation/error.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/form_json.h"
#include "vorn/host/model.h"
#include "vorn/host/runtime.h"
#include "vorn/registry/registry.h"
#include "vorn/text/codepage.h"

namespace vorn::demo {

namespace fs = std::filesystem;

namespace {

// Runs one or more statements and throws on the first that fails. SQLite allocates the message, so
// it is copied into a string before sqlite3_free; err can stay null, hence the fallback text.
void exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string what = err ? err : "sqlite error";
    sqlite3_free(err);
    throw std::runtime_error(what);
  }
}

// INI files as the programs keep them: the system code page, CR LF.
void writeIni(const fs::path& file, const std::vector<std::u16string>& lines) {
  // Every line, the last included, ends in CR LF, and binary mode keeps those bytes as written.
  // The text is joined as UTF-8 and converted to the code page in one go; an existing file is
  // replaced.
  std::string text;
  for (const auto& l : lines) text += toUtf8(l) + "\r\n";
  std::ofstream(file, std::ios::binary) << text::toCodePage(fromUtf8(text));
}

// A form description with the database as its data control's source.
Ref<Dispatch> loadWithDatabase(const fs::path& file, const fs::path& db) {
  std::ifstream in(file, std::ios::binary);
  if (!in) raise(53, fromUtf8(file.string()));
  // Exceptions are turned off for the parse, so bad JSON comes back as a discarded value instead
  // of a throw.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded()) return host::loadFormFile(file);  // the loader names the fault
  for (auto& c : j["controls"])
    if (c.value("type", "") == "DataControl") {
      // The description's own fields and rows are dropped, so that the control's data comes from
      // the connection and not from the file.
      c.erase("fields");
      c.erase("rows");
      c["ConnectionString"] = "SQLITE=" + db.string();
    }
  return host::loadForm(j.dump());
}

}  // namespace

// Opening alone proves little, since SQLite reads the file lazily; the select on sqlite_master
// forces a read and so finds a file that is no database. Read-only mode without the create flag
// makes a missing file a fault instead of creating an empty one.
std::u16string databaseFault(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string fault;
  if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    fault = sqlite3_errmsg(db);
  else if (sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
    fault = sqlite3_errmsg(db);
  // The handle is closed on every path, as SQLite may return one even when opening fails; closing
  // null does nothing. The fault text was copied before this, because sqlite3_errmsg's buffer
  // belongs to the handle.
  sqlite3_close(db);
  if (fault.empty()) return {};
  return u"データベースを開けません: " + fromUtf8(file.string()) + u" (" + fromUtf8(fault) + u")";
}

// Needs a file without these tables: a plain "create table" fails on an existing one, and the
// error is thrown on after the handle is closed.
void makeSampleDatabase(const fs::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot create " + file.string());
  }
  try {
    // Order 00000105 has null for 金額 and 日付, and a comparison with null is not true, so neither of
    // the program's own conditions finds it: 日付 >= '2026-12-01' gives four of the five rows, 金額 >=
    // 10000 gives two (12800 and 23000).
    exec(db,
         "create table 売上 (伝票番号 varchar(8) primary key, 得意先名 varchar(40), 金額 numeric(12,2), 日付 date);"
         "insert into 売上 values ('00000101', '山田商店', 12800, '2026-12-01'), ('00000102', '佐藤工業', 4500.50, "
         "'2026-12-02'), ('00000103', '田中', 800, '2026-12-03'), ('00000105', '鈴木物産', null, null),"
         "('00000106', '高橋電機', 23000, '2026-12-05');"
         "create table 受注 (受注番号 varchar(8) primary key, 得意先名 varchar(40), 金額 numeric(12,2));"
         "insert into 受注 values ('00000201', '山田商店', 3000), ('00000202', '佐藤工業', 1200);"
         "create table 受注履歴 (受注番号 varchar(8), 得意先名 varchar(40), 金額 numeric(12,2), 区分 varchar(4));"
         "insert into 受注履歴 values ('00000200', '高橋', 300, '削除');");
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  sqlite3_close(db);
}

// The order of the steps matters: folders before the files in them, the database before the INI
// text that names it, registration before CreateObject, and all four forms loaded before wire()
// dereferences them.
DemoClient::DemoClient(qt::Desktop& desktop, const fs::path& libDir, const fs::path& formsDir, fs::path work,
                       fs::path database)
    : desktop_(desktop), work_(std::move(work)), db_(std::move(database)) {
  fs::create_directories(work_ / "prog");
  fs::create_directories(work_ / "pini");
  if (db_.empty()) {
    db_ = work_ / "sales.db";
    // A sample left by an earlier run is removed first, since makeSampleDatabase cannot fill a
    // file that already has its tables. A database passed in by the caller is never deleted here.
    fs::remove(db_);
    makeSampleDatabase(db_);
  }
  if (std::u16string fault = databaseFault(db_); !fault.empty()) raiseText(3051, fault);
  writeIni(work_ / "vorn.ini", {u"[vorn]", u"vornprog=" + fromUtf8((work_ / "prog").string()) + u"/",
                                u"vornpini=" + fromUtf8((work_ / "pini").string()) + u"/", u"[odbc]",
                                u"dsnadoc=SQLITE=" + fromUtf8(db_.string())});
  writeIni(work_ / "prog" / "uriage.ini", {u"[field]", u"伝票番号=<8", u"得意先名=20", u"金額=10"});

  // The components, created by name as a client program creates them.
  registry::setRegistrationFile(work_ / "components.ini");
  for (const char* lib : {"libvornfunc.so", "libvornsub.so", "libvornrdo.so"}) registry::registerLibrary(libDir / lib);
  sub_ = registry::CreateObject(u"VornSub.VornSubCls");
  rdo_ = registry::CreateObject(u"VornRdo.rdoEngine");
  func_ = registry::CreateObject(u"VornFunc.VornFuncCls");

  host::runtime().setAppTitle(kTitle);
  query_ = loadWithDatabase(formsDir / "query_form.json", db_);
  entry_ = host::loadFormFile(formsDir / "entry_form.json");
  csv_ = host::loadFormFile(formsDir / "csv_dialog.json");
  sql_ = host::loadFormFile(formsDir / "sql_dialog.json");
  queryLayout_.program = kQueryProgram;
  queryLayout_.query = true;
  entryLayout_.program = kEntryProgram;
  // Append mode creates the operator's file when it is missing and keeps the settings of an
  // earlier run when it exists. Its name must match what privateIni() builds from kOperator.
  std::ofstream(work_ / "pini" / "demo.ini", std::ios::app);
  wire();
}

// With the work folder /tmp/w this gives /tmp/w/pini/demo.ini.
std::u16string DemoClient::privateIni() const { return fromUtf8((work_ / "pini").string()) + u"/" + kOperator + u".ini"; }

namespace {
// The control is looked up now, not at the click, so the handler belongs to the control that
// exists at this moment and has to be set again once the form is rebuilt. An unknown name raises
// 424 from control().
void onClick(Dispatch& form, std::u16string_view name, std::function<void()> fn) {
  host::setEventHandler(control(form, name), u"Click", [fn](Dispatch&) { fn(); });
}
}  // namespace

void DemoClient::wire() {
  // Each form wires its controls when it loads: the first Show, and again
  // after an Unload (closing the window) rebuilt them from the description.
  host::setEventHandler(*query_, u"Load", [this](Dispatch&) { wireQuery(); });
  host::setEventHandler(*entry_, u"Load", [this](Dispatch&) { wireEntry(); });
  host::setEventHandler(*csv_, u"Load", [this](Dispatch&) { wireCsvDialog(); });
  host::setEventHandler(*sql_, u"Load", [this](Dispatch&) { wireSqlDialog(); });
  for (Dispatch* f : {query_.get(), entry_.get()})
    host::setEventHandler(*f, u"Resize", [this](Dispatch& form) { relayout(form); });
  // Closing the dialog or the query form during an export is a cancel: the
  // export stops before it reads the next record of a form that is gone.
  // A closed dialog comes back in its design state, so its new Cancel
  // button is the one turned off, before the export reads it again
  // (pending events run within DoEvents).
  for (Dispatch* f : {csv_.get(), query_.get()})
    host::setEventHandler(*f, u"Unload", [this](Dispatch& form) {
      if (!exporting_) return;
      // Only the dialog's own closing is remembered: its message line is then out of sight, and
      // runExport repeats the text in a box.
      if (&form == csv_.get()) closedMidExport_ = true;
      host::runtime().post([this] { put(control(*csv_, u"CmdCancel"), u"Enabled", Variant(false)); });
    });
  desktop_.setMenuHandler([this](Dispatch& form, const std::u16string& name, int) { menu(form, name); });
}

void DemoClient::wireQuery() {
  onClick(*query_, u"CmdExec", [this] { runQuery(); });
  onClick(*query_, u"CmdSQL", [this] { savedConditions(); });
  onClick(*query_, u"CmdCSV", [this] { exportCsv(); });
  onClick(*query_, u"CmdExit", [this] { host::runtime().unload(*query_); });
  // Changes that loadConditions makes to the list itself can arrive here too; applyConditions
  // drops them while applying_ is set, and also an index of -1.
  host::setEventHandler(control(*query_, u"ComboSQL"), u"Change", [this](Dispatch& combo) {
    applyConditions(prop(combo, u"ListIndex").toI4());
  });
  put(control(*query_, u"TextTnPs", 0), u"Text", Variant(std::u16string(kOperator)));
  loadConditions();
  // Recorded before restoreSize, so that the layout kept for later resizing is the design one and
  // not that of the saved window size.
  recordLayout(*query_);
  restoreSize(*query_);
}

void DemoClient::wireEntry() {
  onClick(*entry_, u"CmdExec", [this] { runEntry(); });
  onClick(*entry_, u"CmdExit", [this] { host::runtime().unload(*entry_); });
  put(control(*entry_, u"TextTnPs", 0), u"Text", Variant(std::u16string(kOperator)));
  recordLayout(*entry_);
  restoreSize(*entry_);
}

void DemoClient::wireCsvDialog() {
  onClick(*csv_, u"CmdOK", [this] { runExport(); });
  // Cancel stops a running export (the export reads the button's Enabled
  // once a record); otherwise it closes the dialog.
  onClick(*csv_, u"CmdCancel", [this] {
    if (exporting_) put(control(*csv_, u"CmdCancel"), u"Enabled", Variant(false));
    else call(*csv_, u"Hide");
  });
}

void DemoClient::wireSqlDialog() {
  onClick(*sql_, u"CmdOK", [this] { saveConditions(); });
  onClick(*sql_, u"CmdName", [this] { renameConditions(); });
  onClick(*sql_, u"CmdDlt", [this] { deleteConditions(); });
  onClick(*sql_, u"CmdCancel", [this] { call(*sql_, u"Hide"); });
}

void DemoClient::menu(Dispatch& form, const std::u16string& name) {
  if (&form != query_.get() && &form != entry_.get()) return;
  // The zoom percentage is the name from its ninth character on: IDM_SIZE150 gives 150.
  // IDM_SIZEDEF is tested earlier and lacks the digit 1 of the prefix, so std::stoi always finds
  // at least one digit. Saving and zooming serve both forms; the names after the second form test
  // act on the query form alone.
  if (name == u"IDM_SAVESIZE") saveSize(form);
  else if (name == u"IDM_SIZEDEF") zoom(form, 100);
  else if (name.rfind(u"IDM_SIZE1", 0) == 0 || name == u"IDM_SIZE200") zoom(form, std::stoi(toUtf8(name.substr(8))));
  else if (&form != query_.get()) return;
  else if (name == u"IDM_EXEC") runQuery();
  else if (name == u"IDM_CSV") exportCsv();
  else if (name == u"IDM_ABOUT") about();
}

// The first Show of each form raises its Load, which does the wiring. The query form comes last so
// that it ends up active.
void DemoClient::show() {
  for (Dispatch* f : {entry_.get(), query_.get()}) call(*f, u"Show");
}

// The arguments are taken by reference because methods hand results back in them; runEntry and
// about read the vector after the call. An empty optional means the call failed and the user has
// been told, which a caller can tell apart from a result of False.
std::optional<Variant> DemoClient::callSub(std::u16string_view method, std::vector<Variant>& args) {
  try {
    return sub_->call(method, args);
  } catch (const AutomationError& e) {
    host::runtime().messageBox(std::u16string(method) + u": " + fromUtf8(std::to_string(e.number())) + u" " +
                                   e.description(),
                               16, kTitle);
    return std::nullopt;
  }
}

void DemoClient::runQuery() {
  // The query method carries on past a data control that cannot refresh
  // (the grid keeps its records); the user is told first instead.
  if (std::u16string fault = databaseFault(db_); !fault.empty()) {
    host::runtime().messageBox(fault, 16, kTitle);
    return;
  }
  Variant fm(query_);
  const std::u16string ini = fromUtf8((work_ / "vorn.ini").string());
  std::vector<Variant> off{fm, Variant(false), Variant(true), Variant(int16_t{3})};
  callSub(u"CtlQueryForm", off);
  std::vector<Variant> run{fm,        Variant(u"*"), Variant(u"売上"), Variant(int16_t{3}), Variant(int32_t{0}),
                           Variant(ini), Variant(u""), Variant(u""),   Variant(u""),        Variant(std::u16string(kQueryProgram))};
  callSub(u"RunQuerySQL", run);
  // Reached even when RunQuerySQL fails, since callSub does not pass an AutomationError on;
  // otherwise the form would stay in the state set by the first CtlQueryForm call.
  std::vector<Variant> on{fm, Variant(true), Variant(true), Variant(int16_t{3})};
  callSub(u"CtlQueryForm", on);
}

void DemoClient::runEntry() {
  if (std::u16string fault = databaseFault(db_); !fault.empty()) {
    host::runtime().messageBox(fault, 16, kTitle);
    return;
  }
  try {
    // The connection is opened at the first run and reused after that. cn_ is assigned only once
    // the open succeeds, so a failed attempt is tried again at the next click.
    if (!cn_) {
      Variant env = invoke(*rdo_, u"rdoEnvironments", {Variant(int16_t{0})});
      cn_ = Ref<Dispatch>(invoke(*env.objectIf(), u"OpenConnection",
                                 {Variant(u""), Variant(int16_t{1}), Variant(false),
                                  Variant(u"SQLITE=" + fromUtf8(db_.string()))})
                              .objectIf());
    }
  } catch (const AutomationError& e) {
    host::runtime().messageBox(e.description(), 16, kTitle);
    return;
  }
  Ref<Dispatch> rs;
  try {
    rs = Ref<Dispatch>(invoke(*cn_, u"OpenResultset", {Variant(u"select * from 受注")}).objectIf());
  } catch (const AutomationError& e) {
    host::runtime().messageBox(e.description(), 16, kTitle);
    return;
  }
  std::vector<Variant> args{Variant(entry_), Variant(u"受注番号, 得意先名, 金額"), Variant(u"受注"), Variant(u"受注履歴"),
                            Variant(cn_),    Variant(rs), Variant(int16_t{1}), Variant(int16_t{0}), Variant(int16_t{0})};
  if (!callSub(u"RunEntrySQL", args)) return;
  // The client shows the records in the entry grid, a row each.
  try {
    // Read from the argument vector rather than from rs, because the method may have put another
    // result set there. With no object the list of rows stays empty.
    Dispatch* result = args[5].objectIf();
    Dispatch& grid = control(*entry_, u"GridData");
    // All records are collected before the grid is touched, so an error while reading them leaves
    // the grid as it was.
    std::vector<std::vector<std::u16string>> rows;
    if (result) {
      for (; !prop(*result, u"EOF").toBool(); invoke(*result, u"MoveNext", {})) {
        Variant cols = prop(*result, u"rdoColumns");
        std::vector<std::u16string> row;
        for (int16_t c = 0; c < 3; ++c) {
          Variant v = prop(*invoke(*cols.objectIf(), u"Item", {Variant(c)}).objectIf(), u"Value");
          row.push_back(v.isNull() ? u"" : v.toStr());
        }
        rows.push_back(std::move(row));
      }
    }
    // One row more than the records, for the heading row, and never fewer than two: two orders
    // give 3 rows, none gives 2.
    put(grid, u"Rows", Variant(static_cast<int32_t>(std::max<size_t>(rows.size() + 1, 2))));
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < 3; ++c) {
        // An indexed put takes the indexes first and the new value last. Both indexes are shifted
        // by one, so the first record's 受注番号 goes to cell (1, 1), and row 0 and column 0 are left
        // alone.
        std::vector<Variant> cell{Variant(static_cast<int32_t>(r + 1)), Variant(static_cast<int32_t>(c + 1)),
                                  Variant(rows[r][c])};
        grid.invoke(grid.idOf(u"TextMatrix"), kPut, cell);
      }
  } catch (const AutomationError& e) {
    host::runtime().messageBox(e.description(), 16, kTitle);
  }
}

void DemoClient::exportCsv() {
  std::vector<Variant> init{Variant(csv_), Variant(fromUtf8((work_ / "vorn.ini").string())),
                            Variant(privateIni()), Variant(std::u16string(kQueryProgram))};
  callSub(u"InitCSVDialog", init);
  call(*csv_, u"Show");
  std::vector<Variant> on{Variant(csv_), Variant(true)};
  callSub(u"CtlCSVDialog", on);
}

bool DemoClient::runExport() {
  std::vector<Variant> off{Variant(csv_), Variant(false)}, on{Variant(csv_), Variant(true)};
  callSub(u"CtlCSVDialog", off);
  // Set before WriteCSV starts, because the Cancel and Unload handlers run inside that call and
  // choose their action by this flag.
  exporting_ = true;
  closedMidExport_ = false;
  std::vector<Variant> args{Variant(csv_), Variant(query_), Variant(privateIni()),
                            Variant(std::u16string(kQueryProgram)), Variant(kTitle)};
  const std::optional<Variant> result = callSub(u"WriteCSV", args);
  const bool ok = result && result->toBool();
  // Cleared before the dialog is enabled or hidden again, so that Cancel goes back to closing the
  // dialog. A failed call also gets here, with ok false, and then the dialog is not hidden.
  exporting_ = false;
  callSub(u"CtlCSVDialog", on);
  if (ok) call(*csv_, u"Hide");
  // The export's last word went to the dialog's message line; with the
  // dialog closed the user reads it in a box.
  if (closedMidExport_)
    host::runtime().messageBox(prop(control(*csv_, u"LabelMsg"), u"Caption").toStr(), 48, kTitle);
  return ok;
}

// The last three arguments go in empty and are read back after the call as the lines of the box;
// after a failure callSub has already shown the error.
void DemoClient::about() {
  std::vector<Variant> args{Variant(u"1.00"), Variant(u"~|~2026.12.25 ver 1.00 desktop demo~|~"), Variant(u""),
                            Variant(u""), Variant(u"")};
  if (!callSub(u"SetVerSub", args)) return;
  host::runtime().messageBox(args[2].toStr() + u"\n" + args[3].toStr() + u"\n" + args[4].toStr(), 64, kTitle);
}

}  // namespace vorn::demo
