#!/usr/bin/env bash
# The Debian package as a user installs it on this machine: made by
# `cpack -G DEB` from the build, its library dependencies those of the
# libraries the program links, installed with dpkg -i, the program, its man
# page, its bash completion and the art types found where the system looks,
# then removed with dpkg -r and nothing of it left.
#   deb_package_test.sh BUILD_DIR ART_FILE
# It installs into the system (as root): one run at a time on the machine,
# and the package removed again on every way out.
set -euo pipefail
build=$1 art=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || fail "installing a package needs root"

exec 9>/tmp/ansiloader-deb-package-test.lock
flock -w 900 9 || fail "another run of this test holds the lock"
if dpkg-query -W -f='${Status}' ansiloader 2>/dev/null | grep -q ' installed'; then
  fail "an ansiloader package is installed already; this test would replace it (dpkg -r ansiloader)"
fi
work=$(mktemp -d /tmp/ansiloader-deb.XXXXXX)
installed=false
cleanup() {
  if $installed; then dpkg_waiting -P ansiloader >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# dpkg refuses to run while another dpkg or apt holds its lock: wait for it.
dpkg_waiting() {
  local output
  for _ in $(seq 300); do
    if output=$(dpkg "$@" 2>&1); then printf '%s\n' "$output"; return 0; fi
    grep -q 'lock' <<<"$output" || { printf '%s\n' "$output" >&2; return 1; }
    sleep 1
  done
  printf '%s\n' "$output" >&2
  return 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
deb=$(ls "$work"/ansiloader_*.deb)

# Each library the program needs comes from a package the package depends on.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
libraries=$(ldd "$build/ansiloader")
for library in $(objdump -p "$build/ansiloader" | awk '$1 == "NEEDED" { print $2 }'); do
  path=$(awk -v l="$library" '$1 == l && $2 == "=>" { print $3 }' <<<"$libraries")
  [ -n "$path" ] || fail "$library: not found by ldd"
  owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")") ||
    fail "$library ($path): no package has it"
  owner=$(head -1 <<<"$owner" | cut -d: -f1)
  [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]] ||
    fail "$library comes from $owner, which Depends does not name"
done

installed=true
dpkg_waiting -i "$deb" >/dev/null || fail "dpkg -i"
files=$(dpkg -L ansiloader)

[ "$(command -v ansiloader)" = /usr/bin/ansiloader ] || fail "ansiloader is not on PATH"
version=$(ansiloader --version)
[[ $version == "ansiloader "* ]] || fail "--version said '$version'"
out=$(cd "$work" && ansiloader --display=none --key-at=0 "$art" | od -An -c | tr -d ' \n')
[ "$out" = '\r\n' ] || fail "ansiloader ART ended with '$out', not CR LF"
page=$(man -w ansiloader) || fail "man -w ansiloader"
[[ $page == /usr/share/man/man1/ansiloader.1* ]] || fail "man -w found $page"
completion=$(bash -c '
  source /usr/share/bash-completion/completions/ansiloader
  COMP_WORDS=(ansiloader --disp) COMP_CWORD=1
  $(complete -p ansiloader | sed "s/.*-F \([^ ]*\) .*/\1/") ansiloader
  echo "${COMPREPLY[*]}"')
[ "$completion" = "--display=" ] || fail "bash completed --disp as '$completion'"
printf 'XBIN\x1a\x50\x00\x19\x00\x10\x00' >"$work/art"
type=$(gio info -a standard::content-type "$work/art" | sed -n 's/.*content-type: //p')
[ "$type" = image/x-xbin ] || fail "an XBin file is $type to the desktop"

dpkg_waiting -r ansiloader >/dev/null || fail "dpkg -r"
installed=false
status=$(dpkg-query -W -f='${Status}' ansiloader 2>/dev/null || true)
[[ $status != *" installed" && $status != *config-files* ]] ||
  fail "after dpkg -r the package is '$status'"
while IFS= read -r file; do
  [ -d "$file" ] || [ ! -e "$file" ] || fail "$file is left after dpkg -r"
done <<<"$files"
[ ! -e /usr/share/mime/image/x-xbin.xml ] || fail "the XBin type is left in the desktop's database"
type=$(gio info -a standard::content-type "$work/art" | sed -n 's/.*content-type: //p')
[ "$type" != image/x-xbin ] || fail "XBin files are still typed after dpkg -r"
echo "PASS: $(basename "$deb") installed, run and removed"
