// The text-pool ids of one loaded document's terms, found by their texts.
// A document's recorded tokens are nearly always among its terms: looking
// them up among these few, which lie in the processor's cache, spares the
// pool's large table a lookup per token of the corpus.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "index/string_pool.h"

namespace quillrank {

class DocumentTermIds {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // The terms by their ids in `texts`; `ids` and `texts` must outlive the
  // lookups, and `texts` may gain texts meanwhile.
  void assign(std::span<const uint32_t> ids, const StringPool& texts);
  // The id of `text` among the terms, or kNone.
  uint32_t find(std::string_view text) const;

 private:
  // Open addressing over twice as many slots as terms, at least; a slot
  // holds a term's index plus one, 0 when free.
  size_t slotOf(std::string_view text) const;

  std::span<const uint32_t> ids_;
  const StringPool* texts_ = nullptr;
  std::vector<uint32_t> slots_;
  size_t mask_ = 0;
};

}  // namespace quillrank
