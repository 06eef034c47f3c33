/*
 * Drives the handle registry with fake pointers. Indexes and tokenizers draw handles from one
 * counter, and a handle finds only an entry of its own kind. Unknown handles find nothing, and
 * concurrent registrations get distinct, consecutive handles. The suite starts process state and
 * waits for its initialization before any test registers.
 */
#include "capi/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#include "capi/startup.h"

namespace quillrank {
namespace {

// The registry never dereferences what it stores, so tests can register
// distinct fake addresses.
Index* fakeIndex(long long n) { return reinterpret_cast<Index*>(0x1000 + n * 16); }
SmartTokenizer* fakeTokenizer(long long n) { return reinterpret_cast<SmartTokenizer*>(0x2000 + n * 16); }

class RegistryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    initializeProcessState();
    waitForInit();
  }
};

TEST_F(RegistryTest, KindsShareOneCounterAndNeverSeeEachOther) {
  long long first = registerIndex(fakeIndex(1));
  long long second = registerTokenizer(fakeTokenizer(1));
  long long third = registerIndex(fakeIndex(2));
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(third, second + 1);
  EXPECT_EQ(lookupIndex(first), fakeIndex(1));
  EXPECT_EQ(lookupIndex(third), fakeIndex(2));
  EXPECT_EQ(lookupTokenizer(second), fakeTokenizer(1));
  EXPECT_EQ(lookupTokenizer(first), nullptr);
  EXPECT_EQ(lookupIndex(second), nullptr);
}

TEST_F(RegistryTest, UnknownHandlesFindNothing) {
  long long issued = registerIndex(fakeIndex(3));
  // (1LL << 32) + issued shares its low 32 bits with an issued handle, yet it must find nothing.
  for (long long handle : {0LL, -1LL, issued + 1, issued + 1000, (1LL << 32) + issued,
                           (1LL << 32) + 1, static_cast<long long>(INT64_MIN)}) {
    EXPECT_EQ(lookupIndex(handle), nullptr) << handle;
    EXPECT_EQ(lookupTokenizer(handle), nullptr) << handle;
  }
}

TEST_F(RegistryTest, ConcurrentRegistrationsGetDistinctConsecutiveHandles) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 500;
  std::vector<std::vector<long long>> handles(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &handles] {
      for (int i = 0; i < kPerThread; ++i) {
        // n runs from 0 to 3999 across the threads, so every registration stores its own address:
        // thread 3 at i = 7 stores fakeTokenizer(1607), which is 0x2000 + 1607 * 16.
        long long n = t * kPerThread + i;
        handles[t].push_back(t % 2 == 0 ? registerIndex(fakeIndex(100 + n))
                                        : registerTokenizer(fakeTokenizer(100 + n)));
        // Lookups race with the registrations of the other threads.
        lookupIndex(handles[t].back());
      }
    });
  }
  for (auto& thread : threads) thread.join();

  std::vector<long long> all;
  for (int t = 0; t < kThreads; ++t) {
    // A thread's own handles rise in the order it registered them, even while the other threads
    // interleave.
    EXPECT_TRUE(std::is_sorted(handles[t].begin(), handles[t].end()));
    for (int i = 0; i < kPerThread; ++i) {
      long long n = t * kPerThread + i;
      long long handle = handles[t][i];
      if (t % 2 == 0) {
        EXPECT_EQ(lookupIndex(handle), fakeIndex(100 + n));
      } else {
        EXPECT_EQ(lookupTokenizer(handle), fakeTokenizer(100 + n));
      }
      all.push_back(handle);
    }
  }
  std::sort(all.begin(), all.end());
  // Sorted, each of the 4000 handles is one more than the one before, so none was skipped or
  // issued twice while the threads raced.
  for (size_t i = 1; i < all.size(); ++i) EXPECT_EQ(all[i], all[i - 1] + 1);
}

}  // namespace
}  // namespace quillrank
