#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bits.h"
#include "index/index.h"
#include "test_corpus.h"

namespace quillrank {
namespace {

struct Hit {
  std::string docID;
  double score;
};

void expectHits(const std::vector<SearchResult>& actual, const std::vector<Hit>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].DocID, expected[i].docID) << i;
    EXPECT_SAME_DOUBLE(actual[i].Score, expected[i].score);
  }
}

TEST(Search, SumsContributionsInQueryOrder) {
  auto index = exampleIndex();
  struct Case {
    const char* query;
    int32_t limit;
    std::vector<Hit> hits;
  };
  const Hit d2beta{"d2", 0.11474907645901881};
  const Hit d1beta{"d1", 0.09739207329715042};
  const Case cases[] = {
      {"alpha beta", 0, {{"d1", 0.9997138468071384}, d2beta}},
      {"beta", 0, {d2beta, d1beta}},
      {"beta", 1, {d2beta}},
      {"beta", 2, {d2beta, d1beta}},
      {"beta", 5, {d2beta, d1beta}},
      {"beta", -1, {d2beta, d1beta}},
      {"beta beta", 0, {{"d2", 0.22949815291803763}, {"d1", 0.19478414659430085}}},
      {"gamma", 0, {{"d2", 0.7549127709068711}}},
      {"delta", 0, {}},
      {"delta gamma delta", 0, {{"d2", 0.7549127709068711}}},
      {"", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    expectHits(index->Search(c.query, kTokens, c.limit), c.hits);
  }
}

TEST(Search, RefreshesStaleStatisticsEvenForAnEmptyQuery) {
  auto index = exampleIndex();
  EXPECT_TRUE(index->Search("", kTokens, 0).empty());
  EXPECT_TRUE(index->statisticsCurrent());
}

TEST(Search, ListsDocumentsWhoseContributionsAreZero) {
  auto index = exampleIndex();
  index->SetParameters({1.2, 0.75, 0.0});  // beta, found everywhere, gets IDF 0
  expectHits(index->Search("beta", kTokens, 0), {{"d1", 0.0}, {"d2", 0.0}});
  // Both score +0 (0 + 0), whichever order they come in.
  for (const SearchResult& hit : index->Search("beta", kTokens, 0)) EXPECT_SAME_DOUBLE(hit.Score, 0.0);
}

TEST(Search, ReturnsARepeatedIdOncePerDocument) {
  auto index = NewIndex(10, 10);
  ASSERT_TRUE(index->AddDocument("same", "x", kTokens).ok());
  ASSERT_TRUE(index->AddDocument("same", "x y", kTokens).ok());
  auto hits = index->Search("x", kTokens, 0);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].DocID, "same");
  EXPECT_EQ(hits[1].DocID, "same");
  EXPECT_GT(hits[0].Score, hits[1].Score);
}

TEST(Search, KeepsEitherOfTwoEqualDocumentsAtTheLimit) {
  auto index = NewIndex(10, 10);
  ASSERT_TRUE(index->AddDocument("a", "x y", kTokens).ok());
  ASSERT_TRUE(index->AddDocument("b", "x y", kTokens).ok());
  ASSERT_TRUE(index->AddDocument("c", "z", kTokens).ok());
  auto hits = index->Search("x", kTokens, 1);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_TRUE(hits[0].DocID == "a" || hits[0].DocID == "b");
}

// The heap's choice of the best k agrees with the full sort (scores as a
// multiset; ties may pick other documents), for every limit around n.
TEST(Search, TopKAgreesWithTheFullSort) {
  std::mt19937 random(11);
  auto index = NewIndex(1000, 0);
  for (int d = 0; d < 300; ++d) {
    std::string content;
    for (int t = 0; t < 12; ++t) content += "w" + std::to_string(random() % 40) + " ";
    ASSERT_TRUE(index->AddDocument("d" + std::to_string(d), content, kTokens).ok());
  }
  for (const char* query : {"w1", "w1 w2 w3", "w7 w7 w39"}) {
    auto all = index->Search(query, kTokens, 0);
    for (int32_t limit : {1, 2, 10, 57, static_cast<int32_t>(all.size()) - 1,
                          static_cast<int32_t>(all.size())}) {
      auto top = index->Search(query, kTokens, limit);
      ASSERT_EQ(top.size(), std::min<size_t>(limit, all.size()));
      for (size_t i = 0; i < top.size(); ++i) EXPECT_SAME_DOUBLE(top[i].Score, all[i].Score);
    }
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const auto& a, const auto& b) {
      return a.Score > b.Score;
    }));
  }
}

