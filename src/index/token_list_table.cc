#include "index/token_list_table.h"

namespace quillrank {

std::span<const uint32_t> TokenListTable::entry(size_t i) const {
  uint64_t begin = i == 0 ? 0 : endOf(i - 1);
  return std::span<const uint32_t>(tokens_.data() + begin, endOf(i) - begin);
}

void TokenListTable::append(std::span<const uint32_t> tokens) {
  present_ = true;
  tokens_.insert(tokens_.end(), tokens.begin(), tokens.end());
  ends_.push_back(tokens_.size());
}

void TokenListTable::appendAbsent() {
  present_ = true;
  ends_.push_back(tokens_.size() | kAbsent);
}

void TokenListTable::makePresent() {
  clear();
  present_ = true;
}

void TokenListTable::clear() {
  ends_.clear();
  tokens_.clear();
}

}  // namespace quillrank
