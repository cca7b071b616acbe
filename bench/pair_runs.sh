#!/usr/bin/env bash
# Two commands run alternately, many times, for differences of a few per
# cent that walk_bench.sh's rounds of 1,000,000 rows cannot show on a
# machine whose speed changes from second to second: short runs taken in
# close pairs (A then B, B then A in the next pair) are slowed alike.
#
#   bench/pair_runs.sh [--pairs N] [--cpu CPU] A... -- B...
#
#   --pairs N   pairs (default 40)
#   --cpu CPU   runs both under taskset -c CPU
#
# Prints the median of B's seconds over A's in the same pair, the
# quartiles of that ratio, and each command's fastest run. Output and
# errors of the commands are dropped; a failed run ends the script with
# status 1.
#
# Example: the SQLite ODBC walk against the rowset peer over 100,000 rows
#   bench/pair_runs.sh --cpu 6 build-bench/bin/odbc_char_walk --rowset 1000 "$C" -- build-bench/bin/rdo_walk "$C"
set -euo pipefail

pairs=40
pin=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --pairs) pairs=$2; shift 2 ;;
    --cpu) pin=(taskset -c "$2"); shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) break ;;
  esac
done
[[ $pairs =~ ^[1-9][0-9]*$ ]] || { echo "pair_runs: --pairs needs a positive number" >&2; exit 2; }
a=()
while [[ $# -gt 0 && $1 != -- ]]; do a+=("$1"); shift; done
[[ $# -gt 1 && ${#a[@]} -gt 0 ]] || { echo "usage: pair_runs.sh [--pairs N] [--cpu CPU] A... -- B..." >&2; exit 2; }
shift
b=("$@")

# The wall seconds of one run of the command given.
seconds() {
  local start=$EPOCHREALTIME
  "${pin[@]}" "$@" >/dev/null 2>&1 || { echo "pair_runs: $1 failed" >&2; exit 1; }
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN {printf "%.6f\n", b - a}'
}

times=$(mktemp)
trap 'rm -f "$times"' EXIT
for ((p = 0; p < pairs; p++)); do
  if ((p % 2)); then
    tb=$(seconds "${b[@]}")
    ta=$(seconds "${a[@]}")
  else
    ta=$(seconds "${a[@]}")
    tb=$(seconds "${b[@]}")
  fi
  echo "$ta $tb" >>"$times"
done
awk '
  { ta[NR] = $1; tb[NR] = $2; r[NR] = $2 / $1 }
  function sorted(v, n,   i, j, x) {
    for (i = 2; i <= n; i++) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; j--) v[j + 1] = v[j]; v[j + 1] = x }
  }
  END {
    n = NR
    sorted(r, n); sorted(ta, n); sorted(tb, n)
    printf "B/A: median %.4f, quartiles %.4f-%.4f, over %d pairs; fastest A %.4f s, B %.4f s\n",
           r[int((n + 1) / 2)], r[int(n / 4) + 1], r[int((3 * n + 3) / 4)], n, ta[1], tb[1]
  }' "$times"
