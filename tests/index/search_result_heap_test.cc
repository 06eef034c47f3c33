#include "index/search_result_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace quillrank {
namespace {

TEST(SearchResultHeap, PopsInAscendingScoreOrder) {
  std::mt19937 random(3);
  SearchResultHeap heap;
  std::vector<double> scores;
  for (int i = 0; i < 200; ++i) {
    double score = static_cast<double>(random() % 50);
    scores.push_back(score);
    heap.heapPush({score, i});
  }
  std::sort(scores.begin(), scores.end());
  for (double expected : scores) EXPECT_EQ(heap.heapPop().Score, expected);
  EXPECT_EQ(heap.Len(), 0u);
}

TEST(SearchResultHeap, TracksSlotsThroughUpdatesInPlace) {
  std::vector<int32_t> slots(10, -1);
  SearchResultHeap heap(slots.data());
  for (int32_t position = 0; position < 10; ++position) heap.heapPush({1.0 * position, position});
  // Raise the lowest document above all others and restore the order.
  heap.entry(slots[0]).Score = 100;
  heap.heapFix(slots[0]);
  for (int32_t position = 0; position < 10; ++position) {
    EXPECT_EQ(heap.entry(slots[position]).position, position);
  }
  EXPECT_EQ(heap.root().position, 1);
  ScoredDocument popped = heap.heapPop();
  EXPECT_EQ(popped.position, 1);
  EXPECT_EQ(slots[1], -1);
}

TEST(SearchResultHeap, StaysWithinItsListWithNaNScores) {
  SearchResultHeap heap;
  for (int i = 0; i < 64; ++i) heap.heapPush({i % 4 == 0 ? std::nan("") : 1.0 * i, i});
  for (int i = 0; i < 64; ++i) heap.heapPop();
  EXPECT_EQ(heap.Len(), 0u);
}

}  // namespace
}  // namespace quillrank
