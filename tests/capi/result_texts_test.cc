#include "capi/result_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "capi/result_records.h"
#include "json/value_writer.h"
#include "tokenize/default_tokenizer.h"

namespace quillrank {
namespace {

// The result text as a string, the buffer released.
std::string taken(char* bytes) {
  std::string copy(bytes);
  std::free(bytes);
  return copy;
}

// Ids that the string rule leaves alone or changes, at lengths around the
// eight-byte words the escaping reads, and longer than one hit's room.
std::vector<std::string> sampleIds() {
  std::vector<std::string> ids = {"d1",
                                  "",
                                  "a\"b\\c",
                                  "<tag>&amp;",
                                  "tab\there\n",
                                  "\x01\x1f",
                                  "caf\xc3\xa9",
                                  "line\xe2\x80\xa8sep",
                                  "bad \xff byte",
                                  "\xe2\x82"};
  for (size_t length : {7, 8, 9, 15, 16, 17, 1024, 1025, 5000}) {
    std::string plain(length, 'p');
    ids.push_back(plain);
    std::string special = plain;
    special[length / 2] = '"';
    ids.push_back(special);
  }
  return ids;
}

std::unique_ptr<Index> indexWithIds(const std::vector<std::string>& ids) {
  auto index = NewIndex(static_cast<int32_t>(ids.size()), 0);
  for (const std::string& id : ids)
    EXPECT_TRUE(index->AddDocument(id, "word", DefaultTokenizer()).ok());
  return index;
}

// The hits as the records they stand for, written by the records' declared
// form: the oracle of the hand-tuned ranked-hits text.
std::string declaredText(const Index& index, const std::vector<ScoredDocument>& ranked) {
  std::vector<SearchResult> results;
  for (const ScoredDocument& hit : ranked) {
    results.push_back({std::string(index.docIdText(static_cast<size_t>(hit.position))), hit.score});
  }
  return writeCompact(results).value();
}

TEST(RankedHitsText, IsTheTextOfTheDeclaredSearchResultRecords) {
  std::vector<std::string> ids = sampleIds();
  auto index = indexWithIds(ids);
  const double scores[] = {2.5, 2.5, 1e21, 1e-7, 0.0, -0.0, 0.1 + 0.2, -1.75};
  std::vector<ScoredDocument> ranked;
  for (size_t i = 0; i < ids.size(); ++i) {
    ranked.push_back({scores[i % std::size(scores)], static_cast<int32_t>(ids.size() - 1 - i)});
  }
  for (size_t count : {size_t{0}, size_t{1}, ranked.size()}) {
    std::vector<ScoredDocument> hits(ranked.begin(), ranked.begin() + count);
    EXPECT_EQ(taken(rankedHitsText(*index, hits)), declaredText(*index, hits)) << count;
  }
}

// The id texts are read ahead of the hits they belong to, through a ring of
// slots; a slot reused too early would pair an id with another hit's score.
// Every score here is distinct and names its document, so any wrong pairing
// shows, over several rounds of the ring and at lengths around its size.
TEST(RankedHitsText, PairsEveryIdWithItsOwnScoreInLongLists) {
  const size_t documents = 1000;
  std::vector<std::string> ids;
  for (size_t i = 0; i < documents; ++i) ids.push_back("doc-" + std::to_string(i));
  auto index = indexWithIds(ids);
  for (size_t count : {63, 64, 65, 100, 129, 1000}) {
    std::vector<ScoredDocument> ranked;
    // Positions in a scattered order, each with the score 1000 + position.
    for (size_t i = 0; i < count; ++i) {
      int32_t position = static_cast<int32_t>((i * 617) % documents);
      ranked.push_back({1000.0 + position, position});
    }
    std::string text = taken(rankedHitsText(*index, ranked));
    EXPECT_EQ(text, declaredText(*index, ranked)) << count;
    for (const ScoredDocument& hit : ranked) {
      std::string pair = "{\"DocID\":\"doc-" + std::to_string(hit.position) +
                         "\",\"Score\":" + std::to_string(1000 + hit.position) + "}";
      EXPECT_NE(text.find(pair), std::string::npos) << pair;
    }
  }
}

TEST(RankedHitsText, IsEmptyOnANaNOrInfiniteScore) {
  auto index = indexWithIds({"d1", "d2"});
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    EXPECT_EQ(taken(rankedHitsText(*index, std::vector<ScoredDocument>{{1.0, 0}, {bad, 1}})), "");
  }
}

TEST(TermStatsText, WritesDocCountBeforeTotalFreq) {
  EXPECT_EQ(taken(termStatsText(TermStats())), R"({"docCount":0,"totalFreq":0})");
  EXPECT_EQ(taken(termStatsText(TermStats{3, int64_t{1} << 33})),
            R"({"docCount":3,"totalFreq":8589934592})");
}

TEST(TokenizedDocumentsText, IsNullUntilATableIsRecordedThenEveryList) {
  auto index = NewIndex(10, 0);
  EXPECT_EQ(taken(tokenizedDocumentsText(*index)), "null");
  ASSERT_TRUE(index->AddDocument("d1", "beta alpha beta", DefaultTokenizer()).ok());
  ASSERT_TRUE(index->AddDocument("d2", "", DefaultTokenizer()).ok());
  EXPECT_EQ(taken(tokenizedDocumentsText(*index)), R"([["beta","alpha","beta"],[]])");
}

std::string textOf(const std::vector<BatchSearchResult>& results) {
  BatchResultText text(results.size());
  // Added from several threads in no particular order, as a batch does.
  std::vector<std::thread> threads;
  for (size_t start = 0; start < 3; ++start) {
    threads.emplace_back([&, start] {
      for (size_t i = results.size() - 1 - start; i < results.size(); i -= 3) {
        text.add(i, results[i]);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  return taken(text.finish());
}

std::vector<BatchSearchResult> batchOf(size_t queries) {
  std::vector<BatchSearchResult> results(queries);
  for (size_t i = 0; i < queries; ++i) {
    results[i].Query = "q<" + std::to_string(i) + ">\n";
    for (size_t hit = 0; hit < i % 4; ++hit) {
      results[i].Results.push_back({"d\"" + std::to_string(hit), 1.0 / (hit + 3)});
    }
  }
  return results;
}

TEST(BatchResultText, IsTheTextOfTheWholeListWrittenAtOnce) {
  for (size_t queries : {0, 1, 2, 7}) {
    std::vector<BatchSearchResult> results = batchOf(queries);
    EXPECT_EQ(textOf(results), writeCompact(results).value()) << queries << " queries";
  }
  EXPECT_EQ(textOf({}), "[]");
}

TEST(BatchResultText, IsEmptyWhenAnyScoreHasNoJsonForm) {
  std::vector<BatchSearchResult> results = batchOf(7);
  results[5].Results[0].Score = std::nan("");
  EXPECT_EQ(textOf(results), "");
  results[5].Results[0].Score = -INFINITY;
  EXPECT_EQ(textOf(results), "");
}

}  // namespace
}  // namespace quillrank
