// A client of the installed package: typed and late-bound calls.
#include <cstdio>
#include <string>
#include <vector>

#include "vorn/automation/ustring.h"
#include "vorn/gym/vorngym.h"
#include "vorn/registry/registry.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  try {
    const std::string libdir = argv[2];
    vorn::registry::setRegistrationFile(argv[1]);
    vorn::registry::registerLibrary(libdir + "/libvornfunc.so");
    vorn::registry::registerLibrary(libdir + "/libvorngym.so");

    auto gym = vorn::make<vorn::VornGymCls>();
    std::u16string ver, verl, title, copy, list;
    if (gym->SetVerGym(ver, verl, title, copy, list) != u"2.00") return 3;

    vorn::Ref<vorn::Dispatch> late = vorn::registry::CreateObject(u"VornGym.VornGymCls");
    std::vector<vorn::Variant> args(5, vorn::Variant(u""));
    vorn::Variant r = late->call(u"SetVerGym", args);
    std::printf("%s %s\n", vorn::toUtf8(r.toStr()).c_str(), vorn::toUtf8(args[2].toStr()).c_str());
    return late->members().size() == 4 ? 0 : 4;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
