// The posting lists of every term, in two flat arrays (document positions as
// int32, counts as one byte each) with each term's run at its place, so that
// a search streams a term's postings and a term costs no allocation of its
// own. Counts of 255 and more, or below 0 (a loaded file may hold any), are
// kept aside and marked in the byte; real text almost never has them.
//
// Postings added one at a time wait in a list of their own and are moved
// into the flat arrays in one pass by seal(), which reading a list does
// first: adding many documents and then searching costs one pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <boost/unordered/unordered_flat_map.hpp>

#include "index/mapped_vector.h"

namespace quillrank {

class PostingTable;

// One term's postings, in order of adding; valid until the table changes.
struct PostingList {
  const int32_t* docIDs;
  const uint8_t* counts;
  size_t size;
  uint32_t term;
  const PostingTable* table;

  int32_t count(size_t i) const;
  // Whether a loaded list was absent (null) rather than empty.
  bool docIDsAbsent() const;
  bool countsAbsent() const;
};

class PostingTable {
 public:
  static constexpr uint8_t kLargeCount = 255;

  size_t termCount() const { return begins_.size() - 1; }
  // A new term, numbered termCount(), with no postings or with the given
  // ones (parallel lists of ints of equal length, read once each, in order;
  // a loaded list may be absent, and is then given empty, as is the other
  // one).
  void addTerm();
  template <class Ints = std::span<const int32_t>>
  void addTerm(const Ints& docIDs, const Ints& counts, bool docIDsAbsent, bool countsAbsent);
  // Appends the terms of `run`, a table of postings all in place, after
  // this table's own, in their order.
  void append(const PostingTable& run);
  // Appends a posting to the list of `term`; absent lists that gain one are
  // present from then on.
  void add(uint32_t term, int32_t docID, int32_t count) {
    if (term < absent_.size()) absent_[term] = 0;
    pending_.push_back({term, docID, count});
  }
  // Moves the postings added since the last call into the flat arrays.
  void seal();
  bool sealed() const { return pending_.empty(); }
  // The list of a term; the table must be sealed.
  PostingList list(uint32_t term) const {
    return {docIDs_.data() + begins_[term], counts_.data() + begins_[term],
            static_cast<size_t>(begins_[term + 1] - begins_[term]), term, this};
  }
  int32_t largeCount(uint32_t term, size_t i) const { return largeCounts_.at(largeKey(term, i)); }
  bool docIDsAbsent(uint32_t term) const {
    return term < absent_.size() && (absent_[term] & kDocIDsAbsent) != 0;
  }
  bool countsAbsent(uint32_t term) const {
    return term < absent_.size() && (absent_[term] & kCountsAbsent) != 0;
  }
  void reserveTerms(size_t terms) { begins_.reserve(terms + 1); }
  void reservePostings(size_t postings) {
    docIDs_.reserve(postings);
    counts_.reserve(postings);
  }
  size_t postingCount() const { return docIDs_.size() + pending_.size(); }
  void clear();

 private:
  struct Pending {
    uint32_t term;
    int32_t docID;
    int32_t count;
  };
  static constexpr uint8_t kDocIDsAbsent = 1;
  static constexpr uint8_t kCountsAbsent = 2;
  static uint64_t largeKey(uint32_t term, size_t i) { return (uint64_t{term} << 32) | i; }
  // Starts the next term, with the lists given as absent.
  uint32_t startTerm(bool docIDsAbsent, bool countsAbsent);
  void sealInPlace();
  void sealAnew();
  // Stores a count at flat index `at`, the i-th of its term's list.
  void putCount(uint64_t at, uint32_t term, size_t i, int32_t count);

  MappedVector<uint64_t> begins_{0};  // term t's run is [begins_[t], begins_[t + 1])
  MappedVector<int32_t> docIDs_;
  MappedVector<uint8_t> counts_;
  boost::unordered_flat_map<uint64_t, int32_t> largeCounts_;  // by term and index in its list
  // Per term, which of its lists are absent (kDocIDsAbsent, kCountsAbsent);
  // empty while no term has an absent list, as in every index built by
  // adding.
  MappedVector<uint8_t> absent_;
  // Filled once and released at the next seal.
  MappedVector<Pending, true> pending_;
};

template <class Ints>
void PostingTable::addTerm(const Ints& docIDs, const Ints& counts, bool docIDsAbsent,
                           bool countsAbsent) {
  uint32_t term = startTerm(docIDsAbsent, countsAbsent);
  uint64_t begin = docIDs_.size();
  docIDs_.insert(docIDs_.end(), docIDs.begin(), docIDs.end());
  counts_.resize(docIDs_.size());
  size_t i = 0;
  for (int32_t count : counts) {
    putCount(begin + i, term, i, count);
    ++i;
  }
  begins_.push_back(docIDs_.size());
}

inline int32_t PostingList::count(size_t i) const {
  uint8_t small = counts[i];
  return small != PostingTable::kLargeCount ? small : table->largeCount(term, i);
}

inline bool PostingList::docIDsAbsent() const { return table->docIDsAbsent(term); }
inline bool PostingList::countsAbsent() const { return table->countsAbsent(term); }

}  // namespace quillrank
