#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (as root), or
# prints the apt-get line to run.
#   scripts/setup.sh run    packages to build and watch the show
#   scripts/setup.sh test   also the packages the tests use
set -euo pipefail

RUN_PACKAGES=(cmake g++ make libcli11-dev libpng-dev libgif-dev libsdl2-dev
              console-data)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev tmux xvfb xauth
               x11-apps imagemagick ansilove ffmpeg dosbox g++-multilib
               binutils libvterm-dev pkgconf openbox clang libclang-rt-14-dev
               clang-format)
DOS_PACKAGES=(dosbox g++-multilib binutils)

case "${1:-run}" in
  run) wanted=("${RUN_PACKAGES[@]}") ;;
  dos) wanted=("${RUN_PACKAGES[@]}" "${DOS_PACKAGES[@]}") ;;
  test) wanted=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *) echo "usage: $0 [run|dos|test]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q "${missing[@]}"
else
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
