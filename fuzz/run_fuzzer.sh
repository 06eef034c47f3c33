#!/bin/sh
# Runs one fuzzer as a test: first every committed input once, each whole
# (seeds and the regression inputs of mended crashes), then fuzzing from them
# for a bounded time. What the fuzzing finds stays in the work folder: new
# inputs in corpus/, and the input of a crash, which fails the test.
# The fuzzing output, with its figures, is also kept in the work folder as
# last-run.log. FUZZ_SECONDS, when set, replaces SECONDS (tools/fuzz-long.sh).
# usage: run_fuzzer.sh FUZZER SECONDS WORK_FOLDER [-LIBFUZZER_FLAG...] INPUT_FOLDER...
set -eu
fuzzer=$1
seconds=${FUZZ_SECONDS:-$2}
work=$3
shift 3
flags=""
while [ $# -gt 0 ] && [ "${1#-}" != "$1" ]; do
  flags="$flags $1"
  shift
done
mkdir -p "$work/corpus"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Crash reports name files and lines where the symbolizer is installed.
if symbolizer=$(command -v llvm-symbolizer-14); then export ASAN_SYMBOLIZER_PATH="$symbolizer"; fi
# Every input as a file of its own, so that none is cut to the fuzzing length.
find "$@" -type f ! -name '.*' -print0 | xargs -0 -r "$fuzzer" $flags -rss_limit_mb=4096
# New inputs go to the first folder, the work folder's corpus.
status=0
"$fuzzer" $flags -max_total_time="$seconds" -max_len=4096 -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "$@" >"$work/last-run.log" 2>&1 ||
  status=$?
tail -n 40 "$work/last-run.log"
exit "$status"
