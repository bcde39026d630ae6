#!/usr/bin/env bash
# Installs what is missing, checks the C and C++ layout against .clang-format,
# then builds and runs every test twice: a normal build and one with the
# address and undefined-behaviour sanitizers; then builds the fuzz targets with
# clang and fuzzes each for a few seconds.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh test

echo "=== format check ==="
scripts/check_format.sh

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

echo "=== fuzz build ==="
CC=clang CXX=clang++ cmake -S . -B build-test-fuzz -DANSILOADER_FUZZ=ON -DANSILOADER_TESTS=OFF \
  -DANSILOADER_BENCHMARKS=OFF -DANSILOADER_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-test-fuzz -j"$jobs" --target fuzz_targets
echo "=== fuzz tests ==="
ctest --test-dir build-test-fuzz --output-on-failure -j"$jobs" -L fuzz
