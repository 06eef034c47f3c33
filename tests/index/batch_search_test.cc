#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bits.h"
#include "index/index.h"
#include "test_corpus.h"

namespace quillrank {
namespace {

TEST(BatchSearch, AnswersEachQueryInItsOwnSlotInQueryOrder) {
  auto index = exampleIndex();
  EXPECT_TRUE(index->BatchSearch({}, kTokens, 10).empty());
  std::vector<std::string> queries = {"gamma", "", "delta", "gamma", "alpha beta"};
  auto results = index->BatchSearch(queries, kTokens, 0);
  ASSERT_EQ(results.size(), queries.size());
  for (size_t i = 0; i < queries.size(); ++i) {
    EXPECT_EQ(results[i].Query, queries[i]);
    expectSameResults(results[i].Results, index->Search(queries[i], kTokens, 0));
  }
  EXPECT_TRUE(results[1].Results.empty());
  EXPECT_TRUE(results[2].Results.empty());
}

// Holds every query for a while and records how many are tokenized at once,
// which bounds how many searches of the batch run at the same time.
class SlowTokenizer : public Tokenizer {
 public:
  TokenList Tokenize(std::string_view text) const override {
    int now = ++inFlight;
    int seen = maxInFlight.load();
    while (now > seen && !maxInFlight.compare_exchange_weak(seen, now)) {
    }
    // Earlier queries take longer, so later ones finish first.
    std::this_thread::sleep_for(std::chrono::microseconds(text.size() * 300));
    --inFlight;
    return kTokens.Tokenize(text);
  }
  mutable std::atomic<int> inFlight{0};
  mutable std::atomic<int> maxInFlight{0};
};

TEST(BatchSearch, RunsAtMostFourSearchesAtATimeAndKeepsQueryOrder) {
  auto index = exampleIndex();
  SlowTokenizer tokenizer;
  std::vector<std::string> queries;
  for (int i = 24; i > 0; --i) queries.push_back(std::string(i % 3 ? "gamma" : "beta") + std::string(i, ' '));
  auto results = index->BatchSearch(queries, tokenizer, 1);
  EXPECT_LE(tokenizer.maxInFlight.load(), 4);
  ASSERT_EQ(results.size(), queries.size());
  for (size_t i = 0; i < queries.size(); ++i) EXPECT_EQ(results[i].Query, queries[i]);
}

TEST(BatchSearch, RefreshesStaleStatisticsOnceBeforeTheTasks) {
  auto index = exampleIndex();
  auto before = index->BatchSearch(std::vector<std::string>{"gamma"}, kTokens, 0);
  ASSERT_TRUE(index->AddDocument("d3", "gamma gamma", kTokens).ok());
  auto after = index->BatchSearch(std::vector<std::string>{"gamma", "gamma"}, kTokens, 0);
  EXPECT_TRUE(index->statisticsCurrent());
  ASSERT_EQ(after[0].Results.size(), 2u);
  expectSameResults(after[1].Results, after[0].Results);
  EXPECT_NE(bitsOf(after[0].Results[1].Score), bitsOf(before[0].Results[0].Score));
}

TEST(BatchSearch, WithAPositiveLimitSkipsTermsBelowEpsilon) {
  // In an index of one document every term has IDF ln 1.2 < 0.25.
  auto single = NewIndex(1, 1);
  ASSERT_TRUE(single->AddDocument("only", "word", kTokens).ok());
  EXPECT_TRUE(single->BatchSearch(std::vector<std::string>{"word"}, kTokens, 5)[0].Results.empty());
  EXPECT_EQ(single->BatchSearch(std::vector<std::string>{"word"}, kTokens, 0)[0].Results.size(), 1u);

  // Of 100 documents, a term in 78 has IDF 0.2502 and takes part; in 79, 0.2376.
  auto index = NewIndex(100, 0);
  for (int d = 0; d < 100; ++d) {
    std::string content = std::string(d < 78 ? "t78 " : "") + (d < 79 ? "t79" : "none");
    ASSERT_TRUE(index->AddDocument("d" + std::to_string(d), content, kTokens).ok());
  }
  EXPECT_GT(index->GetTermIDF("t78"), 0.25);
  EXPECT_LT(index->GetTermIDF("t79"), 0.25);
  EXPECT_EQ(index->BatchSearch(std::vector<std::string>{"t78"}, kTokens, 1000)[0].Results.size(), 78u);
  EXPECT_TRUE(index->BatchSearch(std::vector<std::string>{"t79"}, kTokens, 1000)[0].Results.empty());
}

TEST(BatchSearch, HeapSearchListsEveryReachedDocumentOnceWithItsSum) {
  // A limit above all postings: the heap never fills and never stops early,
  // so the result is the full search's, a repeated term counting twice.
  auto index = NewIndex(100, 0);
  for (int d = 0; d < 40; ++d) {
    std::string content = "w" + std::to_string(d % 7) + " w" + std::to_string(d % 5) + " filler";
    ASSERT_TRUE(index->AddDocument("d" + std::to_string(d), content, kTokens).ok());
  }
  for (const char* query : {"w1 w2", "w3 w3 w4", "w0 w1 w2 w3 w4 w5 w6"}) {
    auto heap = index->BatchSearch(std::vector<std::string>{query}, kTokens, 1000)[0].Results;
    auto full = index->Search(query, kTokens, 0);
    ASSERT_EQ(heap.size(), full.size()) << query;
    for (size_t i = 0; i < heap.size(); ++i) EXPECT_SAME_DOUBLE(heap[i].Score, full[i].Score);
  }
}

// Term a (rarest, processed first) in `withA` documents that all tie; term b
// in ten more. With k = 1 every a posting is counted (ties included); the
// search stops after a only when more than 10 candidates were counted. The
// best score tells whether b was processed: "a b" scores more than "a".
void expectStopAfterA(int withA, bool stops) {
  auto index = NewIndex(100, 0);
  for (int d = 0; d < 100; ++d) {
    const char* content = d < withA ? "a b z" : d < withA + 10 ? "b z z" : "z z z";
    ASSERT_TRUE(index->AddDocument("d" + std::to_string(d), content, kTokens).ok());
  }
  auto results = index->BatchSearch(std::vector<std::string>{"a b"}, kTokens, 1)[0].Results;
  ASSERT_EQ(results.size(), 1u);
  double expected = index->Search(stops ? "a" : "a b", kTokens, 1)[0].Score;
  EXPECT_SAME_DOUBLE(results[0].Score, expected);
}

TEST(BatchSearch, StopsAfterATermOnlyOnceMoreThanTenTimesKCandidatesCounted) {
  expectStopAfterA(10, false);
  expectStopAfterA(11, true);
}

}  // namespace
}  // namespace quillrank
