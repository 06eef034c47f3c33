// A result cache for batch queries: query text -> the result list stored for
// it, with hit and miss counters. An index carries a reference to one and a
// switch, but nothing in the library attaches a cache or sets the switch, so
// batch searches never take a result from it.
//
// Lock order: Get holds the cache's lock (as a reader) while it takes the
// counters' lock (as a writer); no path takes them the other way round.
#pragma once

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "index/records.h"

namespace quillrank {

using SharedResults = std::shared_ptr<std::vector<SearchResult>>;

class CacheStats {
 public:
  void RecordHit();
  void RecordMiss();
  int64_t hitCount();
  int64_t missCount();

 private:
  int64_t hits = 0;    // guarded by mutex
  int64_t misses = 0;  // guarded by mutex
  std::shared_mutex mutex;
};

class SearchCache {
 public:
  // maxSize: the entry count at or above which Set first removes one entry.
  explicit SearchCache(int32_t maxSize);

  // The stored list itself and true, or an absent list and false.
  std::pair<SharedResults, bool> Get(std::string_view query);
  // Stores the list itself (shared, not copied) under the query.
  void Set(std::string_view query, SharedResults results);

  CacheStats& statistics() { return *stats; }
  size_t size();

 private:
  std::unordered_map<std::string, SharedResults> cache;  // guarded by mutex
  std::shared_mutex mutex;
  int32_t maxSize;
  std::unique_ptr<CacheStats> stats;
};

}  // namespace quillrank
