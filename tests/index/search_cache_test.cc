/*
 * Exercises the query result cache: Get returns the stored list with a found flag and counts a hit
 * or a miss, and Set stores a shared list, first removing one entry when the cache is at its
 * limit.
 */
#include "index/search_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace quillrank {
namespace {

// The DocID carries the given text, so a later Get shows which list came back.
SharedResults resultsNamed(const std::string& docID) {
  return std::make_shared<std::vector<SearchResult>>(std::vector<SearchResult>{{docID, 1.0}});
}

TEST(SearchCache, CountsHitsAndMissesAndSharesTheStoredList) {
  SearchCache cache(10);
  // A miss gives a null list and false, and counts as the one miss checked below.
  auto [missing, found] = cache.Get("q");
  EXPECT_FALSE(found);
  EXPECT_EQ(missing, nullptr);
  SharedResults stored = resultsNamed("d");
  cache.Set("q", stored);
  auto [hit, hitFound] = cache.Get("q");
  EXPECT_TRUE(hitFound);
  EXPECT_EQ(hit, stored);  // the very list, not a copy
  EXPECT_EQ(cache.statistics().hitCount(), 1);
  EXPECT_EQ(cache.statistics().missCount(), 1);
}

TEST(SearchCache, RemovesOneEntryBeforeStoringWhenFull) {
  SearchCache cache(3);
  for (const char* query : {"a", "b", "c"}) cache.Set(query, resultsNamed(query));
  // Which of a, b and c made room for d is left open; only the count and d are checked.
  cache.Set("d", resultsNamed("d"));
  EXPECT_EQ(cache.size(), 3u);
  EXPECT_TRUE(cache.Get("d").second);

  // Storing a stored query again also removes one entry first.
  SearchCache again(3);
  for (const char* query : {"a", "b", "c"}) again.Set(query, resultsNamed(query));
  again.Set("a", resultsNamed("a2"));
  // Size 2 when b or c was removed and a overwritten, 3 when a itself was removed and then stored
  // anew.
  EXPECT_TRUE(again.size() == 2u || again.size() == 3u);
  EXPECT_EQ((*again.Get("a").first)[0].DocID, "a2");
}

TEST(SearchCache, HoldsAtMostOneEntryWithoutRoom) {
  // A zero or negative limit acts as a limit of one: each Set leaves only its own entry.
  for (int32_t maxSize : {0, -5}) {
    SearchCache cache(maxSize);
    cache.Set("a", resultsNamed("a"));
    EXPECT_EQ(cache.size(), 1u);
    cache.Set("b", resultsNamed("b"));
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_TRUE(cache.Get("b").second);
  }
}

}  // namespace
}  // namespace quillrank
