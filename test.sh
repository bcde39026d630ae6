#!/usr/bin/env bash
# Installs what is missing, checks the C and C++ layout against .clang-format,
# then builds and runs every test; then again with the address and
# undefined-behaviour sanitizers: the tests in the test process built so, and
# the normal build's tests from outside on the sanitized program, but for
# those that take it nowhere the others do not (tests/sanitized_left_out.txt);
# then builds the fuzz targets with clang and fuzzes each for a few seconds.
#
# The time goes where the cores are idle: while one build's tests run, the
# next build compiles at low priority; in each build the tests that compute
# run one per core, beside many at once of those that wait on real time (a
# window, a terminal, DOSBox, a browser: the label realtime, see
# tests/CMakeLists.txt).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh test

# Each phase's line says when it starts, in seconds since the set-up began.
phase() {
  echo "=== $* (at ${SECONDS} s) ==="
}

cores=$(nproc)
# Tests that wait on real time side by side, four per core (on two cores
# eight took 150 s, sixteen 146 s: the cores are busy by then).
waiting_jobs=${ANSILOADER_WAITING_JOBS:-$((cores * 4))}
# Line tables only (-g1): a failure or a sanitizer's report still names file
# and line, and the builds take less time than with full debug information.
# Each test program's sources compile as one unit, with gtest's header
# precompiled (the tests' compile time: 309 s of processor time, 203 s as
# units, 167 s with the header; sanitized 443 s as units, 349 s with it).
# Ninja starts a target's compiles before the libraries it links are done.
common=(-G Ninja -DANSILOADER_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DANSILOADER_UNITY_TESTS=ON
        -DANSILOADER_TEST_PCH=ON)
# A failure stops everything, the builds in the background too.
background=()
trap 'for group in "${background[@]}"; do kill -- "-$group" 2>/dev/null || true; done' EXIT

configure() {  # DIR FLAGS...
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@" >/dev/null
}

# Both kinds of a build's tests at once, each line marked with its kind;
# fails if either fails. LEAVE_OUT: a label whose tests do not run (ctest
# leaves out only what matches every -LE given, so it joins realtime's).
run_tests() {  # DIR [LEAVE_OUT [ctest options]]
  local dir=$1 leave_out=${2:-} compute waiting
  shift $(($# < 2 ? $# : 2))
  ctest --test-dir "$dir" --output-on-failure -j"$cores" -LE "realtime${leave_out:+|$leave_out}" \
    "$@" 2>&1 | sed -u 's/^/compute  | /' &
  compute=$!
  ctest --test-dir "$dir" --output-on-failure -j"$waiting_jobs" -L realtime \
    ${leave_out:+-LE "$leave_out"} "$@" 2>&1 | sed -u 's/^/realtime | /' &
  waiting=$!
  local status=0
  wait "$compute" || status=1
  wait "$waiting" || status=1
  return "$status"
}
# A build in the background at low priority, in a process group of its own
# (its id in $!; job control gives it one, in this session, so that its
# nice value counts against the tests); its output in DIR/build.log.
background_build() {  # DIR [cmake --build options]
  local dir=$1
  shift
  set -m
  nice -n 15 cmake --build "$dir" -j"$cores" "$@" >"$dir/build.log" 2>&1 &
  set +m
  background+=("$!")
}
wait_build() {  # PID DIR
  local status=0
  wait "$1" || status=$?
  background=()
  if [ "$status" -ne 0 ]; then
    cat "$2/build.log"
    echo "=== $2: the build failed ===" >&2
    exit 1
  fi
  phase "$2 built (log: $2/build.log)"
}

# The three builds are configured side by side while the layout is checked.
configure_all() {
  local normal sanitize fuzz
  configure build-test-normal "${common[@]}" &
  normal=$!
  # -O1, as the sanitizers advise: half the compile time of -O2 with them.
  # The sanitized and fuzz builds only run tests: each library compiles as one
  # unit (cmake/ansiloader.cmake), in 60 % of the processor time.
  configure build-test-sanitize "${common[@]}" -DANSILOADER_SANITIZE=ON -DANSILOADER_BENCHMARKS=OFF \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" -DANSILOADER_UNITY_LIBRARIES=ON &
  sanitize=$!
  CC=clang CXX=clang++ configure build-test-fuzz "${common[@]}" -DANSILOADER_FUZZ=ON \
    -DANSILOADER_TESTS=OFF -DANSILOADER_BENCHMARKS=OFF -DANSILOADER_UNITY_LIBRARIES=ON &
  fuzz=$!
  wait "$normal" && wait "$sanitize" && wait "$fuzz"
}
configure_all &
configuring=$!
phase format check
scripts/check_format.sh
wait "$configuring"

phase "normal build"
cmake --build build-test-normal -j"$cores"

phase "normal tests (sanitize build in the background)"
background_build build-test-sanitize
sanitize_build=$!
run_tests build-test-normal
wait_build "$sanitize_build" build-test-sanitize

phase "sanitize tests (fuzz build in the background)"
background_build build-test-fuzz --target fuzz_targets
fuzz_build=$!
run_tests build-test-sanitize
# The test programs that check the program from outside are not built
# sanitized: the normal build's run against the sanitized program, but for
# those that take it to no line or branch that the others do not reach
# (tests/sanitized_left_out.txt).
phase "the normal build's tests from outside, on the sanitized program"
(
  export ANSILOADER_BINARY=$PWD/build-test-sanitize/ansiloader
  run_tests build-test-normal sanitized_left_out -L outside
)
wait_build "$fuzz_build" build-test-fuzz

phase "fuzz tests"
ctest --test-dir build-test-fuzz --output-on-failure -j"$cores" -L fuzz
phase "all passed"
