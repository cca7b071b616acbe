// Format costs on the two hot shapes: the clock and file-date pattern on a
// date, and a grouped two-decimal number. Both patterns come from the
// per-thread cache after the first call.
#include <benchmark/benchmark.h>

#include "vorn/automation/datetime.h"
#include "vorn/text/format.h"

namespace vorn::text {
namespace {

void BM_FormatDateClock(benchmark::State& state) {
  const Variant d(makeDate({2026, 12, 22, 17, 5, 9}));
  for (auto _ : state) benchmark::DoNotOptimize(Format(d, u"yyyy.mm.dd hh:mm:ss"));
}
BENCHMARK(BM_FormatDateClock);

void BM_FormatDateClockWeekday(benchmark::State& state) {
  const Variant d(makeDate({2026, 12, 22, 17, 5, 9}));
  for (auto _ : state) benchmark::DoNotOptimize(Format(d, u"yyyy.mm.dd ddd hh:mm:ss"));
}
BENCHMARK(BM_FormatDateClockWeekday);

void BM_FormatNumberGrouped(benchmark::State& state) {
  const Variant n(1234.5);
  for (auto _ : state) benchmark::DoNotOptimize(Format(n, u"#,##0.00"));
}
BENCHMARK(BM_FormatNumberGrouped);

void BM_SignedNumberText(benchmark::State& state) {
  double n = 120;
  for (auto _ : state) benchmark::DoNotOptimize(signedNumberText(n));
}
BENCHMARK(BM_SignedNumberText);

// A pattern compiled on every call (the cache holds 16): the cost of a miss.
void BM_FormatCacheMiss(benchmark::State& state) {
  const Variant n(1234.5);
  std::u16string patterns[17];
  for (int k = 0; k < 17; ++k) patterns[k] = u"#,##0.00" + std::u16string(static_cast<size_t>(k), u' ');
  int k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Format(n, patterns[k]));
    k = (k + 1) % 17;
  }
}
BENCHMARK(BM_FormatCacheMiss);

}  // namespace
}  // namespace vorn::text

BENCHMARK_MAIN();
