/*
 * Interns texts: each lookup hashes the text once into a Probe that the slot table compares
 * against stored texts. A miss appends the bytes and the end offset, then records the hash and id
 * together.
 */
#include "index/string_pool.h"

#include "index/text_hash.h"

namespace quillrank {

StringPool::Probe::Probe(std::string_view text, const StringPool& pool)
    : text(text), hash(static_cast<uint32_t>(hashText(text))), pool(&pool) {}

uint32_t StringPool::intern(std::string_view text) {
  Probe probe(text, *this);
  auto found = slots_.find(probe);
  if (found != slots_.end()) return slotId(*found);
  // The new id is the count before appending, so ids run 0, 1, 2 in insertion order.
  uint32_t id = size();
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  ends_.push_back(bytes_.size());
  slots_.insert(slot(probe.hash, id));
  return id;
}

uint32_t StringPool::find(std::string_view text) const {
  auto found = slots_.find(Probe(text, *this));
  return found == slots_.end() ? kNone : slotId(*found);
}

void StringPool::clear() {
  bytes_.clear();
  ends_.clear();
  slots_.clear();
}

}  // namespace quillrank
