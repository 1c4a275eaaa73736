#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Brimvale needs. Idempotent.
set -euo pipefail
packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev rapidjson-dev libsqlite3-dev libssl-dev libpugixml-dev zlib1g-dev libzstd-dev
  libfontconfig-dev fonts-nanum fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth tiled sqlite3 lame
  xdotool imagemagick x11-apps libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  desktop-file-utils appstream
  clang libfuzzer-14-dev libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
