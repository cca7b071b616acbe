// The system code page: a short mixed Japanese/ASCII string (the size of an
// INI line) and a megabyte string, both ways, CP932 and UTF-8.
#include <benchmark/benchmark.h>

#include <string>

#include "vorn/text/codepage.h"

namespace {

using namespace vorn::text;

// 100 UTF-16 units: kanji, kana, half-width katakana, ASCII.
std::u16string shortText() {
  std::u16string s = u"検索条件=売上日付 >= '2024.01.01' AND 得意先コード = 'ｱｲｳ0001' ; 備考：全角～半角";
  while (s.size() < 100) s += u"x";
  s.resize(100);
  return s;
}

std::u16string megabyteText() {
  std::u16string piece = shortText();
  std::u16string s;
  while (s.size() < (1u << 20)) s += piece;
  return s;
}

void ToCodePage(benchmark::State& state, int cp, std::u16string text) {
  setCodePage(cp);
  for (auto _ : state) benchmark::DoNotOptimize(toCodePage(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}

void FromCodePage(benchmark::State& state, int cp, std::u16string text) {
  setCodePage(cp);
  std::string bytes = toCodePage(text);
  for (auto _ : state) benchmark::DoNotOptimize(fromCodePage(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK_CAPTURE(ToCodePage, cp932_100, 932, shortText());
BENCHMARK_CAPTURE(FromCodePage, cp932_100, 932, shortText());
BENCHMARK_CAPTURE(ToCodePage, cp932_1MB, 932, megabyteText());
BENCHMARK_CAPTURE(FromCodePage, cp932_1MB, 932, megabyteText());
BENCHMARK_CAPTURE(ToCodePage, utf8_100, 65001, shortText());
BENCHMARK_CAPTURE(FromCodePage, utf8_100, 65001, shortText());

}  // namespace

BENCHMARK_MAIN();
