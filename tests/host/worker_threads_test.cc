// How many threads the library keeps for batch searches: a fixed, small
// number, however many batches run and from however many host threads. The
// process runs on one core, where the workers lag furthest behind the
// batches that call on them.
#include <gtest/gtest.h>
#include <sched.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "quillrank.h"

namespace {

// Four batches at a time at full width: three workers each beside the
// calling thread.
constexpr size_t kLibraryThreadBound = 12;

size_t threadsInProcess() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    ++count;
  }
  return count;
}

std::string taken(char* result) {
  std::string text = result == nullptr ? "(null)" : result;
  std::free(result);
  return text;
}

char* chars(const std::string& text) { return const_cast<char*>(text.c_str()); }

class WorkerThreads : public ::testing::Test {
 protected:
  // Runs before any batch, so every thread started later, the library's
  // included, inherits the one core.
  static void SetUpTestSuite() {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &all)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    std::free(HelloBM25());  // start-up is done
    threadsBefore_ = threadsInProcess();
  }

  // Runs `batches` batches of `queries` on an index of its own; true when
  // every result was that of the first.
  static bool runBatches(int batches, const std::string& queries) {
    long long index = NewBM25Index(4, 4);
    long long tokenizer = CreateEnglishSmartTokenizer();
    AddDocument(index, chars("d1"), chars("alpha beta alpha"));
    AddDocument(index, chars("d2"), chars("beta gamma"));
    std::string first = taken(BatchSearch(index, chars(queries), tokenizer, 0));
    bool same = first.find("\"DocID\":\"d2\"") != std::string::npos;
    for (int b = 1; b < batches; ++b) {
      same &= taken(BatchSearch(index, chars(queries), tokenizer, 0)) == first;
    }
    return same;
  }

  // The host threads of a test have ended by now, but the system may list
  // them for a moment longer; the library's own threads never end.
  static size_t libraryThreads() {
    size_t count = threadsInProcess() - threadsBefore_;
    for (int wait = 0; wait < 100 && count > kLibraryThreadBound; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      count = threadsInProcess() - threadsBefore_;
    }
    return count;
  }

  static inline size_t threadsBefore_ = 0;
};

TEST_F(WorkerThreads, StayBoundedAfterManyTwoQueryBatchesFromOneHostThread) {
  EXPECT_TRUE(runBatches(10000, "[\"gamma\",\"alpha beta\"]"));
  EXPECT_LE(libraryThreads(), kLibraryThreadBound);
}

TEST_F(WorkerThreads, StayBoundedWhenMoreBatchesRunAtOnceThanWorkersServe) {
  constexpr int kHostThreads = 6;
  const std::string queries =
      "[\"gamma\",\"alpha beta\",\"beta\",\"alpha\",\"gamma beta\",\"delta\",\"\",\"beta beta\"]";
  std::vector<char> right(kHostThreads);
  {
    std::vector<std::jthread> hosts;
    for (int t = 0; t < kHostThreads; ++t) {
      hosts.emplace_back([&, t] { right[t] = runBatches(500, queries); });
    }
  }
  for (int t = 0; t < kHostThreads; ++t) EXPECT_TRUE(right[t]) << "host thread " << t;
  EXPECT_LE(libraryThreads(), kLibraryThreadBound);
}

}  // namespace
