#!/usr/bin/env bash
# The full load run of the access counters: 16 threads and, separately,
# 4 processes each calling CntWebSes and CntWebPage 1,000 times (CALLS) on
# one page from one address, with the month turning half-way (CI runs the
# same tests with 100 calls per caller).
#   scripts/counters_load.sh [CALLS] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
calls=${1:-1000}
dir=${2:-build}
cmake --build "$dir" --target web_counters_tests >/dev/null
VORN_LOAD_CALLS=$calls "$dir/bin/web_counters_tests" --gtest_filter='CounterLoad.*'
