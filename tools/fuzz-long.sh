#!/bin/sh
# Fuzzes with every fuzzer for a long time: HOURS each (default 4), all at
# once, from the committed inputs and everything earlier runs found (kept in
# build/fuzz/fuzz/<fuzzer>/corpus). A crash ends that fuzzer and leaves its
# input beside the corpus; once it is mended, keep the input in
# fuzz/<fuzzer>/regressions so that tools/test.sh replays it every time.
# usage: tools/fuzz-long.sh [HOURS]
set -eu
cd "$(dirname "$0")/.."
hours=${1:-4}
seconds=$(awk "BEGIN { printf \"%d\", $hours * 3600 }")
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
status=0
FUZZ_SECONDS=$seconds ctest --test-dir build/fuzz --parallel 5 --timeout $((seconds + 3600)) \
  --output-on-failure || status=$?
for log in build/fuzz/fuzz/*/last-run.log; do
  echo "$(basename "$(dirname "$log")"): $(grep -h 'stat::number_of_executed_units' "$log")"
done
exit "$status"
