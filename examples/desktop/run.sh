#!/usr/bin/env bash
# Starts the desktop demo client from a built tree:
#   examples/desktop/run.sh [BUILD_DIR [SHOT_DIR]]
# On a desktop (DISPLAY set) the query and entry forms open for the user.
# Without a display the scripted walk runs under its own Xvfb and writes a
# screenshot per step to SHOT_DIR (default BUILD_DIR/desktop-shots).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
client=("$build/bin/vorn-desktop" --work "$build/desktop-work")
if [[ -n "${DISPLAY:-}" ]]; then
  exec "${client[@]}"
fi
shots=${2:-$build/desktop-shots}
rm -f "$shots"/売上.csv "$shots"/売上.csd  # the export of an earlier walk
rm -rf "$build/desktop-work/pini"  # and the conditions and sizes it saved
command -v Xvfb >/dev/null || { echo "no display and no Xvfb (apt-get install xvfb)" >&2; exit 1; }
fifo=$(mktemp -u) && mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -f "$fifo"' EXIT
read -r display <"$fifo"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "${client[@]}" --steps "$shots"
