#!/usr/bin/env bash
# The data-access walks against their yardsticks, measured in one run with
# public tools only (/usr/bin/time for wall time and peak memory).
#
# A 1,000,000-row table t(id, name, qty, price, day) is walked whole and
# every column of every row is read:
#
#   native       rdo_walk SQLITE=<file>            vs  sqlite3 <file> 'select * from t' >/dev/null
#   sqlite-odbc  rdo_walk DRIVER={SQLite3};...      vs  odbc_walk on the same driver and file
#   postgresql   rdo_walk DRIVER={PostgreSQL ...}   vs  odbc_walk on the same connect string
#
# Ours is measured twice per backend: through a data control's Recordset
# (Fields(i).Value) and through an rdoResultset (rdoColumns(i).Value). The
# commands of a backend run in turn (ours, yardstick, ours, ...) so that a
# drift of the machine's speed touches both alike; each figure is the median
# of the runs, peak memory the largest of them. Our walks and odbc_walk print
# a checksum of the rows they read; a walk that reads other rows than its
# yardstick, or a failed run, ends the script with status 1.
#
#   bench/rdo_bench.sh [--runs N] [--rows N] [--build DIR] [--db FILE]
#                      [--pg CONNECT | --pg-start | --no-pg]
#
#   --runs N      runs of every command (default 5)
#   --rows N      rows of t (default 1000000)
#   --build DIR   the build with rdo_walk, odbc_walk and bench_db
#                 (default build-bench; built here when it is configured)
#   --db FILE     the SQLite file (default /tmp/vorn-bench-<rows>.db; made when missing)
#   --pg CONNECT  an ODBC connect string to a PostgreSQL database to hold t
#                 (made when missing; a t of another size is an error, never dropped)
#   --pg-start    a cluster of the benchmark's own (scripts/pg_start.sh on port
#                 VORN_BENCH_PG_PORT, default 54391, in /tmp/vorn-bench-pg); t is
#                 rebuilt there when its size differs
#   --no-pg       no PostgreSQL (the default when neither --pg nor --pg-start is given)
#
# The SQLite ODBC driver is the odbcinst.ini entry VORN_BENCH_SQLITE_DRIVER
# (default SQLite3). Connect strings are never printed: they may hold a password.
# Targets: native within 1.5 times sqlite3, the ODBC backend within 1.3
# times odbc_walk on the same driver, peak memory under 50 MiB.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

runs=5
rows=1000000
build=$root/build-bench
db=
pg=
pg_mode=none
while [[ $# -gt 0 ]]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --rows) rows=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --db) db=$2; shift 2 ;;
    --pg) pg=$2; pg_mode=given; shift 2 ;;
    --pg-start) pg_mode=own; shift ;;
    --no-pg) pg_mode=none; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "rdo_bench: unknown argument $1 (--help lists them)" >&2; exit 2 ;;
  esac
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "rdo_bench: --runs needs a positive number" >&2; exit 2; }
[[ $rows =~ ^[1-9][0-9]*$ ]] || { echo "rdo_bench: --rows needs a positive number" >&2; exit 2; }
db=${db:-/tmp/vorn-bench-$rows.db}
sqlite_driver=${VORN_BENCH_SQLITE_DRIVER:-SQLite3}
timer=/usr/bin/time
[[ -x $timer ]] || { echo "rdo_bench: $timer (GNU time) is needed" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "rdo_bench: the sqlite3 command-line tool is needed" >&2; exit 1; }

bin=$build/bin
if [[ ! -x $bin/rdo_walk || ! -x $bin/odbc_walk || ! -x $bin/bench_db ]]; then
  if [[ -f $build/build.ninja || -f $build/Makefile ]]; then
    cmake --build "$build" --target rdo_walk odbc_walk bench_db >&2
  else
    echo "rdo_bench: no build in $build; configure one first:" >&2
    echo "  cmake -S $root -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build $build --target rdo_walk odbc_walk bench_db" >&2
    exit 1
  fi
fi

work=$(mktemp -d /tmp/rdo_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

# --- the databases ---
"$bin/bench_db" --rows "$rows" "$db" >&2
case $pg_mode in
  own)
    pg=$(VORN_PG_PORT=${VORN_BENCH_PG_PORT:-54391} VORN_PG_DIR=/tmp/vorn-bench-pg "$root/scripts/pg_start.sh")
    "$bin/bench_db" --rows "$rows" --replace "$pg" >&2 ;;
  given)
    "$bin/bench_db" --rows "$rows" "$pg" >&2 ;;
esac

# --- measuring ---
# One run of a command (an array named by $2) under /usr/bin/time; appends
# "wall_seconds peak_kib" to $work/<label>.fig and keeps its output in
# $work/<label>.out. Returns the command's exit status. Seconds come in
# hundredths: a table of fewer than 100,000 rows is too quick to compare.
measure() {
  local label=$1
  local -n cmd=$2
  local figures=$work/$label.time
  if ! "$timer" -f "%e %M" -o "$figures" "${cmd[@]}" >"$work/$label.out" 2>"$work/$label.err"; then
    echo "rdo_bench: $label failed:" >&2
    grep -v '^Command exited' "$work/$label.err" "$figures" >&2 || true
    return 1
  fi
  tail -1 "$figures" >>"$work/$label.fig"
}

