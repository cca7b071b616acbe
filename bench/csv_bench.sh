#!/usr/bin/env bash
# The CSV export and the import's record loop against their yardsticks,
# measured in one run with public tools (/usr/bin/time: wall time, peak memory).
#
#   export  csv_run export: WriteCSV of `select * from t` (id, name, qty,
#           price, day) from a query form's grid on the embedded SQLite file
#      vs   sqlite3 -csv -header -newline CRLF <file> | iconv -t CP932
#   import  csv_run import: ChkCSV, then ChkCSVMode and WriteCSVLog for every
#           record of that export with an action in front ("追加,")
#      vs   Python's csv reader (encoding cp932) over the same file
#
# Each command runs once uncounted, then --runs times in turn with its
# yardstick; figures are the median wall time and the largest peak. Both are
# measured at --rows and at a tenth of it, to show that memory stays flat.
# Every run must succeed and read or write every row; otherwise the script
# ends with status 1.
#
#   bench/csv_bench.sh [--rows N] [--runs N] [--build DIR] [--smoke]
#
#   --rows N      rows of t (default 1000000)
#   --runs N      runs of every command (default 3)
#   --build DIR   the build with csv_run and bench_db (default build-bench)
#   --smoke       one run of each on the given rows, checked but not timed
#                 (what CI runs, with a small --rows)
#
# The SQLite files are VORN_BENCH_DB_DIR/vorn-bench-<rows>.db (default /tmp),
# made by bench_db when missing.
#
# Targets: the export at least 1.5 times the pipeline's rows per second, the
# import loop at least 1.5 times Python's, peak memory under 20 MiB for both.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

rows=1000000
runs=3
build=$root/build-bench
smoke=0
while [[ $# -gt 0 ]]; do
  case $1 in
    --rows) rows=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --smoke) smoke=1; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "csv_bench: unknown argument $1 (--help lists them)" >&2; exit 2 ;;
  esac
done
[[ $rows =~ ^[1-9][0-9]*$ && $runs =~ ^[1-9][0-9]*$ ]] || { echo "csv_bench: --rows and --runs need positive numbers" >&2; exit 2; }
bin=$build/bin
for t in csv_run bench_db; do
  [[ -x $bin/$t ]] || { echo "csv_bench: $bin/$t is missing (cmake --build $build --target csv_run bench_db)" >&2; exit 1; }
done
command -v sqlite3 >/dev/null && command -v iconv >/dev/null && command -v python3 >/dev/null ||
  { echo "csv_bench: sqlite3, iconv and python3 are needed" >&2; exit 1; }
timer=/usr/bin/time
((smoke)) || [[ -x $timer ]] || { echo "csv_bench: $timer (GNU time) is needed" >&2; exit 1; }