// Texts as an index grows with them: a few terms in most documents, many
// rare ones, and now and then a count too large for one byte.
std::vector<std::string> growingCorpus(size_t documents) {
  std::mt19937 random(5);
  std::vector<std::string> texts;
  for (size_t d = 0; d < documents; ++d) {
    std::string text;
    for (size_t t = 1 + random() % 12; t > 0; --t) {
      text += "t" + std::to_string((random() % 40) * (random() % 40) / 8) + " ";
    }
    if (d % 50 == 7) {
      for (int i = 0; i < 300; ++i) text += "t1 ";
    }
    texts.push_back(text);
  }
  return texts;
}

// A search right after each add reads the new postings and the IDFs of the
// new counts: it gives, hit for hit and in the same order, what an index
// built from the same documents at once gives, and so do batches and the
// IDFs of terms that no search has read since they changed.
TEST(Search, AfterEachAddFindsWhatAnIndexBuiltAtOnceFinds) {
  const std::vector<std::string> texts = growingCorpus(300);
  const std::vector<std::string> queries = {"t0", "t1 t5", "t0 t2 t0 t40", "t150 t3", "t9"};
  auto live = NewIndex(1000, 0);
  std::unique_ptr<Index> built;
  for (size_t n = 0; n < texts.size(); ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(live->AddDocument("d" + std::to_string(n), texts[n], kTokens).ok());
    built = NewIndex(1000, 0);
    for (size_t d = 0; d <= n; ++d) {
      ASSERT_TRUE(built->AddDocument("d" + std::to_string(d), texts[d], kTokens).ok());
    }
    const std::string& query = queries[n % queries.size()];
    for (int32_t limit : {0, 3}) {
      expectSameResults(live->Search(query, kTokens, limit), built->Search(query, kTokens, limit));
    }
    if (n % 10 == 9) {
      auto liveBatch = live->BatchSearch(queries, kTokens, 3);
      auto builtBatch = built->BatchSearch(queries, kTokens, 3);
      for (size_t q = 0; q < queries.size(); ++q) {
        expectSameResults(liveBatch[q].Results, builtBatch[q].Results);
      }
    }
    if (n % 25 == 24) {
      auto liveIdfs = live->GetAllTermIDFs();
      auto builtIdfs = built->GetAllTermIDFs();
      ASSERT_EQ(liveIdfs.size(), builtIdfs.size());
      for (size_t p = 0; p < liveIdfs.size(); ++p) {
        EXPECT_EQ(liveIdfs[p].Term, builtIdfs[p].Term);
        EXPECT_SAME_DOUBLE(liveIdfs[p].IDF, builtIdfs[p].IDF);
      }
    }
  }
}

// Searches take a document's length term from a table by length, or
// compute it where the length is beyond the table: either way the score is
// the formula's.
TEST(Search, ScoresDocumentsOfEveryLengthAsTheFormulaDoes) {
  auto index = NewIndex(10, 0);
  const int lengths[] = {1, 2, 4095, 4096, 4097, 10000};
  for (int length : lengths) {
    std::string text = "x";
    for (int i = 1; i < length; ++i) text += " y";
    ASSERT_TRUE(index->AddDocument(std::to_string(length), text, kTokens).ok());
  }
  double idf = index->GetTermIDF("x");
  auto hits = index->Search("x", kTokens, 0);
  ASSERT_EQ(hits.size(), std::size(lengths));
  for (const SearchResult& hit : hits) {
    int32_t position = index->documentPosition(hit.DocID);
    EXPECT_SAME_DOUBLE(hit.Score, index->calculateBM25Score(1, position, idf)) << hit.DocID;
  }
}

TEST(Search, StaysSafeWithNaNScores) {
  auto index = NewIndex(100, 0);
  for (int d = 0; d < 50; ++d) {
    ASSERT_TRUE(index->AddDocument("d" + std::to_string(d), d % 3 ? "x y" : "x", kTokens).ok());
  }
  // K1 = -1, B = 0: a term found once in a document scores idf * 0 / 0.
  index->SetParameters({-1.0, 0.0, 0.25});
  for (int32_t limit : {0, 1, 5, 49}) {
    auto hits = index->Search("x y", kTokens, limit);
    EXPECT_LE(hits.size(), 50u);
    EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [](const auto& h) { return std::isnan(h.Score); }));
  }
}

}  // namespace
}  // namespace quillrank
