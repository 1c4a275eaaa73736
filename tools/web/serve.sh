#!/usr/bin/env bash
# Serves the built page on http://localhost:PORT/ (default 8080), compressed where the browser
# takes it: bash tools/web/serve.sh [PORT]
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
exec node "$top/tools/web/serve.mjs" "${BRIMVALE_WEB_OUT:-$top/build-web}/page" "${1:-8080}"
