#!/usr/bin/env bash
# Builds ansiloader and plays the show. Options are passed on to it, e.g.
#   ./run.sh --display=terminal
#   ./run.sh --dos        (the real DOS program in DOSBox)
set -euo pipefail
cd "$(dirname "$0")"

if [ "${1:-}" = "--dos" ]; then
  shift
  scripts/setup.sh dos
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DANSILOADER_TESTS=OFF -DANSILOADER_BENCHMARKS=OFF >/dev/null
  cmake --build build -j"$(nproc)" --target loader_exe >/dev/null
  exec dos/run_dosbox.sh build/dos/LOADER.EXE "$@"
fi

scripts/setup.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DANSILOADER_TESTS=OFF -DANSILOADER_BENCHMARKS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target ansiloader >/dev/null
exec build/ansiloader "$@"
