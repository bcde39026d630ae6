#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal
# build and one with the address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh test

jobs=$(nproc)
for variant in normal sanitize; do
  dir=build-test-$variant
  flags=(-DANSILOADER_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  [ "$variant" = sanitize ] && flags+=(-DANSILOADER_SANITIZE=ON -DANSILOADER_BENCHMARKS=OFF)
  echo "=== $variant build ==="
  cmake -S . -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "=== $variant tests ==="
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
done
