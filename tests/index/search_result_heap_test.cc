/*
 * Exercises the heap of scored results, which pops the lowest score first, and HeapSlots, which
 * follows each document position to its slot in the heap so that an entry can be changed in place
 * and put back in order with heapFix.
 */
#include "index/search_result_heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace quillrank {
namespace {

// Two hundred scores drawn from fifty values give many ties, so only the popped scores are
// compared, not which document comes out.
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
  for (double expected : scores) EXPECT_EQ(heap.heapPop().score, expected);
  EXPECT_EQ(heap.Len(), 0u);
}

TEST(SearchResultHeap, TracksSlotsThroughUpdatesInPlace) {
  HeapSlots slots;
  // Prepared for 100 positions, so 99 is the last one allowed.
  slots.prepare(100);
  SearchResultHeap heap(&slots);
  // Positions in different words of the member bits, one of them the last.
  const std::vector<int32_t> positions = {0, 1, 63, 64, 65, 70, 99};
  for (int32_t position : positions) heap.heapPush({1.0 * position, position});
  // Position 2 was never pushed, so it has no slot.
  EXPECT_EQ(slots.find(2), -1);
  // Raise the lowest document above all others and restore the order.
  heap.entry(slots.find(0)).score = 1000;
  // find(0) still gives the changed entry's slot, since only heapFix moves entries.
  heap.heapFix(slots.find(0));
  for (int32_t position : positions) EXPECT_EQ(heap.entry(slots.find(position)).position, position);
  // With 0 raised to 1000, position 1 at score 1.0 is now the lowest.
  EXPECT_EQ(heap.root().position, 1);
  EXPECT_EQ(heap.heapPop().position, 1);
  EXPECT_EQ(slots.find(1), -1);
  while (heap.Len() > 0) heap.heapPop();
  // Every pop clears the slot of the position it removes.
  for (int32_t position : positions) EXPECT_EQ(slots.find(position), -1);
}

TEST(SearchResultHeap, StaysWithinItsListWithNaNScores) {
  SearchResultHeap heap;
  // Every fourth score is NaN; only that all 64 entries pop is checked, not their order.
  for (int i = 0; i < 64; ++i) heap.heapPush({i % 4 == 0 ? std::nan("") : 1.0 * i, i});
  for (int i = 0; i < 64; ++i) heap.heapPop();
  EXPECT_EQ(heap.Len(), 0u);
}

}  // namespace
}  // namespace quillrank
