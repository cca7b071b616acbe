#!/usr/bin/env bash
# The data walks against the raw C loops over the same drivers, interleaved
# in one run, with the results checked and a markdown table at the end.
#
# A table t(id, name, qty, price, day) of --rows rows (bench_db) is walked
# whole, every column of every row read:
#
#   native       ours: rdo_walk SQLITE=<file> (data control Recordset) and
#                      rdo_walk --resultset (rdoResultset)
#                peers: sqlite_c_walk <file> (sqlite3_step + sqlite3_column_text
#                       of every value) and sqlite3 <file> 'select * from t' >/dev/null
#   sqlite-odbc  ours: rdo_walk 'DRIVER={SQLite3};Database=<file>' (both modes)
#                peers: odbc_char_walk (bound SQL_C_CHAR columns) and
#                       odbc_char_walk --rowset 1000, same connect string
#   postgresql   the same over the PostgreSQL ODBC driver (--pg or --pg-start)
#
# When odbc_char_walk is not built, odbc_walk (typed bound columns) is the
# ODBC peer instead. One round runs every command once, backend after
# backend, the commands of a backend in turn (the order reversed every other
# round), so a drift of the machine's speed touches ours and the peers
# alike; one uncounted run of each comes first. Per round each of ours is
# divided by the faster peer of that round (for native: by the C loop, and
# apart by the CLI); the table gives the median seconds, the largest
# resident size of any run, the median of those paired ratios, the goal and
# whether it is met (judged on the paired ratio), and beside it the ratio of
# the fastest runs (ours' fastest over the faster peer's fastest), which a
# machine whose speed changes from second to second disturbs least. The
# rowset peer is also divided by the loop with a fetch per row (what fetching
# 1,000 rows a call saves of the driver's work), and on the SQLite drivers,
# where our walks fetch a row a call, ours are too: the same driver calls.
# Our walks also run once over a tenth of the rows
# (where id <= rows / 10) to show that memory does not follow the rows.
#
# Every walk prints "rows=<n> check=<sum>" (bench/walk_checksum.h, a sum
# over every value): a run that fails, reads another number of rows or
# another checksum than its backend's C peer ends the script with status 1.
#
#   bench/walk_bench.sh [--rounds N] [--rows N] [--build DIR] [--db FILE]
#                       [--cpus LIST] [--only BACKENDS] [--pg CONNECT | --pg-start | --no-pg] [--smoke]
#
#   --rounds N    rounds (default 5)
#   --rows N      rows of t (default 1000000)
#   --build DIR   the build (default build-bench); the walks and peers are
#                 built there first (cmake --build), so it must be configured
#   --db FILE     the SQLite file (default $VORN_BENCH_DB_DIR/vorn-bench-<rows>.db,
#                 VORN_BENCH_DB_DIR defaulting to /tmp; made when missing)
#   --cpus LIST   runs every command under taskset -c LIST (e.g. 6,7)
#   --only LIST   the backends to run, of native,sqlite-odbc,postgresql (default all
#                 that are available)
#   --pg CONNECT  an ODBC connect string to a PostgreSQL database to hold t
#                 (made when missing; a t of another size is an error, never dropped)
#   --pg-start    a cluster of the benchmark's own (scripts/pg_start.sh on port
#                 VORN_BENCH_PG_PORT, default 54391, in /tmp/vorn-bench-pg), stopped
#                 at the end unless it was up before; t is rebuilt there when its
#                 size differs
#   --no-pg       no PostgreSQL (the default)
#   --smoke       one round, no warm-up, nothing built, no tenth-size runs: every
#                 command runs and is checked (what CI runs, with few rows)
#
# The SQLite ODBC driver is the odbcinst.ini entry VORN_BENCH_SQLITE_DRIVER
# (default SQLite3); a missing driver skips that backend with a note.
# Connect strings are never printed: they may hold a password.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

rounds=5
rows=1000000
build=$root/build-bench
db=
cpus=
only=native,sqlite-odbc,postgresql
pg=
pg_mode=none
smoke=0
while [[ $# -gt 0 ]]; do
  case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --rows) rows=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --db) db=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --pg) pg=$2; pg_mode=given; shift 2 ;;
    --pg-start) pg_mode=own; shift ;;
    --no-pg) pg_mode=none; shift ;;
    --smoke) smoke=1; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "walk_bench: unknown argument $1 (--help lists them)" >&2; exit 2 ;;
  esac
