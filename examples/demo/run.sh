#!/usr/bin/env bash
# A walk through the components with vornctl, from a built tree:
#   examples/demo/run.sh [BUILD_DIR [REGISTRATION_FILE]]
# Registers the libraries of BUILD_DIR in REGISTRATION_FILE (default
# BUILD_DIR/components.ini; afterwards `VORN_REGISTRY=that-file vornctl ...`
# finds them), lists the
# classes and their method tables, collects the version texts for an about
# dialog late-bound, runs the query and entry roads of the standard forms on
# an embedded SQLite database, and shows how a failure answers.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
# An optional registration file instead of the user's (the demo test uses one).
registration=${2:-$build/components.ini}
vornctl=("$build/bin/vornctl" --registry "$registration")
lib="$build/lib"

step() { printf '\n== %s\n' "$*"; }

step "register the component libraries"
"${vornctl[@]}" register "$lib/libvornfunc.so" "$lib/libvornsub.so" "$lib/libvornweb.so" "$lib/libvorngym.so" \
  "$lib/libvornrdo.so"

step "registered classes"
"${vornctl[@]}" classes

step "method tables"
total=0
for progid in VornSub.VornSubCls VornWeb.VornWebCls VornGym.VornGymCls; do
  n=$("${vornctl[@]}" methods "$progid" | wc -l)
  total=$((total + n))
  printf '%-20s %3d methods\n' "$progid" "$n"
done
printf '%-20s %3d methods\n' "in all" "$total"
"${vornctl[@]}" methods VornGym.VornGymCls

step "SetVerSub, late-bound (five strings written back)"
"${vornctl[@]}" call VornSub.VornSubCls SetVerSub s:1.00 's:~|~2026.12.22 ver 1.00 demo~|~' s: s: s:

step "the about dialog's texts from both components, kept in script variables"
"${vornctl[@]}" script - <<'SCRIPT'
new sub VornSub.VornSubCls
new gym VornGym.VornGymCls
let ver = s:
let verl = 's:~|~2026.12.22 ver 1.00 demo program~|~'
let title = s:
let copy = s:
let list = s:
call sub SetVerSub $ver $verl $title $copy $list
call gym SetVerGym $ver $verl $title $copy $list
print $title $list
SCRIPT

examples/demo/query_road.sh "$build" "$registration"

step "a failure answers with an automation error: a database file that is not there"
if "${vornctl[@]}" script - <<'SCRIPT'; then
new engine VornRdo.rdoEngine
let env = call engine rdoEnvironments i16:0
call env OpenConnection s: i16:1 bool:false 's:SQLITE=/nonexistent/sales.db;PWD=not-shown'
SCRIPT
  echo "unexpected success" >&2
  exit 1
fi
echo "(exit status 1, as expected; the password is never shown)"
