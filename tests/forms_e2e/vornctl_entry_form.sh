#!/usr/bin/env bash
# An entry form taken through close, open and close again by CtlEntryForm,
# late-bound through vornctl's script mode with the form and `login` held in
# variables; each call's JSON output is checked for the controls' states.
#   vornctl_entry_form.sh VORNCTL LIBDIR ENTRY_FORM_JSON
set -euo pipefail
vornctl=$1 libdir=$2 sample=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
reg=(--registry "$tmp/components.ini")
"$vornctl" "${reg[@]}" register "$libdir/libvornfunc.so" "$libdir/libvornsub.so" >/dev/null

# The sample form after its operator has logged in (login area closed), with
# an edit pending over the current grid cell (1, 1).
jq '(.controls[] | select(.name == "TextTnPs" and .index == 0)).Enabled = false
  | (.controls[] | select(.name == "GridText")) |= (.Visible = true | .Text = "abc")' \
  "$sample" >"$tmp/entry.json"

"$vornctl" "${reg[@]}" script - >"$tmp/out.jsonl" <<SCRIPT
new sub VornSub.VornSubCls
let fm = form:$tmp/entry.json
let login = bool:false
call sub CtlEntryForm \$fm bool:false \$login i16:2 i16:1 i16:0
call sub CtlEntryForm \$fm bool:true \$login i16:2 i16:1 i16:1
call sub CtlEntryForm \$fm bool:false \$login i16:2 i16:1 i16:0
SCRIPT

fail=0
# check LINE DESCRIPTION JQ-EXPRESSION: the expression must be true on the
# output line of that script line.
check() {
  local line=$1 what=$2 expr=$3
  local got
  got=$(jq -r --argjson l "$line" "select(.line == \$l)
    | (.args[] | select(.var == \"fm\") | .value.form) as \$f
    | (.args[] | select(.var == \"login\") | .value.value) as \$login
    | def ctl(\$n): \$f.controls[] | select(.name == \$n and (.index // -1) == -1);
      def el(\$n; \$i): \$f.controls[] | select(.name == \$n and .index == \$i);
      $expr" "$tmp/out.jsonl")
  if [[ "$got" != true ]]; then
    echo "line $line: $what: expected true, got '$got'" >&2
    fail=1
  fi
}

# First call, closing: the data group and navigation close, the login items
# and the pointer are left alone, the pending edit is stored, login turns true.
check 4 "login set" '$login == true'
check 4 "no error" '(.error == null)'
check 4 "login items kept" '[ctl("CmdLogin", "CmdExit", "IDM_LOGIN", "IDM_ABOUT_GYM").Enabled] | all'
check 4 "pointer kept" '$f.MousePointer == 0'
check 4 "data group closed" '[ctl("CmdAdd", "CmdMent", "CmdDlt", "CmdRun", "GridData", "ComboSQL", "IDM_ADD", "IDM_SAVESIZE").Enabled] | any | not'
check 4 "fields closed" '[el("TextData"; 0, 1, 2).Enabled, el("TextSQL"; 0, 1).Enabled] | any | not'
check 4 "navigation closed" '[ctl("CmdPerv", "CmdNext", "CmdLast", "IDM_PERV", "IDM_NEXT", "IDM_LAST").Enabled] | any | not'
check 4 "edit stored in the cell" 'ctl("GridData").cells[1][1] == "abc"'
check 4 "edit box hidden" 'ctl("GridText").Visible == false'
check 4 "checks untouched" 'ctl("IDM_CHKADD").Checked == true and ctl("IDM_CHKBOX").Checked == true'

# Second call, opening in query mode 1: everything opens, pointer normal, and
# with no field enabled and the grid closed the first field is edited.
check 5 "login items open" '[ctl("CmdLogin", "CmdExit", "IDM_LOGIN", "IDM_ABOUT_GYM").Enabled] | all'
check 5 "pointer normal" '$f.MousePointer == 0'
check 5 "data group open" '[ctl("CmdAdd", "CmdMent", "CmdDlt", "CmdRun", "GridData", "ComboSQL", "IDM_ADD", "IDM_SAVESIZE").Enabled] | all'
check 5 "fields open" '[el("TextData"; 0, 1, 2).Enabled, el("TextSQL"; 0, 1).Enabled] | all'
check 5 "navigation open" '[ctl("CmdPerv", "CmdNext", "CmdLast", "IDM_PERV", "IDM_NEXT", "IDM_LAST").Enabled] | all'
check 5 "login area still closed" 'el("TextTnPs"; 0).Enabled == false'

# Third call, closing after login: the login items close and the hourglass shows.
check 6 "login items closed" '[ctl("CmdLogin", "CmdExit", "IDM_LOGIN", "IDM_ABOUT_GYM").Enabled] | any | not'
check 6 "hourglass" '$f.MousePointer == 11'
check 6 "data group closed" '[ctl("CmdAdd", "GridData", "IDM_SAVESIZE").Enabled, el("TextData"; 2).Enabled] | any | not'
check 6 "navigation closed" '[ctl("CmdPerv", "IDM_LAST").Enabled] | any | not'

if [[ $fail != 0 ]]; then
  cat "$tmp/out.jsonl" >&2
  exit 1
fi
