#!/bin/bash
# Builds the libFuzzer programs with clang (AddressSanitizer and UBSan) in build-fuzz/ and runs
# each over a corpus seeded from the shipped content and the fixtures.
#
#   bash tools/fuzz/run.sh            # a short run: 2000 inputs a target (500 for the save)
#   bash tools/fuzz/run.sh 600        # the long run: 600 seconds a target
#
# Findings are written to build-fuzz/findings/<target>/; keep each as a regression input in
# tests/fuzz (the suite runs them) once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-}"
jobs="${JOBS:-4}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMVALE_FUZZ=ON \
  -DBRIMVALE_TESTS=OFF -DBRIMVALE_BENCH=OFF -DBRIMVALE_WERROR=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz-map fuzz-skeleton fuzz-atlas fuzz-table fuzz-play-games fuzz-script fuzz-save

seed() {  # seed TARGET FILES...: copies the files into the target's corpus (once)
  local dir="build-fuzz/corpus/$1"; shift
  mkdir -p "$dir"
  for f in "$@"; do [ -f "$f" ] && cp -n "$f" "$dir/" || true; done
}
seed map tests/fixtures/tmx/*.tmx Resources/map/*.tmx
seed skeleton tests/fixtures/skeleton/*.json Resources/chars/*/*.json
seed atlas tests/fixtures/skeleton/*.atlas Resources/chars/*/*.atlas
mkdir -p build-fuzz/corpus/table
i=0
for t in wave character loc item dlg; do
  printf "\\x$(printf %02x $i)" | cat - "Resources/datatable/$t.json" > "build-fuzz/corpus/table/$t"
  i=$((i + 1))
done
mkdir -p build-fuzz/corpus/play-games build-fuzz/corpus/script build-fuzz/corpus/save
echo '{"leaderboards":{"0":5,"1":3},"achievements":{"0":100,"3":40}}' > build-fuzz/corpus/play-games/records
printf 'at 1 tap 10 10\nat 2 drag 1 1 5 5 0.5\nat 3 key back\nat 9 quit\n' > build-fuzz/corpus/script/basic
printf '\x04\x04gold\x03123\x04\x02gem\x015' > build-fuzz/corpus/save/rows

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tools/fuzz/ubsan.supp"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
status=0
for target in map skeleton atlas table play-games script save; do
  mkdir -p "build-fuzz/findings/$target"
  # The save target opens a database an input: fewer of them keep the short run short.
  runs=2000; [ "$target" = save ] && runs=500
  if [ -n "$seconds" ]; then limit="-max_total_time=$seconds"; else limit="-runs=$runs"; fi
  echo "== fuzz-$target ($limit)"
  if ! "build-fuzz/fuzz-$target" "$limit" -rss_limit_mb=2048 -timeout=20 -max_len=262144 \
      -artifact_prefix="build-fuzz/findings/$target/" "build-fuzz/corpus/$target" 2>&1 | tail -n 3; then
    status=1
  fi
done
exit $status