median() { sort -n | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
wall() { awk '{print $1}' "$work/$1.fig" | median; }
peak_mib() { awk 'BEGIN {m = 0} {if ($2 > m) m = $2} END {printf "%.1f", m / 1024}' "$work/$1.fig"; }

failed=0
# The checksum line of a walk; all runs of a label must print the same.
walk_result() { sort -u "$work/$1.results" 2>/dev/null || true; }

# Runs ours (one or more labels) and the yardstick in turn, $runs times,
# after one run of each that is not counted (it brings the data into the
# caches). Arguments: yardstick label, then our labels; each label names an
# array of its command.
compare() {
  local yard=$1; shift
  local label
  for label in "$@" "$yard"; do
    measure "warmup_$label" "$label" || { failed=1; return 1; }
  done
  for ((i = 1; i <= runs; i++)); do
    for label in "$@" "$yard"; do
      measure "$label" "$label" || { failed=1; return 1; }
      grep -h '^rows=' "$work/$label.out" >>"$work/$label.results" || true
    done
  done
}

verdict() {  # ratio limit -> "meets" / "misses"
  [[ $1 == n/a ]] && { echo "n/a"; return; }
  awk -v r="$1" -v l="$2" 'BEGIN {print (r <= l ? "meets" : "misses")}'
}

report() {  # backend yardstick-label limit our-labels...
  local backend=$1 yard=$2 limit=$3; shift 3
  local yw ow ratio label mem
  yw=$(wall "$yard")
  printf '%-12s %-36s %9s %9s\n' "$backend" "yardstick: $(describe "$yard")" "$yw" "$(peak_mib "$yard")"
  for label in "$@"; do
    ow=$(wall "$label")
    ratio=$(awk -v a="$ow" -v b="$yw" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "n/a"}')
    mem=$(peak_mib "$label")
    printf '%-12s %-36s %9s %9s %7s   <= %s: %s; < 50 MiB: %s\n' "$backend" "ours: $(describe "$label")" "$ow" "$mem" \
      "$ratio" "$limit" "$(verdict "$ratio" "$limit")" "$(awk -v m="$mem" 'BEGIN {print (m < 50 ? "meets" : "misses")}')"
    local want got
    got=$(walk_result "$label")
    want=rows=$rows
    if [[ $(wc -l <<<"$got") -ne 1 || ${got%% *} != "$want" ]]; then
      echo "rdo_bench: $label read '$got', expected $want" >&2
      failed=1
    elif [[ -s $work/$yard.results ]] && [[ $got != "$(walk_result "$yard")" ]]; then
      echo "rdo_bench: $label read other rows than $(describe "$yard"): '$got' against '$(walk_result "$yard")'" >&2
      failed=1
    fi
  done
}

describe() {
  case $1 in
    *_cli) echo "sqlite3 CLI" ;;
    *_plain) echo "odbc_walk" ;;
    *_datactl) echo "data control Recordset" ;;
    *_resultset) echo "rdoResultset" ;;
  esac
}

sqlite_cli=(sh -c 'exec sqlite3 "$1" "select * from t" >/dev/null' sh "$db")
native_cli=("${sqlite_cli[@]}")
native_datactl=("$bin/rdo_walk" "SQLITE=$db")
native_resultset=("$bin/rdo_walk" --resultset "SQLITE=$db")
odbc_sqlite="DRIVER={$sqlite_driver};Database=$db"
sqliteodbc_plain=("$bin/odbc_walk" "$odbc_sqlite")
sqliteodbc_datactl=("$bin/rdo_walk" "$odbc_sqlite")
sqliteodbc_resultset=("$bin/rdo_walk" --resultset "$odbc_sqlite")
if [[ -n $pg ]]; then
  pg_plain=("$bin/odbc_walk" "$pg")
  pg_datactl=("$bin/rdo_walk" "$pg")
  pg_resultset=("$bin/rdo_walk" --resultset "$pg")
fi

echo "rdo_bench: $rows rows, $runs runs of each command" >&2
compare native_cli native_datactl native_resultset || true
compare sqliteodbc_plain sqliteodbc_datactl sqliteodbc_resultset || true
[[ -n $pg ]] && { compare pg_plain pg_datactl pg_resultset || true; }

echo "$rows rows; wall seconds: median of $runs runs; peak: largest resident size of a run"
printf '%-12s %-36s %9s %9s %7s   %s\n' backend walk "wall s" "peak MiB" ratio target
[[ -s $work/native_cli.fig ]] && report native native_cli 1.5 native_datactl native_resultset
[[ -s $work/sqliteodbc_plain.fig ]] && report sqlite-odbc sqliteodbc_plain 1.3 sqliteodbc_datactl sqliteodbc_resultset
[[ -n $pg && -s $work/pg_plain.fig ]] && report postgresql pg_plain 1.3 pg_datactl pg_resultset
exit "$failed"
