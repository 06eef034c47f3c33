// Indexing, search, batch search, save and load throughput on the seeded
// synthetic corpus, and the memory the index holds per indexed token.
//
// Usage: index_bench [documents, default 200000] [queries per kind, default 2000]
// Prints one line per figure.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "index/index.h"
#include "persist/index_file.h"
#include "capi/result_records.h"
#include "persist/json_records.h"
#include "json/value_writer.h"
#include "resident_memory.h"
#include "stopwatch.h"
#include "synthetic_corpus.h"
#include "tokenize/default_tokenizer.h"
#include "tokenize/smart_tokenizer.h"
#include "tokenize/stopwords.h"

int main(int argc, char** argv) {
  using namespace quillrank;
  using bench::Clock, bench::secondsSince;
  // The counts are read with atoi, so an argument that is not a number gives 0.
  const int documents = argc > 1 ? std::atoi(argv[1]) : 200000;
  const int queriesPerKind = argc > 2 ? std::atoi(argv[2]) : 2000;

  bench::SyntheticCorpus corpus;
  std::vector<std::string> texts;
  texts.reserve(documents);
  // All texts are generated before the clock starts, so only indexing is timed. Later queries come
  // from the same generator.
  for (int d = 0; d < documents; ++d) texts.push_back(corpus.nextDocument());

  DefaultTokenizer tokenizer;
  // Resident memory is taken before the index exists and again after the statistics refresh. The
  // difference is everything the process kept in that span.
  double before = bench::residentBytes();
  auto start = Clock::now();
  auto index = NewIndex(documents, 0);
  for (int d = 0; d < documents; ++d) {
    if (!index->AddDocument("doc" + std::to_string(d), texts[d], tokenizer).ok()) return 1;
  }
  double addSeconds = secondsSince(start);
  start = Clock::now();
  // The statistics refresh is timed apart from the adds.
  index->computeStatistics();
  double refreshSeconds = secondsSince(start);
  double indexBytes = bench::residentBytes() - before;
  // The token count is derived: 200000 documents averaging 150 tokens give 30 million tokens, the
  // divisor of the per-token memory.
  double tokens = index->averageDocumentLength() * documents;

  std::printf("documents %d, tokens %.0f, terms %zu\n", documents, tokens, index->terms().size());
  std::printf("add: %.0f documents/s (%.2f s), statistics refresh %.3f s\n", documents / addSeconds,
              addSeconds, refreshSeconds);
  std::printf("memory: %.1f bytes per indexed token (%.0f MB resident for the index)\n",
              indexBytes / tokens, indexBytes / 1e6);

  for (int terms = 1; terms <= 3; ++terms) {
    std::vector<std::string> queries;
    // Ranks from the frequent words down to the rare ones.
    for (int q = 0; q < queriesPerKind; ++q) queries.push_back(corpus.query(terms, 10, 50000));
    // Each query set runs once per limit with no warm-up pass, so the first pass also warms the
    // caches.
    for (int limit : {10, 0}) {
      size_t hits = 0, bytes = 0;
      start = Clock::now();
      for (const std::string& query : queries) {
        auto results = index->Search(query, tokenizer, limit);
        hits += results.size();
        // Each result list is also written as compact JSON, so the queries/s figure includes that
        // cost, and the byte count gives its size.
        bytes += writeCompact(results).value().size();
      }
      double seconds = secondsSince(start);
      std::printf("search %d-term, limit %2d: %.0f queries/s (%.0f hits, %.0f JSON bytes per query)\n",
                  terms, limit, queries.size() / seconds, 1.0 * hits / queries.size(),
                  1.0 * bytes / queries.size());
    }
  }

  // Batches through the smart tokenizer; the synthetic words are no stop words.
  buildEssentialStopwords();
  SmartTokenizer smart = NewEnglishSmartTokenizer();
  for (size_t batchSize : {1, 16, 1000}) {
    std::vector<std::string> batch;
    // Queries cycle through one, two and three terms by position in the batch.
    for (size_t q = 0; q < batchSize; ++q) batch.push_back(corpus.query(1 + q % 3, 10, 50000));
    for (int limit : {10, 0}) {
      // There are about 3000 queries per setting: a batch of 16 runs 187 rounds (2992 queries),
      // and a batch of 1000 runs 3 rounds. answered sums the sizes of the lists that BatchSearch
      // returns.
      size_t rounds = std::max<size_t>(1, 3000 / batchSize), answered = 0;
      start = Clock::now();
      for (size_t round = 0; round < rounds; ++round) {
        answered += index->BatchSearch(batch, smart, limit).size();
      }
      std::printf("batch of %4zu, limit %2d: %.0f queries/s\n", batchSize, limit,
                  answered / secondsSince(start));
    }
  }

  // Saving and loading, as one file, with and without the documents.
  std::string file = "/tmp/quillrank-index-bench-" + std::to_string(getpid()) + ".json";
  // The same file path is written in both modes, and the second save replaces the first.
  for (bool withDocuments : {false, true}) {
    start = Clock::now();
    if (!Save(*index, file, withDocuments).ok()) return 1;
    double saveSeconds = secondsSince(start);
    // The file size is read by seeking to its end. It is the basis for the MB/s and
    // bytes-per-document figures.
    FILE* saved = std::fopen(file.c_str(), "rb");
    std::fseek(saved, 0, SEEK_END);
    double bytes = static_cast<double>(std::ftell(saved));
    std::fclose(saved);
    // Each load goes into a new index sized for the same document count, apart from the index that
    // was saved.
    auto loaded = NewIndex(documents, 0);
    start = Clock::now();
    if (!Load(*loaded, file, withDocuments).ok()) return 1;
    double loadSeconds = secondsSince(start);
    std::printf("%s documents: file %.0f MB (%.0f bytes per document); save %.0f MB/s "
                "(%.0f documents/s), load %.0f MB/s (%.0f documents/s)\n",
                withDocuments ? "with" : "without", bytes / 1e6, bytes / documents,
                bytes / 1e6 / saveSeconds, documents / saveSeconds, bytes / 1e6 / loadSeconds,
                documents / loadSeconds);
  }
  std::remove(file.c_str());
  return 0;
}
