#include "index/document_term_ids.h"

#include <bit>

#include "index/text_hash.h"

namespace quillrank {

void DocumentTermIds::assign(std::span<const uint32_t> ids, const StringPool& texts) {
  ids_ = ids;
  texts_ = &texts;
  size_t size = std::bit_ceil(2 * ids.size() + 1);
  slots_.assign(size, 0);
  mask_ = size - 1;
  for (size_t i = 0; i < ids.size(); ++i) {
    size_t slot = slotOf(texts.text(ids[i]));
    // A repeated term keeps its first place, as the pool gave both one id.
    if (slots_[slot] == 0) slots_[slot] = static_cast<uint32_t>(i + 1);
  }
}

uint32_t DocumentTermIds::find(std::string_view text) const {
  uint32_t entry = slots_.empty() ? 0 : slots_[slotOf(text)];
  return entry == 0 ? kNone : ids_[entry - 1];
}

// The slot that holds `text`, or the free one where it would go.
size_t DocumentTermIds::slotOf(std::string_view text) const {
  size_t slot = static_cast<size_t>(hashText(text)) & mask_;
  while (slots_[slot] != 0 && texts_->text(ids_[slots_[slot] - 1]) != text) {
    slot = (slot + 1) & mask_;
  }
  return slot;
}

}  // namespace quillrank
