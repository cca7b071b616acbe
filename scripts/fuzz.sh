#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan and UBSan) and runs each one for
# SECONDS (default 120) on a fresh corpus seeded from fuzz/corpus/<name>/
# when present. Any crash, leak or sanitizer report fails the run.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-120}
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORN_FUZZ=ON -DVORN_SANITIZE=ON -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_BENCH=OFF >/dev/null
targets=()
for src in fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake --build build-fuzz -j "$jobs" --target "${targets[@]}"
for t in "${targets[@]}"; do
  corpus=$(mktemp -d)
  [[ -d fuzz/corpus/$t ]] && cp -r "fuzz/corpus/$t/." "$corpus/"
  bin=$(find build-fuzz -type f -name "$t" -perm -u+x | head -1)
  echo "fuzzing $t for ${seconds}s"
  "$bin" -max_total_time="$seconds" -print_final_stats=0 "$corpus" 2>&1 | tail -3
  rm -rf "$corpus"
done
