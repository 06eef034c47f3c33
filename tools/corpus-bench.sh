#!/bin/sh
# Measures the library on a real corpus beside the memory-speed floor of the
# same machine, in one run: prepares the corpus (once), builds the release
# preset and the floor, runs the floor, then bench/corpus_bench with the
# floor's figures. Usage: tools/corpus-bench.sh [kdoc|kjv|zipf] [reps]
# The corpus tools live in the shared folder beside the repository (SHARED
# overrides its place); corpora go to bench-data/, which git ignores.
set -eu
cd "$(dirname "$0")/.."
corpus="${1:-kdoc}"
reps="${2:-5}"
tools="${SHARED:-../shared}/bench"
data="bench-data/$corpus"
[ "$corpus" = zipf ] && data="bench-data/zipf1000000"
if [ ! -f "$data/docs.tsv" ]; then
  case "$corpus" in
    kdoc) dpkg -s linux-doc-6.1 >/dev/null 2>&1 || apt-get install -y linux-doc-6.1 ;;
    kjv) dpkg -s bible-kjv >/dev/null 2>&1 || apt-get install -y bible-kjv bible-kjv-text ;;
  esac
  python3 "$tools/prepare_corpus.py" "$corpus"
fi
cmake --workflow --preset release >/dev/null
mkdir -p build/floor
g++ -O3 -march=native -std=c++17 -o build/floor/floor "$tools/floor.cc"
FLOOR_REPS="$reps" build/floor/floor "$data/docs.tsv" "$data/queries.jsonl" "$corpus" \
  > build/floor/"$corpus".json
cat build/floor/"$corpus".json
build/release/bench/corpus_bench "$data/docs.tsv" "$data/queries.jsonl" \
  --floor build/floor/"$corpus".json --reps "$reps"
