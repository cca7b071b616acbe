#!/usr/bin/env bash
# A saved search condition end to end through vornctl on the demo query form
# over an embedded SQLite file: the operator's boxes are saved under a name
# in the private INI file, a fresh form loads the list from it, the condition
# is applied to the boxes and RunQuerySQL runs it; the record count shows.
# Then the condition is renamed and deleted, and a reload shows the list
# without it.
#   vornctl_saved_condition.sh VORNCTL LIBDIR FORMS_DIR
set -euo pipefail
vornctl=$1 libdir=$2 forms=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
reg=(--registry "$tmp/components.ini")
"$vornctl" "${reg[@]}" register "$libdir/libvornfunc.so" "$libdir/libvornsub.so" "$libdir/libvornrdo.so" >/dev/null
db=$tmp/sales.db

"$vornctl" "${reg[@]}" script - >/dev/null <<SCRIPT
new engine VornRdo.rdoEngine
let env = call engine rdoEnvironments i16:0
let cn = call env OpenConnection s: i16:1 bool:false 's:SQLITE=$db;Create=Yes'
call cn Execute 's:create table 売上 (伝票番号 varchar(8), 得意先名 varchar(40), 金額 numeric(12,2), 担当 varchar(4))'
call cn Execute "s:insert into 売上 values ('00000101', '山田商店', 12800, '0007'), ('00000102', '佐藤工業', 4500, '0007'), ('00000103', '山田商店', 800, '0007'), ('00000104', '山田商店', 9000, '0012')"
call cn Close
SCRIPT

# The operator 0007, logged in; the boxes as the operator typed them, and
# the same form with empty boxes for the reload.
form() {
  jq --arg cs "SQLITE=$db" --arg s "$1" --arg w "$2" --arg o "$3" '
    (.controls[] | select(.name == "DataCtl")) |= (del(.fields, .rows) + {ConnectionString: $cs})
    | (.controls[] | select(.name == "TextTnPs" and .index == 0)) |= . + {Text: "0007", Enabled: false}
    | (.controls[] | select(.name == "TextSQL" and .index == 0)) |= . + {Text: $s}
    | (.controls[] | select(.name == "TextSQL" and .index == 1)) |= . + {Text: $w}
    | (.controls[] | select(.name == "TextSQL" and .index == 3)) |= . + {Text: $o}' "$forms/query_form.json"
}
form "伝票番号, 得意先名, 金額" "得意先名 = '山田商店' and 担当 = @TNCD and 金額 >= 800" "金額 desc" >"$tmp/typed.json"
form "" "" "" >"$tmp/empty.json"
jq '(.controls[] | select(.name == "TextNew")) |= . + {Text: "  山田商店の分 "}' "$forms/sql_dialog.json" >"$tmp/dialog.json"
# The program's own conditions are the sample's two list entries: qmax 1.
"$vornctl" "${reg[@]}" script - >"$tmp/out.jsonl" <<SCRIPT
new sub VornSub.VornSubCls
let prv = s:$tmp/0007.ini
let pgm = s:uriage.exe
let title = s:売上照会
let qf = arr@0..20:s:
let qw = arr@0..20:s:
let qo = arr@0..20:s:
let qg = arr@0..20:s:
let fm = form:$tmp/typed.json
let dlg = form:$tmp/dialog.json
call sub AddPrvSQL \$dlg \$fm i16:3 i16:1 i16:18 \$qf \$qw \$qo \$qg \$prv \$pgm \$title
let again = form:$tmp/empty.json
let list = call again ComboSQL
let f2 = arr@0..20:s:
let w2 = arr@0..20:s:
let o2 = arr@0..20:s:
let g2 = arr@0..20:s:
let loaded = call sub SetQueryList i16:3 \$list \$f2 \$w2 \$g2 \$o2 i16:1 \$prv \$pgm i16:18
call sub SetSQL \$again i16:1 i16:1 \$f2 \$w2 \$g2 \$o2
call sub RunQuerySQL \$again s:* s:売上 i16:3 i32:0 s: s: s: s: \$pgm
print \$loaded \$again
SCRIPT
cp "$tmp/0007.ini" "$tmp/saved.ini"

