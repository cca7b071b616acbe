#!/usr/bin/env bash
# The main job: installs what is missing, builds, registers the component
# libraries in a registration file of the build tree (build/components.ini;
# the user's own file is never written) and walks through them with vornctl
# (examples/demo/run.sh says what each step shows).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
scripts/build.sh build
exec examples/demo/run.sh build "$PWD/build/components.ini"
