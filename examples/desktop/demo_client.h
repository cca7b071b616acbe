// The desktop demo client: the sample query and entry forms on a SQLite
// sales database, their buttons and menu items wired to the VornSubCls
// methods as a client program wires them (created by name, called late-bound).
//
// Query form: CmdExec runs the query from the condition boxes (RunQuerySQL,
// with CtlQueryForm around it), CmdSQL opens the SQL dialog with the saved
// condition names (InitSQLDialog, CtlSQLDialog; saving from it is not wired), CmdCSV opens the CSV dialog whose OK writes the result
// (WriteCSV, with its progress line and cancel), the size menu
// items zoom the form (ZoomForm), IDM_SAVESIZE keeps the window size
// (SavWinSize), IDM_ABOUT shows the version texts (SetVerSub). A method that
// fails, or is not built yet, answers with a message box naming the error.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "vorn/automation/dispatch.h"
#include "vorn/qt/desktop.h"

namespace vorn::demo {

class DemoClient {
 public:
  // Makes the work folder (INI files; the database when `database` is
  // empty: a sample one in the work folder) and loads both forms from
  // `formsDir`. Fails with the model's error on a bad description, with 3051
  // when the database cannot be opened.
  DemoClient(qt::Desktop& desktop, const std::filesystem::path& libDir, const std::filesystem::path& formsDir,
             std::filesystem::path work, std::filesystem::path database = {});

  Dispatch& queryForm() const { return *query_; }
  Dispatch& entryForm() const { return *entry_; }
  Dispatch& csvDialog() const { return *csv_; }
  Dispatch& sqlDialog() const { return *sql_; }
  const std::filesystem::path& database() const { return db_; }
  // Shows both forms, the query form active.
  void show();

  // What the buttons and menu items do (also called by the scripted walk).
  void runQuery();
  // Entry form: RunEntrySQL on the order table (deleted rows from its
  // history), the records shown in the entry grid.
  void runEntry();
  // Opens the CSV dialog; its OK runs the export (runExport), its Cancel
  // (or closing the dialog) stops a running export, keeping what it wrote.
  void exportCsv();
  // Returns WriteCSV's result.
  bool runExport();
  void savedConditions();
  void zoom(int percent);
  void saveSize();
  void about();

 private:
  // Calls a VornSubCls method late-bound; an error becomes a message box.
  // Its result; std::nullopt after a failure.
  std::optional<Variant> callSub(std::u16string_view method, std::vector<Variant>& args);
  void wire();
  void menu(Dispatch& form, const std::u16string& name);

  qt::Desktop& desktop_;
  std::filesystem::path work_, db_;
  Ref<Dispatch> sub_, rdo_, cn_;  // rdo_ keeps the data access loaded for the data controls
  Ref<Dispatch> query_, entry_, csv_, sql_;
  bool exporting_ = false;
  bool closedMidExport_ = false;
};

// "" when `file` opens as a SQLite database, else what is wrong, for the user.
std::u16string databaseFault(const std::filesystem::path& file);

// Writes the sample sales table into a new SQLite file.
void makeSampleDatabase(const std::filesystem::path& file);

}  // namespace vorn::demo
