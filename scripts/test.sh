#!/usr/bin/env bash
# The tests: installs what is missing, builds with warnings as errors and
# runs every test; builds the fuzz targets with clang and runs each for a
# short while (FUZZ_SECONDS, default 30); then builds again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
jobs=$(nproc 2>/dev/null || echo 2)

scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$jobs"

scripts/fuzz.sh "${FUZZ_SECONDS:-30}"

scripts/build.sh build-asan -DVORN_SANITIZE=ON -DVORN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"
