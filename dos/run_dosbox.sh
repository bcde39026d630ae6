#!/usr/bin/env bash
# Runs a DOS program in a DOSBox window for a person to watch:
#   dos/run_dosbox.sh build/dos/LOADER.EXE [DOSBox options...]
# The program is copied to a temporary folder mounted as drive C. DOSBox
# stays open afterwards at its prompt; type EXIT there to close it.
set -euo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 PROGRAM.EXE [DOSBox options...]" >&2
  exit 2
fi
program=$1
shift
if [ ! -f "$program" ]; then
  echo "$0: $program: no such file" >&2
  exit 2
fi
if ! command -v dosbox >/dev/null; then
  echo "$0: dosbox is not installed (scripts/setup.sh dos installs it)" >&2
  exit 1
fi

here=$(cd "$(dirname "$0")" && pwd)
drive=$(mktemp -d "${TMPDIR:-/tmp}/ansiloader-dos.XXXXXX")
trap 'rm -rf "$drive"' EXIT
name=$(basename "$program" | tr '[:lower:]' '[:upper:]')
cp "$program" "$drive/$name"

# No sound is made; without a driver of the user's choosing SDL's dummy one
# keeps DOSBox from trying the sound card (and printing its errors).
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
echo "Running $name in DOSBox; type EXIT at the DOS prompt to close it." >&2
dosbox -conf "$here/dosbox.conf" -c "mount c \"$drive\"" -c "c:" -c "${name%.*}" "$@"
