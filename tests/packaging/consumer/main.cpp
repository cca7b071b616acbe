// A client of the installed package: typed and late-bound calls, and a data
// control on a SQLite file named by a plain path. Every Vorn library in the
// process must come from the installed prefix.
//   consumer REGISTRATION_FILE LIBDIR DATABASE
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "vorn/automation/host.h"
#include "vorn/automation/ustring.h"
#include "vorn/gym/vorngym.h"
#include "vorn/host/model.h"
#include "vorn/registry/registry.h"
#include "vorn/version.h"

static_assert(VORN_VERSION_MAJOR == 2, "the package's own version header");

namespace {

// The Vorn libraries mapped into this process that are not in libdir.
int foreignLibraries(const std::string& libdir) {
  std::ifstream maps("/proc/self/maps");
  int foreign = 0;
  for (std::string line; std::getline(maps, line);) {
    auto slash = line.find('/');
    if (slash == std::string::npos || line.find("/libvorn", slash) == std::string::npos) continue;
    std::string path = line.substr(slash);
    if (path.rfind(libdir + "/", 0) != 0) {
      std::fprintf(stderr, "loaded from outside the prefix: %s\n", path.c_str());
      ++foreign;
    }
  }
  return foreign;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  try {
    const std::string libdir = argv[2];
    vorn::registry::setRegistrationFile(argv[1]);
    for (const char* lib : {"libvornfunc.so", "libvorngym.so", "libvornrdo.so"})
      vorn::registry::registerLibrary(libdir + "/" + lib);

    auto gym = vorn::make<vorn::VornGymCls>();
    std::u16string ver, verl, title, copy, list;
    if (gym->SetVerGym(ver, verl, title, copy, list) != u"2.00") return 3;

    vorn::Ref<vorn::Dispatch> late = vorn::registry::CreateObject(u"VornGym.VornGymCls");
    std::vector<vorn::Variant> args(5, vorn::Variant(u""));
    vorn::Variant r = late->call(u"SetVerGym", args);
    if (late->members().size() != 4) return 4;

    // A data control on the database file by its plain path: the data-access
    // library is found through the registration file, not through linking.
    vorn::Ref<vorn::Dispatch> form = vorn::host::newForm(u"FormProbe");
    vorn::Ref<vorn::Dispatch> data = vorn::host::addControl(*form, u"DataControl", u"DataProbe");
    vorn::HostObject d = vorn::ObjectOf(vorn::Variant(data));
    d["ConnectionString"] = vorn::Variant(vorn::fromUtf8(argv[3]));
    d["RecordSource"] = vorn::Variant(u"select a from t order by a");
    d["Refresh"].call();
    int32_t rows = 0;
    for (vorn::HostObject rs = d["Recordset"].object(); !rs["EOF"].toBool(); rs["MoveNext"].call()) ++rows;
    std::printf("%s %s rows=%d\n", vorn::toUtf8(r.toStr()).c_str(), vorn::toUtf8(args[2].toStr()).c_str(), rows);
    if (rows != 3) return 5;
    return foreignLibraries(libdir) == 0 ? 0 : 6;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
