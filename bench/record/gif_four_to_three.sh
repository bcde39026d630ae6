#!/usr/bin/env bash
# The 4:3 GIF against the square one, side by side in one run: the time
# (best of RUNS) and the size of --record=x.gif with and without
# --square-pixels, for the built-in show and for an 80 x 404 piece that
# scrolls (from the corpus, text0wnz, MIT), and their ratios.
#   bench/record/gif_four_to_three.sh [BUILD_DIR] [RUNS]     (default: build 5)
# CORPUS names the corpus folder (default ../shared/corpus).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
runs=${2:-5}
piece=${CORPUS:-../shared/corpus}/xero-text0wnz/src/ansi/LDA-ANSIACADEMY.ANS
for file in "$build/ansiloader" "$piece"; do
  [ -e "$file" ] || { echo "missing $file" >&2; exit 2; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Best wall time of `runs` recordings with these arguments, then the size.
measure() {
  local best="" start end
  for _ in $(seq "$runs"); do
    start=$(date +%s.%N)
    "$build/ansiloader" --record="$tmp/x.gif" "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    best=$(awk -v b="$best" -v t="$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')" \
      'BEGIN { print (b == "" || t < b) ? t : b }')
  done
  echo "$best $(stat -c %s "$tmp/x.gif")"
}

for name in "built-in show" "$(basename "$piece")"; do
  args=()
  [ "$name" = "built-in show" ] || args=("$piece")
  # Alternated, so that both see the same machine load.
  read -r square_s square_bytes < <(measure --square-pixels "${args[@]}")
  read -r aspect_s aspect_bytes < <(measure "${args[@]}")
  awk -v n="$name" -v ss="$square_s" -v sb="$square_bytes" -v as="$aspect_s" -v ab="$aspect_bytes" \
    'BEGIN {
      printf "%s:\n  square 720x400: %.2f s, %.2f MB\n  4:3    720x540: %.2f s, %.2f MB\n", n, ss, sb / 1e6, as, ab / 1e6
      printf "  4:3 / square: %.2f times the time, %.2f times the size\n", as / ss, ab / sb }'
done
