#include "index/score_map.h"

namespace quillrank {

void ScoreMap::prepare(size_t documents) {
  if (scores_.size() >= documents) return;
  scores_.resize(documents);
  present_.resize((documents + 63) / 64);
  if (!heapSlots_.empty()) heapSlots_.resize(documents, -1);
}

int32_t* ScoreMap::heapSlots() {
  if (heapSlots_.size() < scores_.size()) heapSlots_.resize(scores_.size(), -1);
  return heapSlots_.data();
}

void ScoreMap::clear() {
  for (int32_t position : touched_) present_[static_cast<uint32_t>(position) / 64] = 0;
  touched_.clear();
}

ScorePool::Lease ScorePool::take(size_t documents) {
  std::unique_ptr<ScoreMap> map;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!maps_.empty()) {
      map = std::move(maps_.back());
      maps_.pop_back();
    }
  }
  if (!map) map = std::make_unique<ScoreMap>();
  map->prepare(documents);
  return Lease(*this, std::move(map));
}

void ScorePool::giveBack(std::unique_ptr<ScoreMap> map) {
  map->clear();
  std::lock_guard<std::mutex> lock(mutex_);
  maps_.push_back(std::move(map));
}

}  // namespace quillrank
