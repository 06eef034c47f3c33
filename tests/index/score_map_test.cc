#include "index/score_map.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(map.positions(), (std::vector<int32_t>{7, 3}));
  EXPECT_SAME_DOUBLE(map.score(3), 0.0);
  EXPECT_SAME_DOUBLE(map.score(7), 1.5);
  map.clear();
  EXPECT_EQ(map.size(), 0u);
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
        EXPECT_EQ(map->size(), 0u);
        map->add(t, 1.0);
        map->add(63 - t, 1.0);
      }
    });
  }
  for (auto& thread : threads) thread.join();
}

}  // namespace
}  // namespace quillrank
