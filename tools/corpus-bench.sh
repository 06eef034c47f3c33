#!/bin/sh
# Measures the library on a real corpus beside the memory-speed floor of the
# same machine, in one run: makes the corpus once (bench/make_corpus.py, into
# bench-data/, which git ignores), builds the release preset, runs
# build/release/bench/corpus_floor, then build/release/bench/corpus_bench
# with the floor's figures, and prints both as JSON lines. It installs
# nothing: a missing package is named, with the command that installs it.
# usage: tools/corpus-bench.sh [kdoc|kjv|zipf] [reps]
set -eu
cd "$(dirname "$0")/.."
corpus="${1:-kdoc}"
reps="${2:-5}"
tools/install-deps.sh --check bench "$corpus"
data="bench-data/$corpus"
[ -f "$data/docs.tsv" ] || python3 bench/make_corpus.py "$corpus" "$data" >/dev/null
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake --workflow --preset release >/dev/null
floor="build/release/bench/floor-$corpus.json"
build/release/bench/corpus_floor "$data/docs.tsv" "$data/queries.jsonl" --reps "$reps" >"$floor"
cat "$floor"
build/release/bench/corpus_bench "$data/docs.tsv" "$data/queries.jsonl" --floor "$floor" --reps "$reps"
