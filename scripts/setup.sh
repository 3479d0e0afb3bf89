#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Pictavo need.
# Does nothing when every package is already present.
set -euo pipefail

packages=(
  g++ clang clang-format cmake ninja-build ccache make pkg-config
  zlib1g-dev qt6-base-dev qt6-svg-dev libgl-dev libfontconfig-dev fonts-dejavu-core fonts-liberation2
  libgtest-dev libgmock-dev libbenchmark-dev
  libclang-rt-14-dev
  libpng-dev libpixman-1-dev
  libspng-dev
  imagemagick
  libjpeg-turbo-progs libjpeg62-turbo-dev libstb-dev
  gdk-pixbuf-tests icoutils libgif-dev
  libmypaint-dev
  libxcb-shape0-dev libxcb-xfixes0-dev
  xvfb xdotool x11-apps x11-utils libx11-dev
  valgrind
  lld
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
