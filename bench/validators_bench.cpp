// ChkDate in the value form, the web pages' date check: a typed date that
// the check zero-fills and corrects (2001.2.30 -> 2001.02.28), one already in
// shape, a refused text, and an empty optional field, through the typed
// method and late-bound by name.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>
#include <dlfcn.h>
#include <unistd.h>

#include "vorn/registry/registry.h"
#include "vorn/web/vornweb.h"

namespace {

using namespace vorn;

// The folder of the web library this program runs with; the build puts every
// library of the tree there.
std::filesystem::path libraryDir() {
  Dl_info info{};
  ::dladdr(reinterpret_cast<void*>(&VornWebCls::serverModule), &info);
  return std::filesystem::path(info.dli_fname).parent_path();
}

// A registration file of its own, naming the common-function library of this
// build tree.
struct Registration {
  Registration() {
    dir = std::filesystem::temp_directory_path() / ("vorn-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    registry::setRegistrationFile(dir / "components.ini");
    registry::registerLibrary(libraryDir() / "libvornfunc.so");
  }
  ~Registration() {
    registry::setRegistrationFile({});
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};

void chkDate(benchmark::State& state, const char16_t* typed, bool nuFlag) {
  static Registration reg;
  auto web = make<VornWebCls>();
  Variant def(u"");
  VBool nu = nuFlag, shortYear = true;
  const Variant input(typed);
  for (auto _ : state) {
    Variant field = input;
    benchmark::DoNotOptimize(web->ChkDate(field, def, nu, shortYear));
    benchmark::DoNotOptimize(field);
  }
}

void chkDateLateBound(benchmark::State& state) {
  static Registration reg;
  auto web = make<VornWebCls>();
  const DispId id = web->idOf(u"ChkDate");
  for (auto _ : state) {
    std::array<Variant, 4> args{Variant(u"2001.2.30"), Variant(u""), Variant(true), Variant(true)};
    benchmark::DoNotOptimize(web->invoke(id, kMethod, args));
  }
}

BENCHMARK_CAPTURE(chkDate, corrected, u"2001.2.30", true);
BENCHMARK_CAPTURE(chkDate, in_shape, u"2049.12.31", true);
BENCHMARK_CAPTURE(chkDate, two_digit_year, u"49.1.1", true);
BENCHMARK_CAPTURE(chkDate, refused, u"2001.13.01", true);
BENCHMARK_CAPTURE(chkDate, empty_optional, u"", false);
BENCHMARK(chkDateLateBound);

}  // namespace

BENCHMARK_MAIN();
