#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, the content checker, the browser page in
# chromium, then the whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 600)

# The browser page, built with emcc and played in chromium (the desktop program above gives the
# results and pictures it is held to).
BRIMVALE_DESKTOP="$PWD/build/brimvale" WEB_JOBS="$jobs" bash tools/web/test.sh

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBRIMVALE_SANITIZE=ON -DBRIMVALE_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan-suppressions.txt"
(cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 900)

# Every fuzz target under libFuzzer with clang, a short fixed number of inputs each
# (the long run: bash tools/fuzz/run.sh 600).
JOBS="$jobs" bash tools/fuzz/run.sh