done
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "walk_bench: --rounds needs a positive number" >&2; exit 2; }
[[ $rows =~ ^[1-9][0-9]*$ ]] || { echo "walk_bench: --rows needs a positive number" >&2; exit 2; }
((smoke)) && rounds=1
db=${db:-${VORN_BENCH_DB_DIR:-/tmp}/vorn-bench-$rows.db}
sqlite_driver=${VORN_BENCH_SQLITE_DRIVER:-SQLite3}
timer=/usr/bin/time
((smoke)) || [[ -x $timer ]] || { echo "walk_bench: $timer (GNU time) is needed" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "walk_bench: the sqlite3 command-line tool is needed" >&2; exit 1; }
pin=()
[[ -n $cpus ]] && pin=(taskset -c "$cpus")

bin=$build/bin
targets=(rdo_walk bench_db sqlite_c_walk odbc_walk)
[[ -f $root/bench/odbc_char_walk.cpp ]] && targets+=(odbc_char_walk)
if ((!smoke)); then
  [[ -f $build/build.ninja || -f $build/Makefile ]] || {
    echo "walk_bench: no build in $build; configure one first:" >&2
    echo "  cmake -S $root -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo" >&2
    exit 1
  }
  cmake --build "$build" --target "${targets[@]}" >&2
fi
for t in rdo_walk bench_db sqlite_c_walk; do
  [[ -x $bin/$t ]] || { echo "walk_bench: $bin/$t is not built" >&2; exit 1; }
done

work=$(mktemp -d /tmp/walk_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

# --- the databases ---
"$bin/bench_db" --rows "$rows" "$db" >&2
case $pg_mode in
  own)
    export VORN_PG_PORT=${VORN_BENCH_PG_PORT:-54391} VORN_PG_DIR=/tmp/vorn-bench-pg
    # A cluster this run starts is stopped (and its folder removed) at the end.
    "$root/scripts/pg_start.sh" --check 2>/dev/null || trap 'rm -rf "$work"; "$root/scripts/pg_stop.sh" >&2' EXIT
    pg=$("$root/scripts/pg_start.sh")
    "$bin/bench_db" --rows "$rows" --replace "$pg" >&2 ;;
  given)
    "$bin/bench_db" --rows "$rows" "$pg" >&2 ;;
esac
odbc_sqlite=
if odbcinst -q -d -n "$sqlite_driver" >/dev/null 2>&1; then
  odbc_sqlite="DRIVER={$sqlite_driver};Database=$db"
else
  echo "walk_bench: no ODBC driver $sqlite_driver; the sqlite-odbc walks are skipped" >&2
fi

# --- the commands ---
# Every label names an array with its command. Groups: a backend's labels,
# its peers first; peer_<backend> lists the peers ours are divided by.
declare -A describe goal
native_capi=("$bin/sqlite_c_walk" "$db")
native_cli=(sh -c 'exec sqlite3 "$1" "select * from t" >/dev/null' sh "$db")
native_datactl=("$bin/rdo_walk" "SQLITE=$db")
native_resultset=("$bin/rdo_walk" --resultset "SQLITE=$db")
describe=([capi]="C API loop (sqlite3_column_text)" [cli]="sqlite3 CLI to /dev/null" [bound]="C loop, bound SQL_C_CHAR"
          [rowset]="C loop, 1,000-row rowset" [typed]="odbc_walk (typed bound columns)"
          [datactl]="data control Recordset" [resultset]="rdoResultset")
groups=(native)
group_native=(native_capi native_cli native_datactl native_resultset)
peers_native=(native_capi)

# The ODBC commands of a backend ($1) over a connect string ($2).
odbc_group() {
  local b=$1 connect=$2
  if [[ -x $bin/odbc_char_walk ]]; then
    eval "${b}_bound=(\"\$bin/odbc_char_walk\" \"\$connect\")"
    eval "${b}_rowset=(\"\$bin/odbc_char_walk\" --rowset 1000 \"\$connect\")"
    eval "peers_$b=(${b}_bound ${b}_rowset)"
  else
    eval "${b}_typed=(\"\$bin/odbc_walk\" \"\$connect\")"
    eval "peers_$b=(${b}_typed)"
  fi
  eval "${b}_datactl=(\"\$bin/rdo_walk\" \"\$connect\")"
  eval "${b}_resultset=(\"\$bin/rdo_walk\" --resultset \"\$connect\")"
  local -n peers=peers_$b
  eval "group_$b=(\"\${peers[@]}\" ${b}_datactl ${b}_resultset)"
  groups+=("$b")
}
wanted() { [[ ,$only, == *,$1,* ]]; }
wanted native || groups=()
[[ -n $odbc_sqlite ]] && wanted sqlite-odbc && odbc_group sqliteodbc "$odbc_sqlite"
[[ -n $pg ]] && wanted postgresql && odbc_group postgresql "$pg"

