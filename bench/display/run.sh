#!/usr/bin/env bash
# Prints the figures of the two displays:
#  - bytes the terminal display writes (whole show, busiest wave frame)
#    beside a full redraw of every frame;
#  - CPU time of a real-time run on each display as a share of the show's
#    duration, and the run's wall time against its virtual duration.
# The terminal run plays in tmux, the window run on Xvfb (software OpenGL).
#   bench/display/run.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
key_at=1.5
bin="$build/bench/display"
for program in display_terminal_bytes display_realtime_run; do
  if [ ! -x "$bin/$program" ]; then
    echo "missing $bin/$program: cmake --build $build --target $program" >&2
    exit 2
  fi
done

tmp=$(mktemp -d)
socket="ansiloader-bench-$$"
xvfb_pid=""
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# Waits up to $2 seconds for file $1.
wait_for() {
  for _ in $(seq $(( $2 * 20 ))); do
    [ -e "$1" ] && return 0
    sleep 0.05
  done
  echo "timed out waiting for $1" >&2
  return 1
}

report() {  # name file
  read -r code virtual wall cpu _ _ < "$2"
  awk -v name="$1" -v code="$code" -v v="$virtual" -v w="$wall" -v c="$cpu" 'BEGIN {
    printf "%-28s exit %d, virtual %.3f s, wall %.3f s (%+.2f%%), CPU %.3f s = %.1f%% of one core\n",
           name, code, v, w, (w - v) / v * 100, c, c / v * 100 }'
}

"$bin/display_terminal_bytes" "$key_at"
echo

echo "real-time runs, key at $key_at s:"
LANG=C.UTF-8 tmux -u -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
  "$bin/display_realtime_run terminal $key_at $tmp/terminal.256 2>$tmp/err;
   COLORTERM=truecolor $bin/display_realtime_run terminal $key_at $tmp/terminal.24 2>>$tmp/err;
   touch $tmp/terminal.done; sleep 100"
wait_for "$tmp/terminal.done" 60
report "terminal (tmux), 256 colours" "$tmp/terminal.256"
report "terminal (tmux), 24-bit" "$tmp/terminal.24"

exec 3> "$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 200); do [ -s "$tmp/display" ] && break; sleep 0.05; done
display=":$(head -n1 "$tmp/display")"
# Xvfb's OpenGL is drawn by the CPU, so the window takes SDL's software
# renderer; the second run forces OpenGL to show what that would cost.
DISPLAY=$display "$bin/display_realtime_run" window "$key_at" "$tmp/window" >/dev/null
report "window (Xvfb)" "$tmp/window"
DISPLAY=$display SDL_RENDER_DRIVER=opengl "$bin/display_realtime_run" window "$key_at" "$tmp/window.gl" >/dev/null
report "window (Xvfb, CPU OpenGL)" "$tmp/window.gl"
