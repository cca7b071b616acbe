#!/usr/bin/env bash
# Starts the demo web application on the seeded demo data and prints its URL:
#   examples/web/run.sh [BUILD_DIR] [vorn_web_app options...]   (e.g. --port 8081)
# The site folder is BUILD_DIR/web_site (a SQLite file app.db, the counters
# and stored files in data/, the application's own registration file). Demo
# logins: 0001 / yamada, 0002 / kahanako.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build
if [[ $# -gt 0 && $1 != --* ]]; then build=$1; shift; fi
[[ -x $build/bin/vorn_web_app ]] || scripts/build.sh "$build" >/dev/null
exec "$build/bin/vorn_web_app" --site "$build/web_site" --register "$build/lib" \
  --seed examples/web/board_table.sql --port 8080 "$@"
