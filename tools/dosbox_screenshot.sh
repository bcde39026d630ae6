#!/usr/bin/env bash
# A picture of a DOS program in a DOSBox window at the moment it first asks
# the BIOS for a key (for the show: the art at full height, waiting), taken
# on a virtual X display:
#   tools/dosbox_screenshot.sh PROGRAM.EXE OUT.png [BUILD_DIR]
# Needs Xvfb, xwininfo and ImageMagick's import (scripts/setup.sh test) and
# the DOS build's KEYSTATE.EXE, which marks that moment by writing its file.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 PROGRAM.EXE OUT.png [BUILD_DIR]" >&2
  exit 2
fi
program=$1
out=$2
build=${3:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
for tool in Xvfb xwininfo import dosbox; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing" >&2; exit 1; }
done
[ -f "$build/dos/KEYSTATE.EXE" ] || { echo "$0: $build/dos/KEYSTATE.EXE is missing" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/ansiloader-shot.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/c" "$work/home"
cp "$program" "$work/c/ART.EXE"
cp "$build/dos/KEYSTATE.EXE" "$work/c/"
# The window shows the emulated screen dot for dot: no scaler, no aspect
# correction.
{
  sed -e 's/^aspect=.*/aspect=false/' -e 's/^scaler=.*/scaler=none/' "$here/dos/dosbox.conf"
  printf '[autoexec]\nmount c "%s"\nc:\nKEYSTATE KEY.DAT\nART\n' "$work/c"
} >"$work/dosbox.conf"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display SDL_AUDIODRIVER=dummy HOME=$work/home
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
dosbox -conf "$work/dosbox.conf" -noconsole >"$work/dosbox.log" 2>&1 &
pids+=($!)

# The capture file appears when the program asks for its key.
for _ in $(seq 600); do
  [ "$(stat -c %s "$work/c/KEY.DAT" 2>/dev/null || echo 0)" = 8900 ] && break
  sleep 0.1
done
[ -f "$work/c/KEY.DAT" ] || { echo "$0: the program never asked for a key" >&2; exit 1; }

# The DOSBox window, once two pictures of it in a row are the same.
window=$(xwininfo -root -tree | awk '/DOSBox/ { print $1; exit }')
[ -n "$window" ] || { echo "$0: no DOSBox window" >&2; exit 1; }
previous=""
for _ in $(seq 50); do
  import -window "$window" "$work/shot.png"
  sum=$(md5sum <"$work/shot.png")
  [ "$sum" = "$previous" ] && break
  previous=$sum
  sleep 0.2
done
cp "$work/shot.png" "$out"
echo "$out: $(identify -format '%wx%h' "$out")" >&2
