#!/bin/sh
# Builds and runs every test: the plain build, then under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the threaded tests under ThreadSanitizer,
# then the plain build cross-compiled for 32-bit ARM and run under qemu-user,
# then the fuzzers (clang, libFuzzer): each replays its seeds and the inputs
# of every crash found so far, then fuzzes for a few seconds.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh test
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
for preset in dev asan tsan arm fuzz; do
  echo "=== $preset"
  cmake --workflow --preset "$preset"
done
