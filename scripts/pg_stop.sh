#!/usr/bin/env bash
# Stops the throwaway PostgreSQL cluster of scripts/pg_start.sh and removes
# its folder. Same VORN_PG_PORT / VORN_PG_DIR / VORN_PG_BIN as the start.
set -euo pipefail

port=${VORN_PG_PORT:-54329}
dir=${VORN_PG_DIR:-/tmp/vorn-pg-$port}

bindir=${VORN_PG_BIN:-}
if [[ -z $bindir ]]; then
  bindir=$(find /usr/lib/postgresql -mindepth 2 -maxdepth 2 -name bin -type d 2>/dev/null | sort -V | tail -1)
fi

[[ -d $dir ]] || exit 0
if [[ -n $bindir && -f $dir/data/PG_VERSION ]]; then
  if [[ $(id -u) -eq 0 ]]; then
    (cd / && runuser -u postgres -- "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1) || true
  else
    (cd / && "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1) || true
  fi
fi
rm -rf "$dir"
