// The web component's files under load, each next to its yardstick in the
// same run:
//   CntWebPage on one page from 16 threads (late-bound, as a page calls it)
//   against a bare loop of lock, read, write and rename of the same file;
//   WriteUploadBin storing the file of a 50 MB body against cp of the same
//   bytes. Figures and the machine: docs/benchmarks.md.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "vorn/automation/safearray.h"
#include "vorn/text/dos_path.h"
#include "vorn/web/vornweb.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr size_t kUploadBytes = 50u << 20;
const std::string kBoundary = "----WebKitFormBoundaryBench0123456789";

struct Fixture {
  fs::path dir;
  std::string content;  // the uploaded file
  vorn::Variant body;   // the whole multipart body
  Fixture() {
    char tmpl[] = "/tmp/vornweb_bench_XXXXXX";
    dir = ::mkdtemp(tmpl);
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "up");
    vorn::text::setDrive(u'z', dir);
    std::mt19937_64 rng(7);
    content.resize(kUploadBytes);
    for (size_t i = 0; i + 8 <= content.size(); i += 8) {
      uint64_t r = rng();
      std::memcpy(&content[i], &r, 8);
    }
    std::string b = "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"title\"\r\n\r\nbench\r\n--" +
                    kBoundary + "\r\nContent-Disposition: form-data; name=\"upfile\"; filename=\"big.bin\"\r\n" +
                    "Content-Type: application/octet-stream\r\n\r\n" + content + "\r\n--" + kBoundary + "--\r\n";
    body = vorn::Variant(vorn::SafeArray::bytes(std::vector<uint8_t>(b.begin(), b.end())));
    std::ofstream(dir / "source.bin", std::ios::binary) << content;
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// --- counters ---

void BM_CntWebPage(benchmark::State& state) {
  Fixture& f = fixture();
  auto web = vorn::make<vorn::VornWebCls>();
  const vorn::DispId id = web->idOf(u"CntWebPage");
  const char16_t* ip = state.range(0) ? u"10.1.2.3" : u"";
  for (auto _ : state) {
    vorn::Variant args[4] = {vorn::Variant(ip), vorn::Variant(u"z:\\data\\"), vorn::Variant(u"shop~list.asp"),
                             vorn::Variant(u"bench")};
    benchmark::DoNotOptimize(web->invoke(id, vorn::kMethod, args));
  }
  state.SetItemsProcessed(state.iterations());
  (void)f;
}
BENCHMARK(BM_CntWebPage)->Arg(0)->ArgName("with_address")->Threads(16)->UseRealTime();
BENCHMARK(BM_CntWebPage)->Arg(1)->ArgName("with_address")->Threads(16)->UseRealTime();

// The same file, by hand: lock its byte of the folder's lock file, read the
// number, write it plus one to a temporary file, rename that over the file.
void BM_BareCounterLoop(benchmark::State& state) {
  Fixture& f = fixture();
  const fs::path file = f.dir / "data" / "shop~list.asp";
  const fs::path lock = f.dir / "data" / ".counters.lock";
  const fs::path temp = f.dir / "data" / (".bare.tmp-" + std::to_string(state.thread_index()));
  for (auto _ : state) {
    int lfd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    struct flock range{};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = 12345;
    range.l_len = 1;
    ::fcntl(lfd, F_OFD_SETLKW, &range);
    char buf[64] = {};
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    long n = 0;
    if (fd >= 0) {
      ssize_t got = ::read(fd, buf, sizeof buf - 1);
      if (got > 0) n = std::strtol(buf, nullptr, 10);
      ::close(fd);
    }
    std::string line = std::to_string(n + 1) + "\r\n";
    int wfd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    benchmark::DoNotOptimize(::write(wfd, line.data(), line.size()));
    ::close(wfd);
    ::rename(temp.c_str(), file.c_str());
    ::close(lfd);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareCounterLoop)->Threads(16)->UseRealTime();

// --- uploads ---

void BM_WriteUploadBin(benchmark::State& state) {
  Fixture& f = fixture();
  auto web = vorn::make<vorn::VornWebCls>();
  const vorn::DispId id = web->idOf(u"WriteUploadBin");
  const int32_t length = static_cast<int32_t>(f.body.array().size());
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(f.dir / "up" / "big.bin");
    state.ResumeTiming();
    vorn::Variant args[4] = {vorn::Variant(u"z:\\up\\"), vorn::Variant(), vorn::Variant(length), vorn::Variant()};
    std::swap(args[1], f.body);  // the page's own array, as a by-reference argument
    vorn::Variant ok = web->invoke(id, vorn::kMethod, args);
    std::swap(args[1], f.body);
    if (!ok.toBool()) state.SkipWithError("WriteUploadBin failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kUploadBytes));
}
BENCHMARK(BM_WriteUploadBin)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Cp(benchmark::State& state) {
  Fixture& f = fixture();
  const std::string src = (f.dir / "source.bin").string(), dst = (f.dir / "up" / "copy.bin").string();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(dst);
    state.ResumeTiming();
    const char* argv[] = {"cp", src.c_str(), dst.c_str(), nullptr};
    pid_t pid;
    if (::posix_spawnp(&pid, "cp", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
      state.SkipWithError("cp did not start");
      break;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (status != 0) state.SkipWithError("cp failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kUploadBytes));
}
BENCHMARK(BM_Cp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
