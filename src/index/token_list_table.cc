#include "index/token_list_table.h"

#include "base/varint.h"

namespace quillrank {

std::vector<uint32_t> TokenListTable::entry(size_t i) const {
  std::vector<uint32_t> tokens;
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

void TokenListTable::append(const TokenListTable& run, const IdMap* tokenIdOf) {
  present_ = true;
  const uint64_t base = bytes_.size();
  if (tokenIdOf == nullptr) {
    bytes_.insert(bytes_.end(), run.bytes_.begin(), run.bytes_.end());
    for (uint64_t end : run.ends_) ends_.push_back(end + base);  // the absent mark stays
    return;
  }
  const uint8_t* at = run.bytes_.data();
  for (uint64_t end : run.ends_) {
    while (at < run.bytes_.data() + (end & ~kAbsent)) varint::append(bytes_, (*tokenIdOf)(varint::read(at)));
    ends_.push_back(bytes_.size() | (end & kAbsent));
  }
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
