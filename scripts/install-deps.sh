#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test the program.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  libsqlite3-dev libsodium-dev
  qt6-base-dev qt6-qpa-plugins libgl-dev libx11-dev
  qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  pulseaudio pulseaudio-utils espeak-ng
  # Disks made in image files for the tests of what a save leaves on the medium.
  e2fsprogs dosfstools
  fonts-liberation
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth
  # The focus tests: a window manager on the tests' own X server, and keys typed through it.
  openbox libxtst-dev
  scdoc dpkg-dev file lintian desktop-file-utils appstream
  # Printing through libcups; the tests start a private print server and read PDFs back.
  libcups2-dev cups-daemon cups-client cups-filters cups-core-drivers poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
