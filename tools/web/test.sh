#!/usr/bin/env bash
# Builds the browser page and runs its tests in the machine's chromium (tests/web). A machine
# without emcc, chromium or node skips them with one line saying which is missing.
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
missing=()
command -v emcc >/dev/null || missing+=(emcc)
command -v chromium >/dev/null || command -v chromium-browser >/dev/null || [ -n "${BRIMVALE_CHROMIUM:-}" ] ||
  missing+=(chromium)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "web tests: skipped (no ${missing[*]} here; bash tools/setup-debian.sh installs them)"
  exit 0
fi
start=$(date +%s)
bash "$top/tools/web/build.sh"
cd "$top/tests/web"
# puppeteer-core drives the installed chromium; it downloads no browser of its own.
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
npm test
echo "web tests: done in $(( $(date +%s) - start )) s"
