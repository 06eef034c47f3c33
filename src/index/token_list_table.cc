/*
 * Stores each token list as varints in one shared byte buffer, with a running end offset per list.
 * An absent entry repeats the previous end with kAbsent set, so it owns no bytes.
 */
#include "index/token_list_table.h"

#include "base/varint.h"

namespace quillrank {

std::vector<uint32_t> TokenListTable::entry(size_t i) const {
  std::vector<uint32_t> tokens;
  // Entry i starts where entry i-1 ends, with the absent flag masked off, so an absent entry
  // decodes as empty.
  const uint8_t* at = bytes_.data() + (i == 0 ? 0 : endOf(i - 1));
  const uint8_t* end = bytes_.data() + endOf(i);
  while (at < end) tokens.push_back(varint::read(at));
  return tokens;
}

void TokenListTable::append(std::span<const uint32_t> tokens) {
  present_ = true;
  for (uint32_t token : tokens) varint::append(bytes_, token);
  ends_.push_back(bytes_.size());
}

void TokenListTable::appendAbsent() {
  present_ = true;
  ends_.push_back(bytes_.size() | kAbsent);
}

void TokenListTable::makePresent() {
  clear();
  present_ = true;
}

void TokenListTable::clear() {
  ends_.clear();
  bytes_.clear();
}

}  // namespace quillrank
