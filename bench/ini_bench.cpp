// ReadIni on a 1,000-key file: a repeated read of one key from the unchanged
// (cached) file, and the first read of the file (read and parse); parsing
// hostile files and the memory they take.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ini_document.h"
#include "ini_file.h"
#include "vorn/text/dos_path.h"
#include "vornfunc_impl.h"

namespace {

struct Fixture {
  std::filesystem::path dir;
  Fixture() {
    char tmpl[] = "/tmp/vornfunc_bench_XXXXXX";
    dir = ::mkdtemp(tmpl);
    vorn::text::setDrive(u'b', dir);
    std::ofstream out(dir / "big.ini", std::ios::binary);
    for (int s = 0; s < 10; ++s) {
      out << "[section" << s << "]\r\n";
      for (int k = 0; k < 100; ++k)
        out << "key" << k << "=c:\\vorn\\prog\\value number " << s * 100 + k << "\r\n";
    }
    out.close();
    // Unchanged for longer than the cache's two-second window, so that its
    // timestamps are trusted (the change time cannot be set back).
    ::sleep(3);
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_ReadIniCached(benchmark::State& state) {
  fixture();
  auto f = vorn::make<vorn::VornFuncImpl>();
  std::u16string file = u"b:\\big.ini", section = u"Section7", key = u"KEY42";
  int16_t flag = -1;
  f->ReadIni(file, section, key, flag);
  for (auto _ : state) benchmark::DoNotOptimize(f->ReadIni(file, section, key, flag));
}
BENCHMARK(BM_ReadIniCached);

void BM_ReadIniFirstRead(benchmark::State& state) {
  fixture();
  auto f = vorn::make<vorn::VornFuncImpl>();
  std::u16string file = u"b:\\big.ini", section = u"Section7", key = u"KEY42";
  int16_t flag = -1;
  for (auto _ : state) {
    vorn::func::clearIniCache();
    benchmark::DoNotOptimize(f->ReadIni(file, section, key, flag));
  }
}
BENCHMARK(BM_ReadIniFirstRead);

// The floor under a cached read of a watched file: the check of the
// inotify descriptor with nothing queued that every such read makes (a
// poll), and the non-blocking read it replaced.
void BM_EmptyWatchCheck(benchmark::State& state) {
  int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ::inotify_add_watch(fd, fixture().dir.c_str(), IN_MODIFY);
  for (auto _ : state) {
    pollfd queued{fd, POLLIN, 0};
    benchmark::DoNotOptimize(::poll(&queued, 1, 0));
  }
  ::close(fd);
}
BENCHMARK(BM_EmptyWatchCheck);

void BM_EmptyWatchRead(benchmark::State& state) {
  int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ::inotify_add_watch(fd, fixture().dir.c_str(), IN_MODIFY);
  alignas(inotify_event) char buf[4096];
  for (auto _ : state) benchmark::DoNotOptimize(::read(fd, buf, sizeof buf));
  ::close(fd);
}
BENCHMARK(BM_EmptyWatchRead);

// The cheapest system call, for scale.
void BM_NullSystemCall(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(::syscall(SYS_getppid));
}
BENCHMARK(BM_NullSystemCall);

// The same read with watches off (VORN_INI_WATCH=0): a stat() per read.
void BM_ReadIniCachedByStat(benchmark::State& state) {
  fixture();
  ::setenv("VORN_INI_WATCH", "0", 1);
  vorn::func::clearIniCache();
  auto f = vorn::make<vorn::VornFuncImpl>();
  std::u16string file = u"b:\\big.ini", section = u"Section7", key = u"KEY42";
  int16_t flag = -1;
  f->ReadIni(file, section, key, flag);
  for (auto _ : state) benchmark::DoNotOptimize(f->ReadIni(file, section, key, flag));
  ::unsetenv("VORN_INI_WATCH");
  vorn::func::clearIniCache();
}
BENCHMARK(BM_ReadIniCachedByStat);

// The floor under a cached read checked by stat: the one stat() of the file.
void BM_StatOfTheFile(benchmark::State& state) {
  std::string path = (fixture().dir / "big.ini").string();
  struct stat st {};
  for (auto _ : state) benchmark::DoNotOptimize(::stat(path.c_str(), &st));
}
BENCHMARK(BM_StatOfTheFile);

// The component path mapped to the host path, as every call does.
void BM_HostPath(benchmark::State& state) {
  fixture();
  std::u16string file = u"b:\\big.ini";
  for (auto _ : state) benchmark::DoNotOptimize(vorn::text::hostPath(file));
}
BENCHMARK(BM_HostPath);

}  // namespace

// Parsing a 1 MB hostile file (bare CRs, or short distinct keys): the time,
// and the document's memory per byte of the file.
void BM_ParseHostile(benchmark::State& state) {
  std::string bytes;
  for (int i = 0; bytes.size() < (1u << 20); ++i) bytes += state.range(0) == 0 ? "\r" : "k" + std::to_string(i) + "=\r";
  size_t used = 0;
  for (auto _ : state) {
    auto doc = vorn::func::IniDocument::parse(bytes);
    used = doc.memoryUse();
    benchmark::DoNotOptimize(used);
  }
  state.counters["memory_per_byte"] = static_cast<double>(used) / static_cast<double>(bytes.size());
}
BENCHMARK(BM_ParseHostile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
