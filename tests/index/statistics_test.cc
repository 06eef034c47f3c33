#include <gtest/gtest.h>

#include "bits.h"
#include "index/index.h"
#include "test_corpus.h"

namespace quillrank {
namespace {

TEST(Statistics, GiveATwoDocumentCorpusItsExactIdfsAndScores) {
  auto index = exampleIndex();
  index->computeStatistics();
  EXPECT_EQ(index->totalDocumentCount(), 2);
  EXPECT_SAME_DOUBLE(index->averageDocumentLength(), 2.5);
  EXPECT_SAME_DOUBLE(index->GetTermIDF("alpha"), 0.6931471805599453);
  EXPECT_SAME_DOUBLE(index->GetTermIDF("gamma"), 0.6931471805599453);
  EXPECT_SAME_DOUBLE(index->GetTermIDF("beta"), 0.10536051565782635);

  double alpha = index->GetTermIDF("alpha");
  double beta = index->GetTermIDF("beta");
  double gamma = index->GetTermIDF("gamma");
  EXPECT_SAME_DOUBLE(index->calculateBM25Score(2, 0, alpha), 0.902321773509988);
  EXPECT_SAME_DOUBLE(index->calculateBM25Score(1, 0, beta), 0.09739207329715042);
  EXPECT_SAME_DOUBLE(index->calculateBM25Score(1, 1, beta), 0.11474907645901881);
  EXPECT_SAME_DOUBLE(index->calculateBM25Score(1, 1, gamma), 0.7549127709068711);
}

TEST(Statistics, GiveTheIdfOfARareTerm) {
  auto index = NewIndex(20, 0);
  ASSERT_TRUE(index->AddDocument("only", "rare", kTokens).ok());
  EXPECT_SAME_DOUBLE(index->GetTermIDF("rare"), 0.1823215567939546);
  for (int i = 1; i < 10; ++i) ASSERT_TRUE(index->AddDocument("other", "common", kTokens).ok());
  EXPECT_SAME_DOUBLE(index->GetTermIDF("rare"), 2.128231705849268);
}

TEST(Statistics, OfAnEmptyIndexAreZeroAndCurrent) {
  auto index = NewIndex(1, 1);
  index->computeStatistics();
  EXPECT_EQ(index->totalDocumentCount(), 0);
  EXPECT_SAME_DOUBLE(index->averageDocumentLength(), 0.0);
  EXPECT_TRUE(index->statisticsCurrent());
}

TEST(Statistics, AreRefreshedOnlyWhenRead) {
  auto index = exampleIndex();
  EXPECT_FALSE(index->statisticsCurrent());
  // An unknown term still refreshes stale statistics.
  EXPECT_SAME_DOUBLE(index->GetTermIDF("delta"), 0.0);
  EXPECT_TRUE(index->statisticsCurrent());
  ASSERT_TRUE(index->AddDocument("d3", "alpha", kTokens).ok());
  EXPECT_FALSE(index->statisticsCurrent());
  // A known term right after an add counts the new document.
  EXPECT_SAME_DOUBLE(index->GetTermIDF("gamma"), 1.0296194171811581);
}

// After a change, a search reads only its own terms' IDFs; a listing and a
// save still show every term's current IDF, also of terms that no read has
// touched since the change.
TEST(Statistics, ShowEveryCurrentIdfAfterReadsOfSingleTerms) {
  auto index = exampleIndex();
  EXPECT_SAME_DOUBLE(index->GetTermIDF("alpha"), 0.6931471805599453);
  ASSERT_TRUE(index->AddDocument("d3", "delta", kTokens).ok());
  ASSERT_EQ(index->Search("alpha", kTokens, 0).size(), 1u);
  // N = 3: a term found in one document has IDF ln(2.8).
  for (const TermIDFPair& row : index->GetAllTermIDFs()) {
    if (row.DocCount == 1) {
      EXPECT_SAME_DOUBLE(row.IDF, 1.0296194171811581) << row.Term;
    }
  }
  EXPECT_SAME_DOUBLE(index->GetTermIDF("gamma"), 1.0296194171811581);
  ASSERT_TRUE(index->AddDocument("d4", "", kTokens).ok());
  // N = 4: beta, in two documents, reads as it does in a fresh index of
  // four documents.
  auto fresh = NewIndex(10, 0);
  for (const char* text : {"x beta", "beta", "", ""}) {
    ASSERT_TRUE(fresh->AddDocument("f", text, kTokens).ok());
  }
  EXPECT_SAME_DOUBLE(index->GetTermIDF("beta"), fresh->GetTermIDF("beta"));
}

TEST(Statistics, TermStatsReadTheCountsWithoutRefreshing) {
  auto index = NewIndex(10, 10);
  ASSERT_TRUE(index->AddDocument("a", "x x y", kTokens).ok());
  ASSERT_TRUE(index->AddDocument("b", "x", kTokens).ok());
  TermStats stats = index->GetTermStats("x");
  EXPECT_EQ(stats.docCount, 2);
  EXPECT_EQ(stats.totalFreq, 3);
  EXPECT_FALSE(index->statisticsCurrent());
  TermStats unknown = index->GetTermStats("X");  // letter case counts
  EXPECT_EQ(unknown.docCount, 0);
  EXPECT_EQ(unknown.totalFreq, 0);
}

TEST(Statistics, FollowNewParametersAtTheNextRefresh) {
  auto index = exampleIndex();
  index->computeStatistics();
  index->SetParameters({1.2, 0.75, 0.0});
  EXPECT_FALSE(index->statisticsCurrent());
  // Epsilon 0: a term found in every document gets ln(1) = 0.
  EXPECT_SAME_DOUBLE(index->GetTermIDF("beta"), 0.0);
  // K1 0: the score is the IDF up to rounding.
  index->SetParameters({0.0, 0.75, 0.25});
  double alpha = index->GetTermIDF("alpha");
  EXPECT_SAME_DOUBLE(index->calculateBM25Score(2, 0, alpha), (alpha * 2.0) / 2.0);
}

}  // namespace
}  // namespace quillrank
