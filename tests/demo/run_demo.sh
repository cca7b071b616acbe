#!/usr/bin/env bash
# Runs examples/demo/run.sh on a build with a temporary registration file and
# checks what it shows: run_demo.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1 build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$src"
out=$(examples/demo/run.sh "$build" "$tmp/components.ini")
need() { grep -qF -- "$1" <<<"$out" || { echo "the demo did not show: $1" >&2; echo "$out" >&2; exit 1; }; }
need "LabelMsg:    2 件のデータがあります。"
need "column:      金額  width 1520  alignment 1"
need '{"method":"RunEntrySQL","result":true,"qb":2}'
need '{"$who":"高橋"}'
need "(exit status 1, as expected; the password is never shown)"
if grep -qF "not-shown" <<<"$out"; then echo "the demo showed a password" >&2; exit 1; fi