work=$(mktemp -d /tmp/csv_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
crlf=$'\r\n'
action=$(printf '\x92\xc7\x89\xc1,')         # 追加, in CP932
head_action=$(printf '"\x8f\x88\x97\x9d",')  # "処理", in CP932

pipeline() { sqlite3 -csv -header -newline "$crlf" "$1" 'select * from t' | iconv -t CP932 >"$2"; }
python_reader() {
  python3 -c 'import csv, sys
n = sum(1 for _ in csv.reader(open(sys.argv[1], encoding="cp932", newline="")))
print("rows=%d" % (n - 1))' "$1"
}
export -f pipeline python_reader
export crlf

# One timed run: label, then the command; appends "seconds peak_kib" to
# $work/<label>.fig, keeps stdout in $work/<label>.out.
measure() {
  local label=$1; shift
  if ((smoke)); then
    "$@" >"$work/$label.out" 2>"$work/$label.err" || { echo "csv_bench: $label failed:" >&2; cat "$work/$label.err" >&2; return 1; }
    return 0
  fi
  if ! "$timer" -f "%e %M" -o "$work/$label.time" "$@" >"$work/$label.out" 2>"$work/$label.err"; then
    echo "csv_bench: $label failed:" >&2
    cat "$work/$label.err" "$work/$label.time" >&2
    return 1
  fi
  tail -1 "$work/$label.time" >>"$work/$label.fig"
}
# The import input under its name again, its result file gone.
restore_input() {
  rm -f "$2"
  if [[ -f $3 ]]; then mv "$3" "$2"; else cp "$1" "$2"; fi
}
check_rows() {  # label expected
  grep -qx "rows=$2" "$work/$1.out" || { echo "csv_bench: $1 printed '$(cat "$work/$1.out")', expected rows=$2" >&2; exit 1; }
}

# Measures both comparisons on a table of $1 rows; figure labels carry $2.
bench_size() {
  local n=$1 tag=$2 db=${VORN_BENCH_DB_DIR:-/tmp}/vorn-bench-$1.db
  "$bin/bench_db" --rows "$n" "$db" >&2
  local ours=$work/ours-$tag.csv yard=$work/yard-$tag.csv input=$work/import-$tag.csv
  local in=$work/in-$tag.csv copy=$work/~処理前_in-$tag.csv
  local count=$((smoke ? 1 : runs + 1)) i
  for ((i = 0; i < count; i++)); do
    rm -f "$ours"
    local mine=export_ours_$tag theirs=export_pipe_$tag
    ((i == 0 && !smoke)) && { mine=warm_$mine; theirs=warm_$theirs; }
    measure "$mine" "$bin/csv_run" export "$db" "$ours"
    check_rows "$mine" "$n"
    measure "$theirs" bash -c 'pipeline "$1" "$2"' bash "$db" "$yard"
  done
  [[ $(wc -l <"$ours") -eq $((n + 1)) ]] || { echo "csv_bench: the export holds $(wc -l <"$ours") lines" >&2; exit 1; }
  { printf '%s' "$head_action"; head -1 "$ours"; tail -n +2 "$ours" | LC_ALL=C sed "s/^/$action/"; } >"$input"
  for ((i = 0; i < count; i++)); do
    restore_input "$input" "$in" "$copy"
    local mine=import_ours_$tag theirs=import_python_$tag
    ((i == 0 && !smoke)) && { mine=warm_$mine; theirs=warm_$theirs; }
    measure "$mine" "$bin/csv_run" import "$in"
    check_rows "$mine" "$n"
    measure "$theirs" bash -c 'python_reader "$1"' bash "$copy"
    check_rows "$theirs" "$n"
  done
  cmp -s "$copy" "$input" || { echo "csv_bench: the import changed its input" >&2; exit 1; }
}

median() { sort -n | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
wall() { awk '{print $1}' "$work/$1.fig" | median; }
peak() { awk 'BEGIN {m = 0} {if ($2 > m) m = $2} END {printf "%.1f", m / 1024}' "$work/$1.fig"; }
rate() { awk -v n="$1" -v s="$2" 'BEGIN {if (s > 0) printf "%.0f", n / s; else print "n/a"}'; }

if ((smoke)); then
  bench_size "$rows" big
  echo "csv_bench: smoke run of $rows rows passed (export, import, both yardsticks)"
  exit 0
fi
small=$((rows / 10 > 0 ? rows / 10 : 1))
bench_size "$small" small
bench_size "$rows" big

echo "$rows rows; $runs runs; wall seconds: median; peak: largest resident size of a run"
printf '%-8s %-34s %8s %12s %9s %10s\n' what command "wall s" "rows/s" "peak MiB" "at $small"
line() {  # what label description
  printf '%-8s %-34s %8s %12s %9s %10s\n' "$1" "$3" "$(wall "$2_big")" "$(rate "$rows" "$(wall "$2_big")")" \
    "$(peak "$2_big")" "$(peak "$2_small")"
}
line export export_ours "ours: WriteCSV"
line export export_pipe "sqlite3 -csv | iconv -t CP932"
line import import_ours "ours: ChkCSVMode + WriteCSVLog"
line import import_python "python3 csv.reader (cp932)"
awk -v a="$(wall export_pipe_big)" -v b="$(wall export_ours_big)" -v c="$(wall import_python_big)" -v d="$(wall import_ours_big)" \
  'BEGIN {printf "export: %.2f times the pipeline (target 1.5)\nimport: %.2f times Python (target 1.5)\n", a / b, c / d}'
