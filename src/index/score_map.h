// The per-query score map: document position -> accumulated score. It is a
// dense accumulator (a double per document position plus the list of
// positions touched, in order of first touch) that behaves exactly like a map
// in which an entry exists once it has been touched, even with score 0. It is
// cleared through the touched list, so a query costs what it touches, not the
// size of the index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "index/search_result_heap.h"

namespace quillrank {

class ScoreMap {
 public:
  // Makes room for positions 0 .. documents - 1. Keeps the entries.
  void prepare(size_t documents);

  // Adds `contribution` to the entry of `position`, creating it with 0 first
  // (0 + contribution, so a -0 contribution makes a +0 score). Returns the sum.
  double add(int32_t position, double contribution) {
    uint64_t& word = present_[static_cast<uint32_t>(position) / 64];
    uint64_t bit = uint64_t{1} << (static_cast<uint32_t>(position) % 64);
    if ((word & bit) == 0) {
      word |= bit;
      touched_.push_back(position);
      scores_[position] = 0.0;
    }
    return scores_[position] += contribution;
  }

  // Starts reading the entry of `position` (0 <= position < documents) ahead
  // of add().
  void prefetch(int32_t position) const {
    __builtin_prefetch(&present_[static_cast<uint32_t>(position) / 64]);
    __builtin_prefetch(&scores_[position]);
  }

  size_t size() const { return touched_.size(); }
  // The positions that have an entry, in the order they were first touched.
  const std::vector<int32_t>& positions() const { return touched_; }
  double score(int32_t position) const { return scores_[position]; }

  // The slots of the batch search's heap. They hold no member between
  // searches: the heap that uses them is emptied before the map is given
  // back, so clearing the map does not visit them.
  HeapSlots& heapSlots();

  void clear();

 private:
  std::vector<double> scores_;
  // A bit per position: small enough to stay in a near cache, so that a
  // position's score is read only where it has one.
  std::vector<uint64_t> present_;
  std::vector<int32_t> touched_;
  HeapSlots heapSlots_;
};

// Score maps for reuse, safe for use by several threads at once: a search
// takes one, and gives it back cleared on every way out. A thread is handed
// the map it gave back last where there is one: a map's arrays stay in the
// caches of the core that used them, and a map that moves from thread to
// thread costs its new user a transfer from another core for every line it
// touches.
class ScorePool {
 public:
  class Lease {
   public:
    Lease(ScorePool& pool, std::unique_ptr<ScoreMap> map) : pool_(pool), map_(std::move(map)) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() { pool_.giveBack(std::move(map_)); }
    ScoreMap& operator*() const { return *map_; }
    ScoreMap* operator->() const { return map_.get(); }

   private:
    ScorePool& pool_;
    std::unique_ptr<ScoreMap> map_;
  };

  // An empty map with room for `documents` positions.
  Lease take(size_t documents);

 private:
  void giveBack(std::unique_ptr<ScoreMap> map);

  struct Idle {
    std::unique_ptr<ScoreMap> map;
    std::thread::id lastUser;
  };

  std::mutex mutex_;
  std::vector<Idle> maps_;  // guarded by mutex_
};

}  // namespace quillrank
