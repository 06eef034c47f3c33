/*
 * Fills a BatchResultText from three threads in reverse order and checks that it finishes to
 * writeCompact's text of the whole list, or to an empty text when a score is NaN or infinite.
 */
#include "capi/batch_result_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "persist/json_records.h"
#include "persist/json_write.h"

namespace quillrank {
namespace {

std::string textOf(const std::vector<BatchSearchResult>& results) {
  BatchResultText text(results.size());
  // Added from several threads in no particular order, as a batch does.
  std::vector<std::thread> threads;
  for (size_t start = 0; start < 3; ++start) {
    threads.emplace_back([&, start] {
      // Each thread steps down by 3 from size - 1 - start until the unsigned index wraps past
      // zero. With 7 queries the threads take 6, 3, 0; 5, 2; and 4, 1. With 0 queries every start
      // already wraps, so nothing is added.
      for (size_t i = results.size() - 1 - start; i < results.size(); i -= 3) {
        text.add(i, results[i]);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  char* bytes = text.finish();
  std::string copy(bytes);
  std::free(bytes);
  return copy;
}

std::vector<BatchSearchResult> batchOf(size_t queries) {
  std::vector<BatchSearchResult> results(queries);
  for (size_t i = 0; i < queries; ++i) {
    // The quote in ids and the angle brackets and newline in queries must be escaped; query i gets
    // i % 4 hits, scored 1/3, 1/4 and 1/5.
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
  // Query 5 has 5 % 4 = 1 hit, so Results[0] exists.
  results[5].Results[0].Score = std::nan("");
  EXPECT_EQ(textOf(results), "");
  results[5].Results[0].Score = -INFINITY;
  EXPECT_EQ(textOf(results), "");
}

}  // namespace
}  // namespace quillrank
