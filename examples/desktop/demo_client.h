// The desktop demo client: the sample query and entry forms on a SQLite
// sales database, their buttons and menu items wired to the VornSubCls
// methods as a client program wires them (created by name, called late-bound).
//
// Query form: CmdExec runs the query from the condition boxes (RunQuerySQL,
// with CtlQueryForm around it), CmdSQL opens the SQL dialog whose buttons
// save, rename and delete the operator's named conditions (AddPrvSQL,
// RenamePrvSQL, DltPrvSQL), picking a condition in ComboSQL puts it into the
// boxes (SetSQL), CmdCSV opens the CSV dialog whose OK writes the result
// (WriteCSV, with its progress line and cancel), IDM_ABOUT shows the version
// texts (SetVerSub). On both forms the size menu items zoom (ZoomForm), a
// resized window lays its controls out again (ResizeQueryForm /
// ResizeEntryForm from the form's Resize event, on the layout SavCtlPos
// recorded at Load), IDM_SAVESIZE keeps the window size (SavWinSize) and the
// next Load opens the form at that size. A method that fails answers with a
// message box naming the error.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "vorn/automation/dispatch.h"
#include "vorn/qt/desktop.h"

namespace vorn::demo {

// The caption of the client's message boxes.
inline constexpr char16_t kTitle[] = u"売上照会デモ";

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
  // Opens the SQL dialog listing the saved condition names.
  void savedConditions();
  // The SQL dialog's buttons: save the boxes under TextNew's name (or over
  // the selected name), rename the selected one, delete it.
  void saveConditions();
  void renameConditions();
  void deleteConditions();
  // Puts entry `index` of the query form's ComboSQL into its boxes.
  void applyConditions(int32_t index);
  void zoom(int percent) { zoom(*query_, percent); }
  void zoom(Dispatch& form, int percent);
  void saveSize() { saveSize(*query_); }
  void saveSize(Dispatch& form);
  void about();

  // The operator signed in on both forms (TextTnPs(0)), the program names
  // (sections of the private INI file) and that file.
  static constexpr char16_t kOperator[] = u"demo";
  static constexpr char16_t kQueryProgram[] = u"uriage.exe";
  static constexpr char16_t kEntryProgram[] = u"juchu.exe";
  std::u16string privateIni() const;
  // A key of that file's `section` (ReadIni of the common functions); "" when absent.
  std::u16string readPrivate(const std::u16string& section, std::u16string_view key);

 private:
  // Calls a VornSubCls method late-bound; an error becomes a message box.
  // Its result; std::nullopt after a failure.
  std::optional<Variant> callSub(std::u16string_view method, std::vector<Variant>& args);
  // What a form's Load does: the handlers of its controls (the controls are
  // new after each Unload), the operator, the design layout, the saved size.
  void wire();
  void wireQuery();
  void wireEntry();
  void wireCsvDialog();
  void wireSqlDialog();
  void menu(Dispatch& form, const std::u16string& name);

  // A form's design layout (SavCtlPos) for its re-layout after a resize.
  struct Layout {
    std::u16string program;
    bool query = false;
    bool recorded = false;
    Variant w, h, le, tp, wi, he, fo;
  };
  Layout& layoutOf(Dispatch& form) { return &form == query_.get() ? queryLayout_ : entryLayout_; }
  void recordLayout(Dispatch& form);
  void relayout(Dispatch& form);
  void restoreSize(Dispatch& form);

  // The query form's conditions: the program's own (indexes 0 to
  // kOwnLast) and the operator's saved ones after them, four parts each.
  void loadConditions();
  // Calls `method` with `args` followed by the four condition arrays
  // (in the order `order` names them: f, w, o, g) and `tail`; the arrays
  // the method changed are kept.
  std::optional<Variant> callWithConditions(std::u16string_view method, std::vector<Variant> args,
                                            std::u16string_view order, std::vector<Variant> tail);

  qt::Desktop& desktop_;
  std::filesystem::path work_, db_;
  Ref<Dispatch> sub_, rdo_, cn_, func_;  // rdo_ keeps the data access loaded for the data controls
  Ref<Dispatch> query_, entry_, csv_, sql_;
  Layout queryLayout_, entryLayout_;
  Variant qf_, qw_, qo_, qg_;
  bool applying_ = false;
  bool exporting_ = false;
  bool closedMidExport_ = false;
};

// "" when `file` opens as a SQLite database, else what is wrong, for the user.
std::u16string databaseFault(const std::filesystem::path& file);

// Writes the sample sales table into a new SQLite file.
void makeSampleDatabase(const std::filesystem::path& file);

}  // namespace vorn::demo
