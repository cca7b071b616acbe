// A program that runs one CSV export or import on the files of a folder, to
// be killed at a random point by tests/csv/kill_test.cpp:
//   csv_kill_child export DIR   big.db's table t to DIR/out.csv (answering Yes to overwrite)
//   csv_kill_child import DIR   DIR/in.csv, every record applied
// Exit status 0 when the run completed.
#include <cstdio>
#include <string>
#include <vector>

#include "vorn/automation/host.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/form_json.h"
#include "vorn/host/runtime.h"
#include "vorn/rdo/rdo.h"
#include "vorn/registry/registry.h"
#include "vorn/sub/vornsub.h"

using namespace vorn;

namespace {

// Runs one CSV export or import from start to end in a process of its own, so that a parent can
// kill it at any moment. main sets up the registration file and the data controls, shows the
// dialog form and passes it to one of the two run functions. That function loads an owner form,
// puts the CSV path in the dialog's TextCSV and makes the calls. The working files all sit in the
// folder argument; the forms come from the source tree.
HostObject form(const char* file) {
  return HostObject(host::loadFormFile(std::string(VORN_SOURCE_DIR) + "/examples/forms/" + file));
}

int exportRun(const std::string& dir, Variant& fm, VornSubCls& sub) {
  HostObject owner = form("query_form.json");
  owner["DataCtl"]["ConnectionString"] = Variant(fromUtf8("SQLITE=" + dir + "/big.db"));
  owner["DataCtl"]["RecordSource"] = Variant(u"select * from t");
  owner["DataCtl"]["Refresh"].call();
  owner["GridData"]["Columns"](int16_t{2})["Alignment"] = Variant(int16_t{1});
  Variant fmown(owner.ref());
  HostObject(fm.toObject())["TextCSV"]["Text"] = Variant(fromUtf8(dir + "/out.csv"));
  // The answer is queued before WriteCSV can ask, since no user is present to give it.
  host::runtime().queueMsgBoxAnswer(host::msgbox::kYes);
  std::u16string prv = fromUtf8(dir + "/0007.ini"), pgm = u"uriage.exe", title = u"t";
  return sub.WriteCSV(fm, fmown, prv, pgm, title) ? 0 : 1;
}

int importRun(const std::string& dir, Variant& fm, VornSubCls& sub) {
  HostObject owner = form("entry_form.json");
  Variant fmown(owner.ref());
  HostObject(fm.toObject())["TextCSV"]["Text"] = Variant(fromUtf8(dir + "/in.csv"));
  std::u16string prv = fromUtf8(dir + "/0007.ini"), pgm = u"uriage.exe", title = u"t";
  int32_t itemct = 0, tm = 0, ct = 0;
  int16_t fno = 0, fno2 = 0, mode = 0;
  if (!sub.ChkCSV(fm, fmown, prv, pgm, title, itemct, fno, fno2)) return 1;
  // Sized from itemct, which starts at 0 and is filled in by ChkCSV, so this cannot move above
  // that call.
  SafeArray dt = SafeArray::vector(VarType::String, 0, itemct - 2);
  while (!sub.CSVEOF(fno)) {
    if (!sub.ChkCSVMode(fm, fmown, tm, ct, itemct, mode, dt, title, fno, fno2)) return 1;
    if (!sub.WriteCSVLog(fm, fmown, ct, itemct, mode, dt, title, fno, fno2)) return 1;
  }
  std::u16string none;
  // Reached once the loop has taken the input to its end; the failure returns above skip it.
  sub.ErrCSV(fm, fmown, none, title, fno, fno2);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: csv_kill_child export|import DIR\n");
    return 2;
  }
  const std::string what = argv[1], dir = argv[2];
  try {
    registry::setRegistrationFile(dir + "/components.ini");
    rdo::connectDataControls();
    HostObject dialog = form("csv_dialog.json");
    dialog["Show"].call();
    Variant fm(dialog.ref());
    auto sub = make<VornSubCls>();
    // Any word other than export runs the import.
    return what == "export" ? exportRun(dir, fm, *sub) : importRun(dir, fm, *sub);
  } catch (const AutomationError& e) {
    // Status 3 keeps a raised error apart from 1, a CSV call that returned false, and 2, a wrong
    // argument count.
    std::fprintf(stderr, "%d %s\n", e.number(), toUtf8(e.description()).c_str());
    return 3;
  }
}
