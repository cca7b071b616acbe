#!/usr/bin/env bash
# The tests: installs what is missing, builds with warnings as errors and
# runs every test; builds the fuzz targets with clang and runs each for a
# short while (FUZZ_SECONDS, default 30); then builds again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test there.
#
# The data tests run on PostgreSQL too: a throwaway cluster on 127.0.0.1
# (scripts/pg_start.sh), stopped at the end unless it was up before. Its
# connect string reaches the tests in VORN_TEST_PG; in CI (CI set) the
# PostgreSQL tests must run (VORN_TEST_PG_REQUIRED=1), elsewhere they are
# skipped when the server cannot start.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
jobs=$(nproc 2>/dev/null || echo 2)

if [[ -n ${CI:-} ]]; then export VORN_TEST_PG_REQUIRED=1; fi
if scripts/pg_start.sh --check 2>/dev/null; then
  VORN_TEST_PG=$(scripts/pg_start.sh)
elif VORN_TEST_PG=$(scripts/pg_start.sh); then
  trap 'scripts/pg_stop.sh' EXIT
elif [[ -n ${CI:-} ]]; then
  echo "test.sh: PostgreSQL did not start" >&2
  exit 1
else
  echo "test.sh: PostgreSQL did not start; its tests are skipped" >&2
  VORN_TEST_PG=""
fi
export VORN_TEST_PG

scripts/build.sh build
# A test that hangs is ended after 300 s and run once more (a rare hang of
# the X11 grid-copy test under heavy load is not found yet).
ctest --test-dir build --output-on-failure --timeout 300 --repeat after-timeout:2 -j "$jobs"

scripts/fuzz.sh "${FUZZ_SECONDS:-30}"

scripts/build.sh build-asan -DVORN_SANITIZE=ON -DVORN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
# intercept_tls_get_addr=0: the sanitizer of g++ 12 guesses the size of a
# dlopen'ed library's thread-local block from bytes before it when the block
# starts 16 bytes into a page, and the leak check then crashes on the guess;
# without the interception the blocks still count as reachable (the loader
# allocated them).
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/tests/rdo/lsan_odbc_drivers.supp \
  ctest --test-dir build-asan --output-on-failure --timeout 300 --repeat after-timeout:2 -j "$jobs"
