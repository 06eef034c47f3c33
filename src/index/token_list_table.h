// The recorded token lists of an index (one per document, in document-table
// order), with its two levels of presence: the table itself is absent until
// a document is added or a load brings token lists, and after a load single
// entries may be absent. Tokens are ids of the index's text pool, kept as
// varints: nothing searches them, and most ids fit in two bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "index/mapped_vector.h"

namespace quillrank {

class TokenListTable {
 public:
  bool present() const { return present_; }
  size_t size() const { return ends_.size(); }
  bool entryPresent(size_t i) const { return (ends_[i] & kAbsent) == 0; }
  std::vector<uint32_t> entry(size_t i) const;

  // Each append makes the table present.
  void append(std::span<const uint32_t> tokens);
  void appendAbsent();
  // Appends the entries of `run` after this table's own, each token as
  // tokenIdOf(its id in `run`), or as it is where no tokenIdOf is given.
  using IdMap = std::function<uint32_t(uint32_t)>;
  void append(const TokenListTable& run, const IdMap* tokenIdOf);
  void reserve(size_t lists, size_t bytes) {
    ends_.reserve(lists);
    bytes_.reserve(bytes);
  }
  size_t byteCount() const { return bytes_.size(); }
  // Makes the table present and empty.
  void makePresent();
  // Empties the table; a present table stays present, an absent one absent.
  void clear();

 private:
  static constexpr uint64_t kAbsent = uint64_t{1} << 63;
  uint64_t endOf(size_t i) const { return ends_[i] & ~kAbsent; }

  bool present_ = false;
  MappedVector<uint64_t> ends_;  // end of each list in bytes_; kAbsent marks an absent entry
  MappedVector<uint8_t> bytes_;
};

}  // namespace quillrank