# --- measuring ---
# One run of the command of label $1; appends the wall seconds (from the
# shell's clock, microseconds) to $work/$1.t, the peak resident KiB to
# $work/$1.m and the result line to $work/$1.r (with a second argument, to
# files of that name instead). Returns the command's exit status.
run() {
  local label=$1 name=${2:-$1}
  local -n cmd=$label
  local start end measured=("${pin[@]}" "$timer" -f "%M" -o "$work/$name.peak")
  ((smoke)) && { measured=(); echo 0 >"$work/$name.peak"; }  # not timed: GNU time is not needed
  start=$EPOCHREALTIME
  if ! "${measured[@]}" "${cmd[@]}" >"$work/$name.out" 2>"$work/$name.err"; then
    echo "walk_bench: $name failed:" >&2
    grep -v '^Command exited' "$work/$name.err" >&2 || true
    return 1
  fi
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN {printf "%.6f\n", b - a}' >>"$work/$name.t"
  tail -1 "$work/$name.peak" >>"$work/$name.m"
  grep -h '^rows=' "$work/$name.out" >>"$work/$name.r" || true
}

failed=0
((smoke)) || echo "walk_bench: $rows rows, $rounds rounds${cpus:+, on processors $cpus}" >&2
if ((!smoke)); then
  for g in "${groups[@]}"; do
    local_group=group_$g[@]
    for label in "${!local_group}"; do run "$label" "warm_$label" || failed=1; done
  done
