// The posting lists of every term, in two flat arrays (document positions as
// int32, counts as one byte each) with each term's run at its place, so that
// a search streams a term's postings and a term costs no allocation of its
// own. Counts of 255 and more, or below 0 (a loaded file may hold any), are
// kept aside and marked in the byte; real text almost never has them.
//
// Postings added one at a time wait in a list of their own until a list is
// read. seal() then hands them to small per-term tails, which a reader reads
// after the term's run, or, once the tails would pass a share of the flat
// arrays, lays the arrays out anew with everything in place: adding many
// documents and then searching costs one pass, and a search after each add
// costs what it reads plus, amortised, a few moves per posting.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <boost/unordered/unordered_flat_map.hpp>

#include "index/mapped_vector.h"

namespace quillrank {

class PostingTable;

// Postings of one term that lie side by side, in order of adding.
struct PostingRun {
  const int32_t* docIDs;
  const uint8_t* counts;  // PostingList::count reads them
  size_t size;
  size_t first;  // the index in the term's whole list of docIDs[0]
};

// One term's postings, in order of adding: those in the flat arrays, then
// its tail. Valid until the table changes.
struct PostingList {
  PostingRun sealed;
  PostingRun tail;
  uint32_t term;
  const PostingTable* table;

  size_t size() const { return sealed.size + tail.size; }
  std::array<PostingRun, 2> runs() const { return {sealed, tail}; }
  // The count of posting i of `run`, one of this list's runs.
  int32_t count(const PostingRun& run, size_t i) const;
  // Posting i of the whole list.
  int32_t docID(size_t i) const {
    return i < sealed.size ? sealed.docIDs[i] : tail.docIDs[i - sealed.size];
  }
  int32_t count(size_t i) const {
    return i < sealed.size ? count(sealed, i) : count(tail, i - sealed.size);
  }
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
  // Makes the postings added since the last call readable.
  void seal();
  bool sealed() const { return pending_.empty(); }
  // The list of a term; the table must be sealed.
  PostingList list(uint32_t term) const;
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
  // Where a term's postings after its run lie in the tail arrays: `size`
  // of them from `begin`, with room for `room` before the tail must move.
  struct Tail {
    size_t begin;
    uint32_t size;
    uint32_t room;
  };
  // The tail arrays may take up to this share of the flat arrays' postings
  // and terms before the arrays are laid out anew, which moves them all:
  // each posting added then pays for a bounded number of moves.
  static constexpr size_t kTailShare = 8;
  // A pending list up to this long is kept for the next adds rather than
  // released.
  static constexpr size_t kKeptPending = 1024;

  static constexpr uint8_t kDocIDsAbsent = 1;
  static constexpr uint8_t kCountsAbsent = 2;
  static uint64_t largeKey(uint32_t term, size_t i) { return (uint64_t{term} << 32) | i; }
  // Starts the next term, with the lists given as absent.
  uint32_t startTerm(bool docIDsAbsent, bool countsAbsent);
  size_t runSize(uint32_t term) const { return begins_[term + 1] - begins_[term]; }
  void addToTails();
  // Gives a full tail twice its room, at the end of the tail arrays unless
  // it ends there already; the room it leaves stays unused until the arrays
  // are laid out anew.
  void growTail(Tail& tail);
  void layOutAnew();
  static bool fitsInByte(int32_t count) { return count >= 0 && count < kLargeCount; }
  // Stores `count` in `*at`, the i-th of its term's list.
  void putCount(uint8_t* at, uint32_t term, size_t i, int32_t count);

  MappedVector<uint64_t> begins_{0};  // term t's run is [begins_[t], begins_[t + 1])
  MappedVector<int32_t> docIDs_;
  MappedVector<uint8_t> counts_;
  boost::unordered_flat_map<uint64_t, int32_t> largeCounts_;  // by term and index in its list
  // Per term, which of its lists are absent (kDocIDsAbsent, kCountsAbsent);
  // empty while no term has an absent list, as in every index built by
  // adding.
  MappedVector<uint8_t> absent_;
  // The tails of the terms that have one, in two arrays of their own, so
  // that a term's first posting after a seal costs no allocation.
  boost::unordered_flat_map<uint32_t, Tail> tails_;
  MappedVector<int32_t> tailDocIDs_;
  MappedVector<uint8_t> tailCounts_;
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
    putCount(&counts_[begin + i], term, i, count);
    ++i;
  }
  begins_.push_back(docIDs_.size());
}

inline int32_t PostingList::count(const PostingRun& run, size_t i) const {
  uint8_t small = run.counts[i];
  return small != PostingTable::kLargeCount ? small : table->largeCount(term, run.first + i);
}

inline bool PostingList::docIDsAbsent() const { return table->docIDsAbsent(term); }
inline bool PostingList::countsAbsent() const { return table->countsAbsent(term); }

}  // namespace quillrank
