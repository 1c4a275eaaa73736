#!/usr/bin/env bash
# Builds the browser page into build-web/page/: index.html, brimvale.js, .wasm and .data (the
# content), each beside its gzip copy for the server. The libraries are built once (deps.sh).
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
out="${BRIMVALE_WEB_OUT:-$top/build-web}"
if ! command -v emcc >/dev/null; then
  echo "web build: emcc is not installed (bash tools/setup-debian.sh installs it)" >&2
  exit 1
fi
# emcc's JavaScript tools need Debian's node modules (acorn), which a node from elsewhere does not search.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs:/usr/lib/nodejs"
bash "$top/tools/web/deps.sh" "$out/deps"
# Warnings stay warnings here: another compiler than the desktop build's, which keeps them errors.
emcmake cmake -S "$top" -B "$out/game" -DCMAKE_BUILD_TYPE=Release -DBRIMVALE_WERROR=OFF \
  -DBRIMVALE_WEB_DEPS="$out/deps/prefix" >/dev/null
cmake --build "$out/game" -j"${WEB_JOBS:-4}" --target brimvale
mkdir -p "$out/page"
cp "$out/game/brimvale.html" "$out/page/index.html"
for f in brimvale.js brimvale.wasm brimvale.data; do cp "$out/game/$f" "$out/page/$f"; done
for f in index.html brimvale.js brimvale.wasm brimvale.data; do gzip -9 -n -k -f "$out/page/$f"; done
raw=$(cat "$out"/page/{index.html,brimvale.js,brimvale.wasm,brimvale.data} | wc -c)
packed=$(cat "$out"/page/*.gz | wc -c)
echo "web build: $out/page ($((raw / 1048576)) MiB, $((packed / 1048576)) MiB compressed)"
