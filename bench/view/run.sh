#!/usr/bin/env bash
# Prints the figures of the view of art larger than the screen:
#  - a headless whole show (entrance, full scroll, wave) of an 80 x 1300
#    piece against its length on the virtual clock;
#  - GIFs of an 80 x 404 and of the 80 x 1300 piece: time and size;
#  - the peak memory of a 16 MiB ANSI file's show;
#  - the window (Xvfb) playing a scroll in real time: CPU and late frames;
#  - the terminal's bytes while the view scrolls.
# The art comes from ../shared/corpus (text0wnz, MIT).
#   bench/view/run.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
corpus=../shared/corpus/xero-text0wnz/src/ansi
tall=$corpus/zO-TheDefinitiveChickDrawingTutorial.ans  # 80 x 1300
gif_piece=$corpus/LDA-ANSIACADEMY.ANS                   # 80 x 404
for file in "$build/ansiloader" "$build/bench/view/view_terminal_bytes" \
            "$build/bench/display/display_realtime_run" "$tall" "$gif_piece"; do
  [ -e "$file" ] || { echo "missing $file" >&2; exit 2; }
done
tmp=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# The show's length on the virtual clock: its key moment (from the line on
# standard error) plus the wave and the credit's fade-in after it.
key_moment() { sed -n 's/.*key at \([0-9.]*\) s.*/\1/p' "$1"; }
after_key=5.5  # the wave (2.2 s), the black-out and the 2.6 s fade-in, about

seconds() { date +%s.%N; }

echo "headless whole show:"
start=$(seconds)
"$build/ansiloader" --display=none --dump-state="$tmp/state" "$tall" >/dev/null 2>"$tmp/err"
end=$(seconds)
awk -v s="$start" -v e="$end" -v k="$(key_moment "$tmp/err")" -v a="$after_key" 'BEGIN {
  printf "  80 x 1300: %.1f s of show in %.2f s, %.0fx real time\n", k + a, e - s, (k + a) / (e - s) }'

echo "GIF (default 4:3, sampled every 2/100 s, scrolls every 6/100 s):"
for piece in "$gif_piece" "$tall"; do
  start=$(seconds)
  "$build/ansiloader" --record="$tmp/show.gif" "$piece" >/dev/null 2>"$tmp/err"
  end=$(seconds)
  awk -v s="$start" -v e="$end" -v k="$(key_moment "$tmp/err")" -v a="$after_key" \
      -v bytes="$(stat -c %s "$tmp/show.gif")" -v name="$(basename "$piece")" 'BEGIN {
    printf "  %s: %.1f MB in %.2f s, %.0fx real time\n", name, bytes / 1e6, e - s,
           (k + a + 2) / (e - s) }'
done

echo "memory:"
python3 - "$tmp/big.ans" <<'PY'
import sys
out = bytearray()
row = 0
while len(out) < 16 * 1024 * 1024 - 2000:
    for c in range(80):
        out += b'\x1b[%d;%dm' % (40 + (row + c) % 8, 30 + (row * 3 + c) % 8) + bytes([0xB0 + (row + c) % 3])
    row += 1
open(sys.argv[1], 'wb').write(out[:16 * 1024 * 1024 - 10])
PY
/usr/bin/time -f "%M" -o "$tmp/rss" "$build/ansiloader" --display=none --key-at=3 \
  --dump-state="$tmp/state" "$tmp/big.ans" >/dev/null 2>"$tmp/err"
echo "  a 16 MiB ANSI file ($(sed -n 's/.*: \([0-9]* × [0-9]* cells\).*/\1/p' "$tmp/err")): peak $(( $(cat "$tmp/rss") / 1024 )) MB"

echo "window (Xvfb, SDL's software renderer), 20 s of a scroll in real time:"
exec 3> "$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 200); do [ -s "$tmp/display" ] && break; sleep 0.05; done
DISPLAY=":$(head -n1 "$tmp/display")" "$build/bench/display/display_realtime_run" window 20 \
  "$tmp/window" "$tall" >/dev/null
read -r code virtual wall cpu late frames < "$tmp/window"
awk -v v="$virtual" -v c="$cpu" -v l="$late" -v f="$frames" 'BEGIN {
  printf "  CPU %.1f%% of one core, %d of %d frames late\n", c / v * 100, l, f }'

echo
"$build/bench/view/view_terminal_bytes" "$gif_piece" 40
