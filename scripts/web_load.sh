#!/usr/bin/env bash
# The web application's load run: 16 clients for 30 seconds posting and
# reading, on SQLite with one server, then (with VORN_TEST_PG) on PostgreSQL
# with two server processes sharing one counter folder.
#   scripts/web_load.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-30}
py=/usr/bin/python3
[[ -x $py ]] || py=python3
"$py" tests/web_app/load_run.py "$build" --seconds "$seconds"
if [[ -n ${VORN_TEST_PG:-} ]]; then
  "$py" tests/web_app/load_run.py "$build" --seconds "$seconds" --servers 2 --dsn "$VORN_TEST_PG"
fi
