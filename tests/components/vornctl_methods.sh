#!/usr/bin/env bash
# `vornctl methods` on the three real classes, registered in a temporary
# registration file, lists exactly the expected tables in order.
#   vornctl_methods.sh VORNCTL LIBDIR EXPECTED
set -euo pipefail
vornctl=$1 libdir=$2 expected=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
reg=(--registry "$tmp/components.ini")
"$vornctl" "${reg[@]}" register "$libdir/libvornfunc.so" "$libdir/libvornsub.so" \
  "$libdir/libvornweb.so" "$libdir/libvorngym.so" >/dev/null
for progid in VornSub.VornSubCls VornWeb.VornWebCls VornGym.VornGymCls; do
  # The table itself; whether each method is built yet is checked apart.
  "$vornctl" "${reg[@]}" methods "$progid" | sed "s/  \[not built yet\]\$//; s/^/$progid /"
done >"$tmp/actual.txt"
diff -u "$expected" "$tmp/actual.txt"
# Built methods are unmarked and pending ones marked, in the text and the JSON.
"$vornctl" "${reg[@]}" methods VornSub.VornSubCls | grep -q '^1 SetVerSub(.*): string$'
json=$("$vornctl" "${reg[@]}" methods --json VornSub.VornSubCls)
jq -e '.[0].built == true and .[0].kind == "method"' <<<"$json" >/dev/null
unbuilt=$(jq '[.[] | select(.built | not)] | length' <<<"$json")
marked=$("$vornctl" "${reg[@]}" methods VornSub.VornSubCls | grep -c '  \[not built yet\]$' || true)
[[ $unbuilt -eq $marked ]]
# And one call late-bound through the registry, as from a shell script.
out=$("$vornctl" "${reg[@]}" call VornSub.VornSubCls SetVerSub s: s: s: s: s:)
grep -q '"result":{"type":"String","value":"2.00"}' <<<"$out"
grep -q '"value":"VORN サブ関数 (vornsub.dll)"' <<<"$out"