fi
for ((r = 1; r <= rounds; r++)); do
  ((smoke)) || echo "walk_bench: round $r" >&2
  for g in "${groups[@]}"; do
    local_group=group_$g[@]
    order=("${!local_group}")
    if ((r % 2 == 0)); then
      reversed=()
      for ((k = ${#order[@]} - 1; k >= 0; k--)); do reversed+=("${order[k]}"); done
      order=("${reversed[@]}")
    fi
    for label in "${order[@]}"; do run "$label" || failed=1; done
  done
done

# Ours over a tenth of the rows: memory only.
tenth=$((rows / 10))
if ((!smoke && tenth > 0)); then
  for g in "${groups[@]}"; do
    for mode in datactl resultset; do
      label=${g}_$mode
      eval "${label}_tenth=(\"\${${label}[@]}\" \"select * from t where id <= $tenth\")"
      run "${label}_tenth" || failed=1
      if [[ $(cut -d' ' -f1 "$work/${label}_tenth.r" 2>/dev/null) != "rows=$tenth" ]]; then
        echo "walk_bench: ${label} over a tenth read '$(cat "$work/${label}_tenth.r" 2>/dev/null)', expected rows=$tenth" >&2
        failed=1
      fi
    done
  done
fi

# --- checking ---
# Every walk of a backend (but the CLI, which prints no sum) read rows=<rows>
# and the checksum of the backend's first peer, in every run.
for g in "${groups[@]}"; do
  local_group=group_$g[@]
  peers=peers_$g[@]
  first=(${!peers})
  want=$(sort -u "$work/${first[0]}.r" 2>/dev/null || true)
  if [[ $(wc -l <<<"$want") -ne 1 || ${want%% *} != "rows=$rows" || $want != *" check="* ]]; then
    echo "walk_bench: ${first[0]} read '$want', expected rows=$rows and a checksum" >&2
    failed=1
    continue
  fi
  for label in "${!local_group}"; do
    [[ $label == *_cli ]] && continue
    got=$(sort -u "$work/$label.r" 2>/dev/null || true)
    if [[ $got != "$want" ]]; then
      echo "walk_bench: $label read '$got' where ${first[0]} read '$want'" >&2
      failed=1
    fi
  done
done

if ((smoke)); then
  ((failed)) && exit 1
  echo "walk_bench: smoke run of $rows rows passed (${groups[*]}: every walk and peer read the same rows)"
  exit 0
fi

# --- the table ---
median() { sort -g | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
seconds() { median <"$work/$1.t" | awk '{printf "%.3f", $1}'; }
peak() { awk 'BEGIN {m = 0} {if ($1 > m) m = $1} END {printf "%.1f", m / 1024}' "$work/$1.m"; }
# Median over the rounds of label $1's seconds divided by the fastest of the
# labels after it in that round.
paired() {
  local mine=$1; shift
  local files=("$work/$mine.t")
  local p
  for p in "$@"; do files+=("$work/$p.t"); done
  paste "${files[@]}" | awk '{best = $2; for (i = 3; i <= NF; i++) if ($i < best) best = $i; printf "%.4f\n", $1 / best}' |
    median | awk '{printf "%.2f", $1}'
}
# Label $1's fastest run divided by the fastest run of the labels after it:
# on a machine whose speed changes from second to second, the fastest runs
# are those the machine slowed least.
fastest() {
  local mine p best
  mine=$(sort -g "$work/$1.t" | head -1)
  shift
  best=
  for p in "$@"; do
    local t
    t=$(sort -g "$work/$p.t" | head -1)
    if [[ -z $best ]] || awk -v a="$t" -v b="$best" 'BEGIN {exit !(a < b)}'; then best=$t; fi
  done
  awk -v a="$mine" -v b="$best" 'BEGIN {printf "%.2f", a / b}'
}
verdict() { awk -v r="$1" -v g="$2" 'BEGIN {print (r <= g ? "met" : "missed")}'; }
mem_verdict() { awk -v a="$1" -v b="$2" 'BEGIN {print (a < 16 && b < 16 ? "met" : "missed")}'; }
kind() { echo "${1##*_}"; }

echo "$rows rows, $rounds rounds; seconds: median of the rounds (whole process); peak: largest resident size of a run;"
echo "ratio: median over the rounds of ours divided by the faster peer of the same round (the goal is"
echo "judged on it); fastest: ours' fastest run divided by the faster peer's fastest run; \"× one row per"
echo "fetch\": the same, divided by the ODBC loop with a fetch per row alone"
echo
echo "| backend | walk | median s | peak MiB (rows / tenth) | paired ratio | fastest | goal | |"
echo "|---|---|---|---|---|---|---|---|"
for g in "${groups[@]}"; do
  local_group=group_$g[@]
  peers=peers_$g[@]
  backend=${g/sqliteodbc/sqlite-odbc}
  for label in "${!local_group}"; do
    k=$(kind "$label")
    case $k in
      datactl|resultset)
        tenth_peak=$(peak "${label}_tenth")
        mem="$(peak "$label") / $tenth_peak"
        if [[ $g == native ]]; then
          ratio=$(paired "$label" native_capi)
          echo "| $backend | ${describe[$k]} | $(seconds "$label") | $mem | $ratio × C API | $(fastest "$label" native_capi) × | ≤ 1.2 | $(verdict "$ratio" 1.2) |"
          ratio=$(paired "$label" native_cli)
          echo "| $backend | ${describe[$k]} | | | $ratio × CLI | $(fastest "$label" native_cli) × | ≤ 1.0 | $(verdict "$ratio" 1.0) |"
        else
          ratio=$(paired "$label" ${!peers})
          echo "| $backend | ${describe[$k]} | $(seconds "$label") | $mem | $ratio × the faster peer | $(fastest "$label" ${!peers}) × | ≤ 1.2 | $(verdict "$ratio" 1.2) |"
          # On the SQLite drivers also beside the loop that makes the same
          # driver calls as ours (a fetch per row).
          [[ $g == sqliteodbc && -v ${g}_rowset ]] &&
            echo "| $backend | ${describe[$k]} | | | $(paired "$label" "${g}_bound") × one row per fetch | $(fastest "$label" "${g}_bound") × | | |"
        fi
        echo "| $backend | ${describe[$k]}: memory | | | | | < 16 MiB | $(mem_verdict "$(peak "$label")" "$tenth_peak") |"
        ;;
      rowset)
        # What fetching 1,000 rows a call saves of the driver's work.
        echo "| $backend | peer: ${describe[$k]} | $(seconds "$label") | $(peak "$label") | $(paired "$label" "${g}_bound") × one row per fetch | $(fastest "$label" "${g}_bound") × | | |" ;;
      *)
        echo "| $backend | peer: ${describe[$k]} | $(seconds "$label") | $(peak "$label") | | | | |" ;;
    esac
  done
done
exit "$failed"
