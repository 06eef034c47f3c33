// Interned texts: every text an index keeps (terms, the distinct terms of
// each document, recorded tokens, document ids) is stored once and named by a
// 32-bit id, so that postings, term lists and token lists are arrays of ints
// rather than strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <boost/unordered/unordered_flat_set.hpp>

#include "index/mapped_vector.h"

namespace quillrank {

class StringPool {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  StringPool() = default;
  StringPool(const StringPool&) = delete;
  StringPool& operator=(const StringPool&) = delete;
  StringPool(StringPool&&) = default;
  StringPool& operator=(StringPool&&) = default;

  // The id of `text`, adding it when it is new. Ids are given out 0, 1, 2, ...
  uint32_t intern(std::string_view text);
  // The id of `text`, or kNone when it was never interned.
  uint32_t find(std::string_view text) const;
  // The text of an id; valid until the next intern() or clear().
  std::string_view text(uint32_t id) const {
    uint64_t begin = id == 0 ? 0 : ends_[id - 1];
    return std::string_view(bytes_.data() + begin, ends_[id] - begin);
  }
  // Starts reading where text(id) will look, ahead of the call.
  void prefetchBounds(uint32_t id) const { __builtin_prefetch(&ends_[id == 0 ? 0 : id - 1]); }
  uint32_t size() const { return static_cast<uint32_t>(ends_.size()); }
  // Makes room for `count` texts of `bytes` bytes together.
  void reserve(size_t count, size_t bytes) {
    ends_.reserve(count);
    bytes_.reserve(bytes);
    slots_.reserve(count);
  }
  void clear();

 private:
  // A slot holds the text's 32-bit hash above its id, so that growing the
  // table never reads the texts again.
  static uint64_t slot(uint32_t hash, uint32_t id) { return (uint64_t{hash} << 32) | id; }
  static uint32_t slotId(uint64_t slot) { return static_cast<uint32_t>(slot); }

  // A text looked up with its hash computed once, and the pool whose texts
  // the slots name: the table itself knows no pool, so that a pool can move.
  struct Probe {
    Probe(std::string_view text, const StringPool& pool);
    std::string_view text;
    uint32_t hash;
    const StringPool* pool;
  };
  struct SlotHash {
    using is_transparent = void;
    size_t operator()(uint64_t slot) const { return slot >> 32; }
    size_t operator()(const Probe& probe) const { return probe.hash; }
  };
  struct SlotEqual {
    using is_transparent = void;
    bool operator()(uint64_t a, uint64_t b) const { return a == b; }
    bool operator()(const Probe& probe, uint64_t slot) const { return matches(probe, slot); }
    bool operator()(uint64_t slot, const Probe& probe) const { return matches(probe, slot); }
    static bool matches(const Probe& probe, uint64_t slot) {
      return (slot >> 32) == probe.hash && probe.pool->text(slotId(slot)) == probe.text;
    }
  };

  MappedVector<char> bytes_;
  MappedVector<uint64_t> ends_;  // end offset of each id's text in bytes_
  boost::unordered_flat_set<uint64_t, SlotHash, SlotEqual, MappedAllocator<uint64_t>> slots_;
};

}  // namespace quillrank
