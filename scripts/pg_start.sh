#!/usr/bin/env bash
# Starts a throwaway PostgreSQL cluster for the tests and prints its ODBC
# connect string on stdout (messages go to stderr).
#   scripts/pg_start.sh            start (when not up) and print the connect string
#   scripts/pg_start.sh --check    exit 0 when the cluster is up, 1 when not
#
# The cluster lives in VORN_PG_DIR (default /tmp/vorn-pg-<port>), listens on
# 127.0.0.1 only, port VORN_PG_PORT (default 54329), and holds a role
# vorn_test (password login, scram) owning the UTF8 database vorn_test. Its
# files belong to the user running the script, or to the postgres system user
# when that is root (the server refuses to run as root). Durability is off:
# nothing in it is meant to survive. Re-running while it is up changes nothing.
# The server binaries come from the newest /usr/lib/postgresql/<version>/bin,
# or VORN_PG_BIN.
set -euo pipefail

port=${VORN_PG_PORT:-54329}
dir=${VORN_PG_DIR:-/tmp/vorn-pg-$port}
role=vorn_test
database=vorn_test
password=vorn_test_pw   # a throwaway role reachable from loopback only
connect="DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=$port;DATABASE=$database;UID=$role;PWD=$password"

bindir=${VORN_PG_BIN:-}
if [[ -z $bindir ]]; then
  bindir=$(find /usr/lib/postgresql -mindepth 2 -maxdepth 2 -name bin -type d 2>/dev/null | sort -V | tail -1)
fi
if [[ -z $bindir || ! -x $bindir/initdb ]]; then
  echo "pg_start: no PostgreSQL server binaries (install postgresql or set VORN_PG_BIN)" >&2
  exit 1
fi

# Runs a command as the owner of the cluster, from a folder it can read.
as_owner() {
  if [[ $(id -u) -eq 0 ]]; then
    (cd / && runuser -u postgres -- "$@")
  else
    (cd / && "$@")
  fi
}

up() {
  as_owner "$bindir/pg_ctl" status -D "$dir/data" >/dev/null 2>&1 &&
    "$bindir/pg_isready" -q -h 127.0.0.1 -p "$port" -t 5
}

if [[ ${1:-} == --check ]]; then
  up
  exit
fi

if up; then
  echo "$connect"
  exit 0
fi

if [[ ! -f $dir/data/PG_VERSION ]]; then
  rm -rf "$dir"
  mkdir -p "$dir"
  [[ $(id -u) -eq 0 ]] && chown postgres: "$dir"
  chmod 700 "$dir"
  as_owner "$bindir/initdb" -D "$dir/data" -U postgres -E UTF8 --locale=C --no-sync \
    --auth-local=trust --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1 || {
    cat "$dir/initdb.log" >&2
    exit 1
  }
  as_owner tee -a "$dir/data/postgresql.conf" >/dev/null <<EOF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$dir'
password_encryption = 'scram-sha-256'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 60
EOF
fi

if ! as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null; then
  echo "pg_start: the server did not start; its log:" >&2
  tail -20 "$dir/server.log" >&2 || true
  exit 1
fi

# The role and the database, when a first start did not get that far.
as_owner "$bindir/psql" -X -q -h "$dir" -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 >/dev/null <<EOF
SELECT format('CREATE ROLE %I LOGIN PASSWORD %L', '$role', '$password')
  WHERE NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '$role') \gexec
SELECT format('CREATE DATABASE %I OWNER %I ENCODING ''UTF8'' TEMPLATE template0', '$database', '$role')
  WHERE NOT EXISTS (SELECT FROM pg_database WHERE datname = '$database') \gexec
EOF

echo "$connect"
