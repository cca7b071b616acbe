// One CSV run through VornSubCls, timed from outside by csv_bench.sh:
//   csv_run export <sqlite file> <out.csv>   WriteCSV of `select * from t` shown in a query form's grid
//                                            (id, qty and price right-aligned, as numbers)
//   csv_run import <in.csv>                  ChkCSV, then ChkCSVMode and WriteCSVLog for every record
// Prints rows=<records>. The common functions come from the build
// (a registration file of the run's own in /tmp).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "vorn/automation/host.h"
#include "vorn/automation/ustring.h"
#include "vorn/host/form_json.h"
#include "vorn/host/runtime.h"
#include "vorn/rdo/rdo.h"
#include "vorn/registry/registry.h"
#include "vorn/sub/vornsub.h"

using namespace vorn;

namespace {

// Where the run's file name is remembered (removed at the end).
std::string privateIni() { return "/tmp/csv_run-" + std::to_string(::getpid()) + "-prv.ini"; }

HostObject form(const char* file) {
  return HostObject(host::loadFormFile(std::string(VORN_SOURCE_DIR) + "/examples/forms/" + file));
}

int exportRun(const std::string& db, const std::string& out, Variant& fm, VornSubCls& sub) {
  HostObject owner = form("query_form.json");
  owner["DataCtl"]["ConnectionString"] = Variant(fromUtf8("SQLITE=" + db));
  owner["DataCtl"]["RecordSource"] = Variant(u"select * from t");
  owner["DataCtl"]["Refresh"].call();
  for (int16_t c : {0, 2, 3}) owner["GridData"]["Columns"](c)["Alignment"] = Variant(int16_t{1});
  Variant fmown(owner.ref());
  HostObject(fm.toObject())["TextCSV"]["Text"] = Variant(fromUtf8(out));
  if (std::filesystem::exists(out)) host::runtime().queueMsgBoxAnswer(host::msgbox::kYes);  // an earlier run's file
  std::u16string prv = fromUtf8(privateIni()), pgm = u"bench.exe", title = u"bench";
  if (!sub.WriteCSV(fm, fmown, prv, pgm, title)) return 1;
  std::printf("rows=%d\n", owner["DataCtl"]["Recordset"]["RecordCount"].i32());
  return 0;
}

int importRun(const std::string& in, Variant& fm, VornSubCls& sub) {
  HostObject owner = form("entry_form.json");
  Variant fmown(owner.ref());
  HostObject(fm.toObject())["TextCSV"]["Text"] = Variant(fromUtf8(in));
  std::u16string prv = fromUtf8(privateIni()), pgm = u"bench.exe", title = u"bench";
  int32_t itemct = 0, tm = 0, ct = 0;
  int16_t fno = 0, fno2 = 0, mode = 0;
  if (!sub.ChkCSV(fm, fmown, prv, pgm, title, itemct, fno, fno2)) return 1;
  SafeArray dt = SafeArray::vector(VarType::String, 0, itemct - 2);
  while (!sub.CSVEOF(fno)) {
    if (!sub.ChkCSVMode(fm, fmown, tm, ct, itemct, mode, dt, title, fno, fno2)) return 1;
    if (!sub.WriteCSVLog(fm, fmown, ct, itemct, mode, dt, title, fno, fno2)) return 1;
  }
  sub.CSVClose(fno, fno2);
  std::printf("rows=%d\n", ct);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string what = argc > 1 ? argv[1] : "";
  if (!((what == "export" && argc == 4) || (what == "import" && argc == 3))) {
    std::fprintf(stderr, "usage: csv_run export DB OUT.csv | csv_run import IN.csv\n");
    return 2;
  }
  std::filesystem::path reg = "/tmp/csv_run-" + std::to_string(::getpid()) + ".ini";
  int rc = 3;
  try {
    registry::setRegistrationFile(reg);
    registry::registerLibrary(VORN_FUNC_LIB);
    rdo::connectDataControls();
    HostObject dialog = form("csv_dialog.json");
    dialog["Show"].call();
    Variant fm(dialog.ref());
    auto sub = make<VornSubCls>();
    rc = what == "export" ? exportRun(argv[2], argv[3], fm, *sub) : importRun(argv[2], fm, *sub);
    for (const auto& b : host::runtime().messageBoxes())
      if (b.answer != host::msgbox::kYes) std::fprintf(stderr, "%s\n", toUtf8(b.prompt).c_str());
  } catch (const AutomationError& e) {
    std::fprintf(stderr, "%d %s\n", e.number(), toUtf8(e.description()).c_str());
  }
  for (const std::string& f : {reg.string(), privateIni()}) {
    std::filesystem::remove(f);
    std::filesystem::remove(f + ".lock");
  }
  return rc;
}
