#!/usr/bin/env bash
# Builds the web page into OUTDIR: index.html and its files (the module with
# its WebAssembly embedded, so the page also works opened from disk).
#   scripts/build_web.sh OUTDIR
# Environment: ANSILOADER_EMBED_PSF_FONT, a native build's font tool (else
# one is built); ANSILOADER_ART_PROGRAM_DIR, a native build's dos/ folder with
# the DOS program that presents art (else one is built when the DOS compiler
# is there; without it the page offers no DOS program); ANSILOADER_WEB_WORK,
# the build directories (else OUTDIR.work).
set -euo pipefail
if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
# Everything the build needs, checked before anything is compiled, so that
# a missing piece is named at once with the command that brings it.
# Debian's emscripten runs its tools on the machine's node, which finds
# Debian's acorn module only in /usr/share/nodejs.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
missing=()
for tool in cmake emcmake emcc node; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ -z "${ANSILOADER_EMBED_PSF_FONT:-}" ] && ! command -v c++ >/dev/null; then
  missing+=("c++ (for the font tool)")
fi
[ -d /usr/share/nodejs/acorn ] || missing+=("Debian's acorn module (node-acorn)")
if [ ${#missing[@]} -gt 0 ]; then
  printf -v list '%s, ' "${missing[@]}"
  echo "build_web.sh: missing: ${list%, }" >&2
  echo "build_web.sh: run: scripts/setup.sh web   (as root; otherwise it prints the apt-get line)" >&2
  exit 1
fi

mkdir -p "$1"
out=$(cd "$1" && pwd)
work=${ANSILOADER_WEB_WORK:-$out.work}
mkdir -p "$work"
work=$(cd "$work" && pwd)
# A build of its own, also when a make of the native build runs it.
unset MAKEFLAGS MFLAGS MAKELEVEL
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4

# The font is embedded by a tool that runs on this machine.
# So is the DOS program that presents art, which the page's module carries.
font_tool=${ANSILOADER_EMBED_PSF_FONT:-}
art_program_dir=${ANSILOADER_ART_PROGRAM_DIR:-}
if [ -z "$font_tool" ] || [ -z "${ANSILOADER_ART_PROGRAM_DIR+set}" ]; then
  cmake -S "$source_dir" -B "$work/native" -DCMAKE_BUILD_TYPE=Release \
        -DANSILOADER_TESTS=OFF -DANSILOADER_BENCHMARKS=OFF >/dev/null
  if [ -z "$font_tool" ]; then
    cmake --build "$work/native" -j"$jobs" --target embed_psf_font >/dev/null
    font_tool=$work/native/machine/emulated/embed_psf_font
  fi
  if [ -z "${ANSILOADER_ART_PROGRAM_DIR+set}" ] &&
     cmake --build "$work/native" -j"$jobs" --target art_program_files >/dev/null 2>&1; then
    art_program_dir=$work/native/dos
  fi
fi
font_tool=$(realpath "$font_tool")
[ -n "$art_program_dir" ] && art_program_dir=$(realpath "$art_program_dir")

if ! emcmake cmake -S "$source_dir" -B "$work/wasm" -DANSILOADER_WEB=ON \
       -DCMAKE_BUILD_TYPE=Release -DANSILOADER_WERROR=ON \
       -DANSILOADER_EMBED_PSF_FONT="$font_tool" \
       -DANSILOADER_ART_PROGRAM_DIR="$art_program_dir" >"$work/configure.log" 2>&1; then
  cat "$work/configure.log" >&2
  echo "build_web.sh: configuring the WebAssembly build failed" >&2
  exit 1
fi
cmake --build "$work/wasm" -j"$jobs" --target ansiloader_web

# The page: its own files, the embedding script and its example, the
# example art with its licences and the module.
staging=$(mktemp -d "$out/.staging.XXXXXX")
trap 'rm -rf "$staging"' EXIT
for file in index.html page.css page.js page_params.js page_input.js picture.js show_player.js \
            module_loader.js module_art.js gif_recording.js ansi-loader.js embed.html; do
  cp "$source_dir/web/$file" "$staging/"
done
cp -r "$source_dir/web/examples" "$staging/"
cp "$work/wasm/host/web/ansiloader.js" "$staging/"
for file in "$staging"/*; do
  [ -d "$file" ] && rm -rf "$out/$(basename "$file")"
  mv -f "$file" "$out/"
done
echo "build_web.sh: the page is in $out/index.html"
