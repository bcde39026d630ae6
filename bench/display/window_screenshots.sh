#!/usr/bin/env bash
# Takes the screenshots of the window for docs/display.md: the real program
# in its window on Xvfb, captured with ImageMagick's import while the show
# waits for its key and while the rows ripple.
#   bench/display/window_screenshots.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
tmp=$(mktemp -d)
xvfb_pid=""
show_pid=""
cleanup() {
  [ -n "$show_pid" ] && kill "$show_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

exec 3> "$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 200); do [ -s "$tmp/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$tmp/display")"

# The key arrives at 3 s; the ripple is at its widest 75 frames later.
"$build/ansiloader" --display=window --scale=1 --key-at=3 >/dev/null &
show_pid=$!
start=$(date +%s.%N)
at() {  # waits until $1 seconds after the start
  sleep "$(awk -v s="$start" -v t="$1" -v now="$(date +%s.%N)" 'BEGIN { d = s + t - now; if (d < 0) d = 0; printf "%.3f\n", d }')"
}
at 2.5
import -window ansiloader docs/display-window-key-wait.png
at 3.9
import -window ansiloader docs/display-window-wave.png
wait "$show_pid"
show_pid=""
echo "wrote docs/display-window-key-wait.png and docs/display-window-wave.png"
