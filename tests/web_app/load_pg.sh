#!/usr/bin/env bash
# Two server processes on PostgreSQL (VORN_TEST_PG) and one counter folder;
# skipped (77) without a test server.
#   load_pg.sh PYTHON LOAD_RUN BUILD_DIR
set -euo pipefail
if [[ -z ${VORN_TEST_PG:-} ]]; then
  [[ ${VORN_TEST_PG_REQUIRED:-} == 1 ]] && { echo "VORN_TEST_PG is required here"; exit 1; }
  echo "skipped: VORN_TEST_PG is not set"
  exit 77
fi
exec "$1" "$2" "$3" --seconds 3 --servers 2 --dsn "$VORN_TEST_PG"
