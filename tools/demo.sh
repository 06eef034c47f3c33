#!/bin/sh
# Builds the library in release mode, with the demo host program and nothing
# else (no benchmarks, no tests), and runs the demo.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh demo
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake --preset release -DQR_BENCH=OFF
cmake --build --preset release
build/release/examples/demo
