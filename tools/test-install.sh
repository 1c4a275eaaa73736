#!/usr/bin/env bash
# Installs a build into a temporary prefix, validates the desktop entry and the AppStream
# metainfo, and runs the installed program headless from another working directory: it must find
# its content under prefix/share/brimvale, not in the source tree.
set -euo pipefail
build=${1:?usage: test-install.sh BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

apps=$prefix/share/applications
desktop-file-validate "$apps"/*.desktop
appstreamcli validate --no-net "$prefix"/share/metainfo/*.metainfo.xml >/dev/null
for size in 16 32 48 64 128 256 512; do
  test -s "$prefix/share/icons/hicolor/${size}x${size}/apps/org.brimvale.Brimvale.png"
done
test -s "$prefix/share/man/man6/brimvale.6"

# The menu entry's command, run from elsewhere with the installed bin/ on the path.
command=$(sed -n 's/^Exec=//p' "$apps"/org.brimvale.Brimvale.desktop)
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
PATH="$prefix/bin:$PATH" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  $command --headless --seconds 1 --save-dir "$work/save" --dump-scene "$work/scene.json" >/dev/null
grep -q "content from $prefix/share/brimvale" "$work/save/brimvale.log"
grep -q '"HelloWorld"' "$work/scene.json"
"$prefix/bin/brimvale" --version | grep -q '^brimvale [0-9]'
echo "install tree valid; the installed program ran from $work/elsewhere"
