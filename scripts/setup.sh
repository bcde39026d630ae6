#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (as root), or
# prints the apt-get line to run; for the web page also the npm packages
# pinned in package-lock.json (npm ci).
#   scripts/setup.sh run    packages to build and watch the show
#   scripts/setup.sh web    also what the web page is built with
#   scripts/setup.sh test   also the packages the tests use
set -euo pipefail

RUN_PACKAGES=(cmake g++ make libcli11-dev libpng-dev libgif-dev libsdl2-dev
              libncurses-dev console-data fonts-pc libfreetype-dev pkgconf)
TEST_PACKAGES=(ninja-build libgtest-dev libgmock-dev libbenchmark-dev tmux xvfb xauth
               x11-apps imagemagick ansilove ffmpeg dosbox g++-multilib
               binutils libvterm-dev pkgconf openbox clang libclang-rt-14-dev
               clang-format libxtst-dev python3 dpkg-dev man-db groff-base zsh fish
               shared-mime-info desktop-file-utils libglib2.0-bin)
DOS_PACKAGES=(dosbox g++-multilib binutils)
# Debian's emscripten finds its acorn module in node-acorn.
WEB_PACKAGES=(emscripten node-acorn)
WEB_TEST_PACKAGES=(chromium)
# npm comes with node; Debian's when the machine has none.
command -v npm >/dev/null || WEB_PACKAGES+=(npm)

case "${1:-run}" in
  run) wanted=("${RUN_PACKAGES[@]}") ;;
  dos) wanted=("${RUN_PACKAGES[@]}" "${DOS_PACKAGES[@]}") ;;
  web) wanted=("${RUN_PACKAGES[@]}" "${WEB_PACKAGES[@]}") ;;
  test) wanted=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${WEB_PACKAGES[@]}"
                "${WEB_TEST_PACKAGES[@]}") ;;
  *) echo "usage: $0 [run|dos|web|test]" >&2; exit 2 ;;
esac

# The npm packages, installed again whenever the lock file has changed.
install_npm_packages() {
  local root stamp want
  root=$(cd "$(dirname "$0")/.." && pwd)
  stamp=$root/node_modules/.installed-from-lock
  want=$(sha256sum "$root/package-lock.json" | cut -d' ' -f1)
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && return 0
  echo "Installing the npm packages of package-lock.json" >&2
  (cd "$root" && npm ci --no-audit --no-fund --loglevel=error >&2)
  echo "$want" >"$stamp"
}

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q "${missing[@]}"
fi
case "${1:-run}" in
  web | test) install_npm_packages ;;
esac
