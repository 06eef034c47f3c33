#!/bin/sh
# Builds the library in release mode and runs the demo host program.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
cmake --workflow --preset release
build/release/examples/demo examples/genesis.tsv