# A second run of the program: the list loaded again, the dialog opened,
# the condition renamed and deleted, and the list loaded once more.
"$vornctl" "${reg[@]}" script - >>"$tmp/out.jsonl" <<SCRIPT
new sub VornSub.VornSubCls
let prv = s:$tmp/0007.ini
let pgm = s:uriage.exe
let title = s:売上照会
let f2 = arr@0..20:s:
let w2 = arr@0..20:s:
let o2 = arr@0..20:s:
let g2 = arr@0..20:s:
let again = form:$tmp/empty.json
let list = call again ComboSQL
call sub SetQueryList i16:3 \$list \$f2 \$w2 \$g2 \$o2 i16:1 \$prv \$pgm i16:18
let shown = form:$forms/sql_dialog.json
call sub InitSQLDialog \$shown \$again i16:1
print \$shown
let chosen = form:$forms/sql_dialog.json
call sub InitSQLDialog \$chosen \$again i16:1
let names = call chosen ComboSQL
set names ListIndex i16:0
let newname = call chosen TextNew
set newname Text s:山田商店（担当分）
call sub RenamePrvSQL \$chosen \$again i16:1 \$prv \$pgm \$title
call sub DltPrvSQL \$chosen \$again i16:3 i16:1 \$f2 \$w2 \$o2 \$g2 \$prv \$pgm \$title
let last = form:$tmp/empty.json
let list3 = call last ComboSQL
let after = call sub SetQueryList i16:3 \$list3 \$f2 \$w2 \$g2 \$o2 i16:1 \$prv \$pgm i16:18
print \$after \$last
SCRIPT

fail=0
# check WHAT JQ-EXPRESSION: true over the whole output ($out, one array).
check() {
  local what=$1 expr=$2 got
  got=$(jq -rs "def ctl(\$f; \$n): \$f.controls[] | select(.name == \$n and (.index // -1) == -1);
    def el(\$f; \$n; \$i): \$f.controls[] | select(.name == \$n and .index == \$i);
    def printed(\$w): [.[] | select(.print == \$w)] | first | .value;
    . as \$out | $expr" "$tmp/out.jsonl")
  if [[ "$got" != true ]]; then
    echo "$what: expected true, got '$got'" >&2
    fail=1
  fi
}
ini() { iconv -f CP932 -t UTF-8 "$1"; }
saved=$(ini "$tmp/saved.ini")

check "no call failed" '[$out[] | select(.error != null)] | length == 0'
check "saved under its trimmed name" '[$out[] | select(.method == "AddPrvSQL")][0].args[] | select(.var == "dlg")
  | .value.form | ctl(.; "ComboSQL").list == ["山田商店の分"]'
grep -qxF $'[uriage.exe]\r' <<<"$saved" || { echo "no section [uriage.exe]: $saved" >&2; fail=1; }
for key in qt00=山田商店の分 qf00= qw00= qg00= qo00=; do
  grep -qF "$key" <<<"$saved" || { echo "no $key in the private INI file: $saved" >&2; fail=1; }
done
check "the list loaded" 'printed("$loaded").value == true'
check "the reloaded list" 'printed("$again").form | ctl(.; "ComboSQL").list == ["今月", "大口", "山田商店の分"]'
check "the boxes applied" 'printed("$again").form | [el(.; "TextSQL"; 0, 1, 3).Text]
  == ["伝票番号, 得意先名, 金額", "得意先名 = '"'"'山田商店'"'"' and 担当 = '"'"'0007'"'"' and 金額 >= 800", "金額 desc"]'
check "the statement run" 'printed("$again").form | ctl(.; "DataCtl").RecordSource
  == "select 伝票番号, 得意先名, 金額 from 売上 where 得意先名 = '"'"'山田商店'"'"' and 担当 = '"'"'0007'"'"' and 金額 >= 800 order by 金額 desc"'
check "the record count" 'printed("$again").form | ctl(.; "LabelMsg").Caption == "2 件のデータがあります。"'
check "the dialog lists the saved names" 'printed("$shown").form | ctl(.; "ComboSQL").list == ["山田商店の分"]'
check "renamed" '[$out[] | select(.method == "RenamePrvSQL")][0].args[] | select(.var == "again")
  | .value.form | ctl(.; "ComboSQL").list[2] == "山田商店（担当分）"'
check "deleted, the reload has only the own conditions" 'printed("$last").form | ctl(.; "ComboSQL").list == ["今月", "大口"]'
check "the dialog list emptied" '[$out[] | select(.method == "DltPrvSQL")][0].args[] | select(.var == "chosen")
  | .value.form | (ctl(.; "ComboSQL").list // []) == []'
if grep -qF "qt00" <(ini "$tmp/0007.ini"); then echo "the deleted condition is still stored: $(ini "$tmp/0007.ini")" >&2; fail=1; fi

if [[ $fail != 0 ]]; then
  cat "$tmp/out.jsonl" >&2
  exit 1
fi
