// Throughput of the JSON writer on the shapes the library writes most: a
// search result list for the host, a token list, and a saved index.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "index/records.h"
#include "persist/index_data.h"
#include "json/number.h"
#include "capi/result_records.h"
#include "persist/json_records.h"
#include "json/value_writer.h"

namespace quillrank {
namespace {

// A word of 3 to 10 letters; % 26 keeps the index on the 26 letters, before the array's
// terminating NUL.
std::string randomWord(std::mt19937_64& random) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz";
  std::string word(3 + random() % 8, ' ');
  for (char& c : word) c = kLetters[random() % 26];
  return word;
}

// Scores as BM25 gives them: positive, a few units, full precision.
double randomScore(std::mt19937_64& random) {
  return std::uniform_real_distribution<double>(0.01, 12.0)(random);
}

// Runs write once per iteration and sums the sizes of the texts it returns, so the bytes per
// second reflect the output actually produced.
template <class Write>
void measure(benchmark::State& state, Write write) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    Result<std::string> text = write();
    bytes += text.value().size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

// Arg gives the number of hits, 1,000 or 100,000; ids are drawn from a million values, so a list
// may repeat one.
void BM_CompactSearchResults(benchmark::State& state) {
  std::mt19937_64 random(1);
  std::vector<SearchResult> hits;
  for (int i = 0; i < state.range(0); ++i) {
    hits.push_back({"doc-" + std::to_string(random() % 1'000'000), randomScore(random)});
  }
  measure(state, [&] { return writeCompact(hits); });
}
BENCHMARK(BM_CompactSearchResults)->Arg(1000)->Arg(100'000);

void BM_CompactTexts(benchmark::State& state) {
  std::mt19937_64 random(2);
  std::vector<std::string> tokens;
  for (int i = 0; i < state.range(0); ++i) tokens.push_back(randomWord(random));
  measure(state, [&] { return writeCompact(tokens); });
}
BENCHMARK(BM_CompactTexts)->Arg(100'000);

// A saved index of 20,000 terms and 5,000 documents of 40 distinct terms.
void BM_IndentedIndexData(benchmark::State& state) {
  std::mt19937_64 random(3);
  constexpr int kTerms = 20'000;
  constexpr int kDocuments = 5'000;
  IndexData data;
  data.Version = "1.0";
  data.Params = DefaultBM25Params;
  data.TermIndex.emplace();
  data.DocIndex.emplace();
  std::vector<std::string> words;
  for (int t = 0; t < kTerms; ++t) words.push_back(randomWord(random));
  for (int t = 0; t < kTerms; ++t) {
    // DocCount 10 matches the ten postings pushed below, each with a count from 1 to 5.
    TermEntryRecord term{words[t], 10, PackedList<int32_t>(std::in_place),
                         PackedList<int32_t>(std::in_place), randomScore(random)};
    for (int p = 0; p < 10; ++p) {
      term.DocIDs.push_back(static_cast<int32_t>(random() % kDocuments));
      term.TermCounts.push_back(static_cast<int32_t>(1 + random() % 5));
    }
    data.TermIndex.push_back(term);
  }
  for (int d = 0; d < kDocuments; ++d) {
    // TotalTerms 80 and UniqueTerms 40 agree with the 40 terms pushed below at frequency 2 each
    // (40 * 2 = 80), which is also AvgDocLength.
    DocumentEntryRecord document{"doc-" + std::to_string(d), 80, 40,
                                 PackedList<std::string>(std::in_place),
                                 PackedList<int32_t>(std::in_place)};
    for (int t = 0; t < 40; ++t) {
      document.Terms.push_back(words[random() % kTerms]);
      document.TermFreqs.push_back(2);
    }
    data.DocIndex.push_back(document);
  }
  data.TotalDocuments = kDocuments;
  data.AvgDocLength = 80;
  data.StatsComputed = true;
  measure(state, [&] { return writeIndented(data, "", "  "); });
}
BENCHMARK(BM_IndentedIndexData);

void BM_FormatNumber(benchmark::State& state) {
  std::mt19937_64 random(4);
  std::vector<double> scores(4096);
  for (double& score : scores) score = randomScore(random);
  char text[kMaxNumberTextLength];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatNumber(text, scores[i++ & 4095]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatNumber);

}  // namespace
}  // namespace quillrank
