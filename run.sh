#!/usr/bin/env bash
# Builds ansiloader and plays the show. Options are passed on to it, e.g.
#   ./run.sh --display=terminal
#   ./run.sh --dos        (the real DOS program in DOSBox)
#   ./run.sh --dos FILE   (the DOS program made for that art, in DOSBox)
#   ./run.sh --web        (the web page, built into build/web/ and served)
set -euo pipefail
cd "$(dirname "$0")"

# Configures and builds a target quietly; the log is shown when it fails.
#   build TARGET [WHAT]   WHAT names it in the progress line (default TARGET)
build() {
  mkdir -p build
  echo "run.sh: building ${2:-$1} (a minute the first time; log: build/build.log)" >&2
  if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DANSILOADER_WERROR=OFF \
           -DANSILOADER_TESTS=OFF -DANSILOADER_BENCHMARKS=OFF &&
         cmake --build build -j"$(nproc)" --target "$1"; } >build/build.log 2>&1; then
    cat build/build.log >&2
    echo "run.sh: the build failed (log: build/build.log)" >&2
    exit 1
  fi
}

if [ "${1:-}" = "--dos" ]; then
  shift
  scripts/setup.sh dos
  if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
    # ./run.sh --dos FILE: the DOS program made for that art.
    art=$1
    shift
    build ansiloader
    drive=$(mktemp -d "${TMPDIR:-/tmp}/ansiloader-art.XXXXXX")
    trap 'rm -rf "$drive"' EXIT
    # A DOS name from the file's: letters and digits, at most 8.
    name=$(basename "$art" | sed 's/\.[^.]*$//' | tr -cd '[:alnum:]' | tr '[:lower:]' '[:upper:]' |
           cut -c1-8)
    build/ansiloader --make-exe="$drive/${name:-ART}.EXE" "$art"
    dos/run_dosbox.sh "$drive/${name:-ART}.EXE" "$@"
    exit
  fi
  build loader_exe
  exec dos/run_dosbox.sh build/dos/LOADER.EXE "$@"
fi

if [ "${1:-}" = "--web" ]; then
  shift
  [ $# -eq 0 ] || { echo "run.sh: --web takes no further options" >&2; exit 2; }
  scripts/setup.sh web
  build embed_psf_font "the web page"
  # The DOS program for the page's download, where the DOS compiler is there.
  art_program_dir=""
  cmake --build build --target art_program_files >>build/build.log 2>&1 && art_program_dir=build/dos
  if ! ANSILOADER_EMBED_PSF_FONT=build/machine/emulated/embed_psf_font \
       ANSILOADER_ART_PROGRAM_DIR="$art_program_dir" ANSILOADER_WEB_WORK=build/web-work \
       scripts/build_web.sh build/web >>build/build.log 2>&1; then
    cat build/build.log >&2
    echo "run.sh: the web page's build failed (log: build/build.log)" >&2
    exit 1
  fi
  exec node scripts/serve_web.js build/web
fi

scripts/setup.sh run
build ansiloader
exec build/ansiloader "$@"
