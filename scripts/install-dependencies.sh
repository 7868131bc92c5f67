#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing ZEPU need, only those missing,
# and any further packages named as arguments (the benchmarks' own set-up adds its tools so).
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  clang-format python3 # the house style and the include rules, checked with the tests
  qt6-base-dev libgl-dev
  libqt6gui6 # holds Qt's GIF plugin, which the About box logo needs
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-apps imagemagick
  openbox # a real window manager for the tests where framing and minimising matter
  desktop-file-utils appstream # the validators of the installed desktop entry and metadata
  fonts-liberation xdg-utils
  man-db # the install test reads zepu-fill's manual page with it
  bash-completion # the test of zepu-fill's completion loads it
  lintian dpkg-dev # the package test builds the Debian package and checks it
  devscripts # hardening-check, with which the package test checks the programs' hardening
  xorriso genisoimage # the image makers whose images zepu-fill plans, run by its tests
  coinor-libclp-dev # the LP solver of zepu-fill's bound on the disc count
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
