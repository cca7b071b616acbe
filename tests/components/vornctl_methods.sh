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
  "$vornctl" "${reg[@]}" methods "$progid" | sed "s/^/$progid /"
done >"$tmp/actual.txt"
diff -u "$expected" "$tmp/actual.txt"
# And one call late-bound through the registry, as from a shell script.
out=$("$vornctl" "${reg[@]}" call VornSub.VornSubCls SetVerSub s: s: s: s: s:)
grep -q '"result":{"type":"String","value":"2.00"}' <<<"$out"
grep -q '"value":"VORN サブ関数 (vornsub.dll)"' <<<"$out"
