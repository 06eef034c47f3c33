#!/bin/sh
# Builds and runs every test: the plain build, then under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the threaded tests under ThreadSanitizer.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
for preset in dev asan tsan; do
  echo "=== $preset"
  cmake --workflow --preset "$preset"
done
