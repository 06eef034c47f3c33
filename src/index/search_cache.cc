#include "index/search_cache.h"

#include <mutex>

namespace quillrank {

void CacheStats::RecordHit() {
  std::unique_lock lock(mutex);
  hits += 1;
}

void CacheStats::RecordMiss() {
  std::unique_lock lock(mutex);
  misses += 1;
}

int64_t CacheStats::hitCount() {
  std::shared_lock lock(mutex);
  return hits;
}

int64_t CacheStats::missCount() {
  std::shared_lock lock(mutex);
  return misses;
}

SearchCache::SearchCache(int32_t maxSize) : maxSize(maxSize), stats(std::make_unique<CacheStats>()) {}

std::pair<SharedResults, bool> SearchCache::Get(std::string_view query) {
  std::shared_lock lock(mutex);
  auto found = cache.find(std::string(query));
  if (found == cache.end()) {
    stats->RecordMiss();
    return {nullptr, false};
  }
  stats->RecordHit();
  return {found->second, true};
}

void SearchCache::Set(std::string_view query, SharedResults results) {
  std::unique_lock lock(mutex);
  // Signed: a maxSize of 0 or less always counts as full. The entry removed
  // is whichever the map yields first, possibly another query's.
  if (static_cast<int64_t>(cache.size()) >= maxSize && !cache.empty()) cache.erase(cache.begin());
  cache.insert_or_assign(std::string(query), std::move(results));
}

size_t SearchCache::size() {
  std::shared_lock lock(mutex);
  return cache.size();
}

}  // namespace quillrank
