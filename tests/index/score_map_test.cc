/*
 * Exercises the accumulator that sums scores per document position and the pool that lends such
 * maps to searches. A map is prepared for a number of positions, collects adds in order of first
 * touch, and is cleared for reuse; ScorePool::take returns a lease that gives the map back when it
 * goes out of scope.
 */
#include "index/score_map.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "bits.h"

namespace quillrank {
namespace {

TEST(ScoreMap, CreatesAnEntryOnFirstTouchEvenForZero) {
  ScoreMap map;
  map.prepare(10);
  map.add(7, 0.0);
  map.add(3, -0.0);  // 0 + (-0) is +0
  map.add(7, 1.5);
  EXPECT_EQ(map.size(), 2u);
  // Positions follow first touch, so 7 comes before 3, and the second add to 7 makes no new entry.
  EXPECT_EQ(map.positions(), (std::vector<int32_t>{7, 3}));
  EXPECT_SAME_DOUBLE(map.score(3), 0.0);
  EXPECT_SAME_DOUBLE(map.score(7), 1.5);
  map.clear();
  EXPECT_EQ(map.size(), 0u);
  // After clear the old 1.5 does not carry over: the add starts from zero and gives 2.0.
  map.add(7, 2.0);
  EXPECT_SAME_DOUBLE(map.score(7), 2.0);
}

TEST(ScorePool, HandsOutEmptyMapsToConcurrentSearches) {
  ScorePool pool;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&pool, t] {
      for (int round = 0; round < 200; ++round) {
        auto map = pool.take(64);
        // Each lease must come back empty although its last holder left two entries; t and 63 - t
        // stay below the prepared 64.
        EXPECT_EQ(map->size(), 0u);
        map->add(t, 1.0);
        map->add(63 - t, 1.0);
      }
    });
  }
  for (auto& thread : threads) thread.join();
}

TEST(ScorePool, HandsAThreadTheMapItGaveBackLast) {
  ScorePool pool;
  const ScoreMap* mine = nullptr;
  std::promise<void> otherTaken, mineGivenBack, otherGivenBack;
  std::thread other;
  {
    auto lease = pool.take(8);
    mine = &*lease;
    // The other thread holds a map of its own and gives it back after this
    // thread, so that its map lies on top.
    other = std::thread([&] {
      {
        auto otherLease = pool.take(8);
        EXPECT_NE(&*otherLease, mine);
        otherTaken.set_value();
        mineGivenBack.get_future().wait();
      }
      otherGivenBack.set_value();
    });
    // Waiting here makes both threads hold different maps at once before either goes back.
    otherTaken.get_future().wait();
  }
  mineGivenBack.set_value();
  otherGivenBack.get_future().wait();
  // Mine went back first and the other's last, so getting mine shows the pool picks the calling
  // thread's own map rather than the last one given back.
  EXPECT_EQ(&*pool.take(8), mine);
  other.join();
}

}  // namespace
}  // namespace quillrank
