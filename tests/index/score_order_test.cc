#include "index/score_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "bits.h"

namespace quillrank {
namespace {

// The order ranked lists have always had: the standard library's introsort
// by descending score, NaN scores set apart at the end first.
void referenceOrder(std::vector<ScoredDocument>& ranked) {
  auto numbers = std::partition(ranked.begin(), ranked.end(),
                                [](const ScoredDocument& d) { return !std::isnan(d.score); });
  std::sort(ranked.begin(), numbers, [](const ScoredDocument& a, const ScoredDocument& b) {
    return a.score > b.score;
  });
}

void expectSameOrder(const std::vector<double>& scores) {
  std::vector<ScoredDocument> ranked;
  for (size_t i = 0; i < scores.size(); ++i) ranked.push_back({scores[i], static_cast<int32_t>(i)});
  std::vector<ScoredDocument> expected = ranked;
  referenceOrder(expected);
  sortByScore(ranked);
  ASSERT_EQ(ranked.size(), expected.size());
  for (size_t i = 0; i < ranked.size(); ++i) {
    ASSERT_EQ(ranked[i].position, expected[i].position) << "at " << i << " of " << ranked.size();
    ASSERT_EQ(bitsOf(ranked[i].score), bitsOf(expected[i].score));
  }
}

// Scores for one trial: how many distinct values they take decides how many
// ties there are.
std::vector<double> randomScores(std::mt19937_64& random, size_t size, int distinct) {
  std::uniform_int_distribution<int> pick(0, distinct - 1);
  std::vector<double> scores(size);
  for (double& score : scores) score = 0.25 * pick(random) - 1.0;
  return scores;
}

TEST(ScoreOrder, OrdersTiesAsTheIntrosortOfTheStandardLibrary) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<size_t> sizes(0, 700);
  for (int distinct : {1, 2, 3, 5, 17, 100, 100000}) {
    for (int trial = 0; trial < 60; ++trial) {
      SCOPED_TRACE(distinct);
      expectSameOrder(randomScores(random, sizes(random), distinct));
    }
  }
  // Long lists, where partitions span many mask words.
  for (int distinct : {4, 50, 1000000}) expectSameOrder(randomScores(random, 20000, distinct));
}

TEST(ScoreOrder, KeepsTheOrderOfPresortedAndPatternedLists) {
  for (size_t size : {0, 1, 2, 16, 17, 63, 64, 65, 128, 129, 1000}) {
    SCOPED_TRACE(size);
    std::vector<double> ascending(size), descending(size), organPipe(size), sawTooth(size);
    for (size_t i = 0; i < size; ++i) {
      ascending[i] = static_cast<double>(i);
      descending[i] = -static_cast<double>(i);
      organPipe[i] = static_cast<double>(std::min(i, size - i));
      sawTooth[i] = static_cast<double>(i % 7);
    }
    for (const auto& scores : {ascending, descending, organPipe, sawTooth}) expectSameOrder(scores);
  }
}

TEST(ScoreOrder, SetsNaNScoresApartAndTreatsSignedZerosAndInfinitiesAsNumbers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::mt19937_64 random(11);
  const double values[] = {nan, -nan, inf, -inf, 0.0, -0.0, 1.5, -1.5, 1e-300};
  std::uniform_int_distribution<int> pick(0, std::size(values) - 1);
  for (size_t size : {3, 20, 90, 400}) {
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<double> scores(size);
      for (double& score : scores) score = values[pick(random)];
      expectSameOrder(scores);
    }
  }
}

// Scores that drive median-of-three quicksort into its worst case, so that
// the sort falls back to heap sort: made by an adversary that decides the
// comparisons of a sort as they come (values are frozen only when a
// comparison needs them, each lower than any later one).
std::vector<double> worstCaseScores(size_t size) {
  const int gas = static_cast<int>(size);
  std::vector<int> values(size, gas);
  int frozen = 0;
  size_t candidate = 0;
  std::vector<size_t> items(size);
  for (size_t i = 0; i < size; ++i) items[i] = i;
  std::sort(items.begin(), items.end(), [&](size_t x, size_t y) {
    if (values[x] == gas && values[y] == gas) values[x == candidate ? x : y] = frozen++;
    if (values[x] == gas) {
      candidate = x;
    } else if (values[y] == gas) {
      candidate = y;
    }
    return values[x] < values[y];
  });
  // Descending scores compare as ascending values did.
  std::vector<double> scores(size);
  for (size_t i = 0; i < size; ++i) scores[i] = -static_cast<double>(values[i]);
  return scores;
}

TEST(ScoreOrder, FallsBackToHeapSortLikeTheIntrosort) {
  for (size_t size : {100, 1000, 5000}) {
    SCOPED_TRACE(size);
    expectSameOrder(worstCaseScores(size));
  }
}

}  // namespace
}  // namespace quillrank
