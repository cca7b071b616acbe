#!/usr/bin/env bash
# The road of one web request, with vornctl on a built tree:
#   examples/web/web_road.sh [BUILD_DIR [CONNECT_STRING]]
# A page opens its two connections from its INI file (RdoOpen), checks a
# login on the read-only one (GetRDBcn2, ChkPass), posts a thread and a reply
# to the bulletin board on a record-set connection of its own
# (VornRdo.Connection, WebBrdAdd) and closes (RdoClose). The database is a
# fresh SQLite file, or the PostgreSQL database of CONNECT_STRING (an ODBC
# connect string of the PostgreSQL driver), where the road works in a schema
# of its own that it drops again. The libraries are registered in a
# registration file of the road's own.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
work="$build/web_road"
rm -rf "$work"
mkdir -p "$work/Conf"
work=$(cd "$work" && pwd)
vornctl=("$build/bin/vornctl" --registry "$work/components.ini")
"${vornctl[@]}" register "$build/lib/libvornfunc.so" "$build/lib/libvornrdo.so" "$build/lib/libvornweb.so" >/dev/null

step() { printf '\n== %s\n' "$*"; }
# Runs a vornctl script; stops the road when a line fails.
run() { "${vornctl[@]}" script -; }

if [[ -n ${2:-} ]]; then
  schema="vorn_web_road_$$"
  run >/dev/null <<SCRIPT
new cn VornRdo.Connection
call cn Open '$2'
call cn Execute 's:create schema $schema'
SCRIPT
  trap 'run >/dev/null <<SCRIPT || true
new cn VornRdo.Connection
call cn Open '"'$2'"'
call cn Execute '"'s:drop schema $schema cascade'"'
SCRIPT' EXIT
  cs="$2;ConnSettings=SET search_path TO $schema"
else
  cs="SQLITE=$work/app.db;Create=Yes"
fi

step "the tables: the board (examples/web/board_table.sql) and the staff"
{
  echo "new cn VornRdo.Connection"
  echo "call cn Open 's:$cs'"
  sed 's/--.*//' examples/web/board_table.sql | tr '\n' ' ' | tr ';' '\n' | grep -v '^ *$' |
    sed "s/^ */call cn Execute 's:/; s/ *\$/'/"
  echo "call cn Execute 's:create table 担当m (社員番号 varchar(20), 氏名 varchar(40), 事業所CD varchar(4), 部CD varchar(4), 課CD varchar(4), レベル varchar(2), 担当者PW varchar(20), 課PW varchar(20))'"
  echo "call cn Execute \"s:insert into 担当m values ('0007', '山田太郎', '10', '20', '30', '5', 'taro', 'Ka')\""
  echo "call cn Close"
} | run | jq -c 'select(.method == "Execute") | {line, ok: (.error == null)}'

# The page's INI file, as the programs keep it (system code page, CR LF);
# the page names it in other letters: the name is lower-cased and found in
# any case.
printf '%s\r\n' "[odbc]" "dsnrdwt=$cs" "dsnadoc=$cs" | iconv -f UTF-8 -t CP932 >"$work/Conf/Web.INI"

step "one request: RdoOpen, ChkPass on GetRDBcn2, WebBrdAdd twice, RdoClose"
run <<SCRIPT | jq -c 'if .print then {(.print): .value.value}
  elif .error then {method, error: .error.description}
  elif .method == "Value" or .result.type == "Object" or .result.type == "Empty" then empty
  else {method, result: .result.value} end'
new web VornWeb.VornWebCls
call web RdoOpen 's:  $work/CONF/WEB.ini  '
let ro = call web GetRDBcn2
let id = s:0007
let pass = s:Kataro
let jgcd = s:
let bucd = s:
let kacd = s:
let level = s:
let name = call web ChkPass \$ro s:担当m \$id \$pass \$jgcd \$bucd \$kacd \$level
print \$name \$jgcd \$level
new cn VornRdo.Connection
call cn Open 's:$cs'
call web WebBrdAdd \$cn s:総務 s: \$name 's:#2026.12.24 年末の予定' 's:@HTTPS://Example.JP/Nenmatsu' s:
call web WebBrdAdd \$cn s:総務 s: s:佐藤 s:Re: "s:It's fine; 'quotes' -- stay" s:1
let rs = call cn Execute 's:select 番号, 枝番, 担当者, タイトル, リンク, 日付, メッセージ from 掲示板m order by 番号, 枝番'
let branch = call rs Fields s:枝番
let who = call rs Fields s:担当者
let title = call rs Fields s:タイトル
let day = call rs Fields s:日付
let kind = call rs Fields s:リンク
let text = call rs Fields s:メッセージ
let v1 = call who Value
let v2 = call title Value
let v3 = call day Value
let v4 = call kind Value
let v5 = call text Value
print \$v1 \$v2 \$v3 \$v4 \$v5
call rs MoveNext
let v1 = call branch Value
let v2 = call who Value
let v5 = call text Value
print \$v1 \$v2 \$v5
call rs Close
call cn Close
call web RdoClose
SCRIPT
