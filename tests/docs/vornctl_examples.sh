#!/usr/bin/env bash
# Runs the script examples of docs/vornctl.md (each "$ vornctl ... <<'EOF'"
# block) against the built libraries and the test server, and checks that
# every JSON line the page shows after a block is what the run printed.
#   vornctl_examples.sh VORNCTL LIBDIR TEST_SERVER VORNCTL_MD
set -euo pipefail
vornctl=$1 libdir=$2 server=$3 page=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export VORN_REGISTRY=$tmp/components.ini
"$vornctl" register "$libdir/libvornfunc.so" "$libdir/libvornsub.so" "$libdir/libvornrdo.so" "$server" >/dev/null

# Splits the page into examples: the command line, its script and the lines it shows.
python3 - "$page" "$tmp" <<'PY'
import pathlib, re, sys
page, tmp = pathlib.Path(sys.argv[1]).read_text(encoding="utf-8"), pathlib.Path(sys.argv[2])
n = 0
for m in re.finditer(r"^\$ (vornctl [^\n]*)<<'EOF'\n(.*?)^EOF\n(.*?)^```", page, re.S | re.M):
    n += 1
    d = tmp / f"example{n}"
    d.mkdir()
    (d / "args").write_text(m.group(1).replace("vornctl", "", 1).strip() + "\n")
    (d / "script").write_text(m.group(2).replace("/tmp/", f"{d}/"))
    shown = [l for l in m.group(3).splitlines() if l.startswith("{")]
    (d / "shown").write_text("".join(l + "\n" for l in shown))
print(n)
PY
count=0
for d in "$tmp"/example*; do
  read -r -a args <"$d/args"
  "$vornctl" "${args[@]}" <"$d/script" >"$d/out" || { echo "example $(basename "$d") failed:"; cat "$d/out"; exit 1; }
  while IFS= read -r line; do
    grep -qxF -- "$line" "$d/out" || { echo "$(basename "$d"): the page shows a line the run did not print:"; echo "$line"; cat "$d/out"; exit 1; }
  done <"$d/shown"
  count=$((count + 1))
done
[[ $count -ge 2 ]] || { echo "expected at least two script examples in $page, found $count"; exit 1; }
echo "$count examples ran as shown"
