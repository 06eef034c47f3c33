/*
 * Sizes, empties and pools score maps. prepare grows a map only when the index has outgrown it.
 * clear resets only the presence words of touched positions. take hands a thread the map it gave
 * back last, or else the one given back most recently.
 */
#include "index/score_map.h"

#include <algorithm>

namespace quillrank {

void ScoreMap::prepare(size_t documents) {
  if (scores_.size() >= documents) return;
  scores_.resize(documents);
  present_.resize((documents + 63) / 64);
}

HeapSlots& ScoreMap::heapSlots() {
  heapSlots_.prepare(scores_.size());
  return heapSlots_;
}

void ScoreMap::clear() {
  // Zeroing the whole word is enough, since every set bit belongs to a touched position; stale
  // scores stay unread until add sets the bit again.
  for (int32_t position : touched_) present_[static_cast<uint32_t>(position) / 64] = 0;
  touched_.clear();
}

ScorePool::Lease ScorePool::take(size_t documents) {
  std::unique_ptr<ScoreMap> map;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!maps_.empty()) {
      auto own = std::find_if(maps_.begin(), maps_.end(), [](const Idle& idle) {
        return idle.lastUser == std::this_thread::get_id();
      });
      // This thread has no idle map of its own, so the last entry is taken: the one given back
      // most recently.
      if (own == maps_.end()) own = maps_.end() - 1;
      map = std::move(own->map);
      maps_.erase(own);
    }
  }
  if (!map) map = std::make_unique<ScoreMap>();
  map->prepare(documents);
  return Lease(*this, std::move(map));
}

void ScorePool::giveBack(std::unique_ptr<ScoreMap> map) {
  map->clear();
  std::lock_guard<std::mutex> lock(mutex_);
  maps_.push_back({std::move(map), std::this_thread::get_id()});
}

}  // namespace quillrank
