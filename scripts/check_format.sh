#!/usr/bin/env bash
# Checks that the tracked C and C++ files are laid out as .clang-format says.
#   scripts/check_format.sh         lists the files that differ; exit 1 if any
#   scripts/check_format.sh --fix   rewrites them in place
# Generated sources (in the build folders) are not tracked and not checked.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=false
case "${1:-}" in
  "") ;;
  --fix) fix=true ;;
  *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac

formatter=${CLANG_FORMAT:-clang-format}
if ! command -v "$formatter" >/dev/null; then
  echo "$0: $formatter is missing (scripts/setup.sh test installs it)" >&2
  exit 2
fi

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
[ ${#files[@]} -eq 0 ] && exit 0

if $fix; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$formatter" -i --style=file
  exit 0
fi

# Many files to a formatter, one formatter per core: each names the lines
# of a file that differ ("FILE:LINE:COLUMN: error: ...").
status=0
report=$(printf '%s\0' "${files[@]}" |
         xargs -0 -n 40 -P "$(nproc)" "$formatter" --dry-run -Werror --style=file 2>&1 >/dev/null) ||
  status=1
if [ $status -ne 0 ]; then
  differing=$(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' <<<"$report" | sort -u)
  # Anything else the formatter said (a bad .clang-format) as it said it.
  echo "${differing:-$report}"
  echo "$0: the files above differ from .clang-format's layout; run $0 --fix" >&2
fi
exit $status
