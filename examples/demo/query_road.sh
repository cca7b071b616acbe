#!/usr/bin/env bash
# The road of one query and of one entry look-up on the embedded SQLite
# default, from a built tree whose libraries are registered (run.sh does that):
#   examples/demo/query_road.sh [BUILD_DIR [REGISTRATION_FILE]]
# A sales table goes into a SQLite file through the data-access objects; the
# sample query form (examples/forms/query_form.json) gets that file as its
# data control's connect string and the operator 0007; RunQuerySQL builds
# the statement from the condition boxes, the data control runs it, the grid
# takes its column widths from the program INI file and the operator's own
# INI file, and the message line counts the records. Then RunEntrySQL looks
# up live and deleted rows for the sample entry form on an open connection.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
# The registration file run.sh registered the libraries in.
vornctl=("$build/bin/vornctl" --registry "${2:-$build/components.ini}")
work="$build/demo"
rm -rf "$work"
mkdir -p "$work/prog" "$work/pini"
work=$(cd "$work" && pwd)
db="$work/sales.db"

step() { printf '\n== %s\n' "$*"; }
# INI files as the programs keep them: the system code page, CR LF.
ini() { printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP932 >"${file:?}"; }

file="$work/vorn.ini" ini "[vorn]" "vornprog=$work/prog/" "vornpini=$work/pini/" "[odbc]" "dsnadoc=SQLITE=$db"
file="$work/prog/uriage.ini" ini "[field]" "伝票番号=<8" "得意先名=20" "金額=10"
file="$work/pini/0007.ini" ini "[uriage.exe]" "金額=>12"
jq --arg cs "SQLITE=$db" '
  (.controls[] | select(.name == "DataCtl")) |= (del(.fields, .rows) + {ConnectionString: $cs})
  | (.controls[] | select(.name == "TextTnPs" and .index == 0)) |= . + {Text: "0007"}' \
  examples/forms/query_form.json >"$work/query_form.json"
entry() {  # entry form with the operator 0007, a where box, an order-by box and a combo text
  jq --arg w "$1" --arg o "$2" --arg c "$3" '
    (.controls[] | select(.name == "TextTnPs" and .index == 0)) |= . + {Text: "0007"}
    | (.controls[] | select(.name == "TextSQL" and .index == 0)) |= . + {Text: $w}
    | (.controls[] | select(.name == "TextSQL" and .index == 1)) |= . + {Text: $o}
    | (.controls[] | select(.name == "ComboSQL")) |= . + {Text: $c}' examples/forms/entry_form.json
}
entry "金額 >= 800" "伝票番号 desc" "" >"$work/entry_live.json"
entry "区分 = '削除'" "" "削除データ呼び出し" >"$work/entry_history.json"

step "a sales table in $db, through the data-access objects"
"${vornctl[@]}" script - <<SCRIPT | jq -c 'select(.method == "Execute") | {line, method, ok: (.error == null)}'
new engine VornRdo.rdoEngine
let env = call engine rdoEnvironments i16:0
let cn = call env OpenConnection s: i16:1 bool:false 's:SQLITE=$db;Create=Yes'
call cn Execute 's:create table 売上 (伝票番号 varchar(8) primary key, 得意先名 varchar(40), 金額 numeric(12,2), 日付 date)'
call cn Execute "s:insert into 売上 values ('00000101', '山田商店', 12800, '2026-12-01'), ('00000102', '佐藤工業', 4500.50, '2026-12-02'), ('00000103', '田中', 800, '2026-12-03'), ('00000105', '鈴木物産', null, null)"
call cn Execute 's:create table 売上履歴 (伝票番号 varchar(8), 得意先名 varchar(40), 金額 numeric(12,2), 日付 date, 区分 varchar(4))'
call cn Execute "s:insert into 売上履歴 values ('00000104', '高橋', 300, '2026-11-30', '削除')"
call cn Close
SCRIPT

step "the query road: CtlQueryForm off, RunQuerySQL, CtlQueryForm on"
"${vornctl[@]}" script - <<SCRIPT >"$work/query.jsonl"
new sub VornSub.VornSubCls
let fm = form:$work/query_form.json
call sub CtlQueryForm \$fm bool:false bool:true i16:3
call sub RunQuerySQL \$fm s:* s:売上 i16:3 i32:0 s:$work/vorn.ini s: s: s: s:uriage.exe
call sub CtlQueryForm \$fm bool:true bool:true i16:3
print \$fm
SCRIPT
tail -1 "$work/query.jsonl" | jq -r '.value.form.controls[]
  | if .name == "DataCtl" then "statement:   \(.RecordSource)"
    elif .name == "LabelMsg" then "LabelMsg:    \(.Caption)"
    elif .name == "GridData" then (.columns[] | "column:      \(.Caption)  width \(.Width)  alignment \(.Alignment)")
    else empty end'

step "the entry road: RunEntrySQL on the live table, then on the history of deleted rows"
"${vornctl[@]}" script - <<SCRIPT | jq -c 'if .print then {(.print): .value.value}
  elif .method == "RunEntrySQL" then {method, result: .result.value, qb: ([.args[] | select(.var == "qb") | .value.value][0])}
  else empty end'
new sub VornSub.VornSubCls
new engine VornRdo.rdoEngine
let env = call engine rdoEnvironments i16:0
let cn = call env OpenConnection s: i16:1 bool:false s:SQLITE=$db
let rs = call cn OpenResultset 's:select * from 売上'
let qb = i16:0
let qm = i16:0
let live = form:$work/entry_live.json
call sub RunEntrySQL \$live 's:伝票番号, 得意先名, 金額' s:売上 s:売上履歴 \$cn \$rs i16:1 \$qb \$qm
let rows = call rs RowCount
let first = call rs rdoColumns s:伝票番号
let code = call first Value
print \$rows \$code
let history = form:$work/entry_history.json
call sub RunEntrySQL \$history 's:伝票番号, 得意先名, 金額' s:売上 s:売上履歴 \$cn \$rs i16:1 \$qb \$qm
let name = call rs rdoColumns s:得意先名
let who = call name Value
print \$who
SCRIPT
