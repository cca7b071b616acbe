#!/usr/bin/env bash
# examples/web/web_road.sh on this build: on a SQLite file, and on the
# PostgreSQL server of VORN_TEST_PG when it is set. Each run must log in,
# store both posts and read them back, and show no password.
#   run_web_road.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1 build=$2
check() {
  local out=$1
  grep -q '{"method":"ChkPass","result":"山田太郎"}' <<<"$out"
  [[ $(grep -c '{"method":"WebBrdAdd","result":true}' <<<"$out") == 2 ]]
  grep -q '{"$v3":"2026.12.24"}' <<<"$out"
  grep -qF "{\"\$v5\":\"It's fine; 'quotes' -- stay\"}" <<<"$out"
  never 'Kataro' "$out"
  if grep -qi 'PWD=[^*]' <<<"$out"; then echo "a password in the output" >&2; exit 1; fi
}
# Fails when the output holds the text.
never() {
  if grep -qF -- "$1" <<<"$2"; then echo "the output shows a secret" >&2; exit 1; fi
}
check "$("$src/examples/web/web_road.sh" "$build" 2>&1)"
if [[ -n ${VORN_TEST_PG:-} ]]; then
  out=$("$src/examples/web/web_road.sh" "$build" "$VORN_TEST_PG" 2>&1)
  check "$out"
  pw=$(sed -n 's/.*PWD=\([^;]*\).*/\1/p' <<<"$VORN_TEST_PG")
  [[ -z $pw ]] || never "$pw" "$out"
fi
echo "web road: ok"
