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
  emscripten chromium nodejs dpkg-dev
)
# The web build compiles its libraries from Debian's source packages (apt-get source), so the
# archive the machine already uses is also listed for sources.
src_list=/etc/apt/sources.list.d/brimvale-deb-src.sources
add_deb_src() {
  [ -f "$src_list" ] || [ -f "${src_list%.sources}.list" ] && return 0
  local from=/etc/apt/sources.list.d/debian.sources
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  if [ -f "$from" ]; then
    sed -n '/^Types:/,/^$/p' "$from" | sed 's/^Types:.*/Types: deb-src/' | $SUDO tee "$src_list" >/dev/null
  elif grep -q '^deb ' /etc/apt/sources.list 2>/dev/null; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $SUDO tee "${src_list%.sources}.list" >/dev/null
  else
    return 0
  fi
  need_update=1
}
need_update=0
add_deb_src
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ "$need_update" = 1 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  [ ${#missing[@]} -eq 0 ] || DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
