#include "index/posting_table.h"

#include <algorithm>

namespace quillrank {

void PostingTable::addTerm() {
  begins_.push_back(begins_.back());
  if (!absent_.empty()) absent_.push_back(0);
}

uint32_t PostingTable::startTerm(bool docIDsAbsent, bool countsAbsent) {
  seal();
  uint32_t term = static_cast<uint32_t>(termCount());
  uint8_t absent = (docIDsAbsent ? kDocIDsAbsent : 0) | (countsAbsent ? kCountsAbsent : 0);
  if (absent != 0 || !absent_.empty()) {
    absent_.resize(term, 0);
    absent_.push_back(absent);
  }
  return term;
}

void PostingTable::putCount(uint8_t* at, uint32_t term, size_t i, int32_t count) {
  if (count >= 0 && count < kLargeCount) {
    *at = static_cast<uint8_t>(count);
    return;
  }
  *at = kLargeCount;
  largeCounts_[largeKey(term, i)] = count;
}

PostingList PostingTable::list(uint32_t term) const {
  size_t size = runSize(term);
  PostingList list{{docIDs_.data() + begins_[term], counts_.data() + begins_[term], size, 0},
                   {nullptr, nullptr, 0, size},
                   term,
                   this};
  if (tails_.empty()) return list;
  auto found = tails_.find(term);
  if (found != tails_.end()) {
    const Tail& tail = found->second;
    list.tail = {tail.docIDs.data(), tail.counts.data(), tail.docIDs.size(), size};
  }
  return list;
}

void PostingTable::seal() {
  if (pending_.empty()) return;
  // Laying out anew costs a pass over the postings and the terms.
  if (pending_.size() + tailPostings_ > (docIDs_.size() + termCount()) / kTailShare) {
    layOutAnew();
  } else {
    addToTails();
  }
  // A long list is released rather than kept: it is as large as what it held.
  if (pending_.capacity() > kKeptPending) {
    MappedVector<Pending, true>().swap(pending_);
  } else {
    pending_.clear();
  }
}

void PostingTable::addToTails() {
  for (const Pending& posting : pending_) {
    Tail& tail = tails_[posting.term];
    size_t i = runSize(posting.term) + tail.docIDs.size();
    tail.docIDs.push_back(posting.docID);
    tail.counts.push_back(0);
    putCount(&tail.counts.back(), posting.term, i, posting.count);
  }
  tailPostings_ += pending_.size();
}

void PostingTable::layOutAnew() {
  const size_t terms = termCount();
  // Each term's run in the new arrays: its old run, its tail, then its
  // pending postings in order of adding. `next` first counts what joins the
  // old run, then tells where the term's next posting goes.
  MappedVector<uint64_t> next(terms, 0);
  for (const Pending& posting : pending_) ++next[posting.term];
  for (const auto& [term, tail] : tails_) next[term] += tail.docIDs.size();
  MappedVector<uint64_t> begins(terms + 1);
  begins[0] = 0;
  for (size_t t = 0; t < terms; ++t) {
    begins[t + 1] = begins[t] + runSize(static_cast<uint32_t>(t)) + next[t];
    next[t] = begins[t] + runSize(static_cast<uint32_t>(t));
  }
  MappedVector<int32_t> docIDs(begins[terms]);
  MappedVector<uint8_t> counts(begins[terms]);
  for (size_t t = 0; t < terms && !docIDs_.empty(); ++t) {
    std::copy(docIDs_.begin() + begins_[t], docIDs_.begin() + begins_[t + 1],
              docIDs.begin() + begins[t]);
    std::copy(counts_.begin() + begins_[t], counts_.begin() + begins_[t + 1],
              counts.begin() + begins[t]);
  }
  // A tail's counts keep their meaning: a count kept aside is found by its
  // index in the term's whole list, which does not change.
  for (const auto& [term, tail] : tails_) {
    std::copy(tail.docIDs.begin(), tail.docIDs.end(), docIDs.begin() + next[term]);
    std::copy(tail.counts.begin(), tail.counts.end(), counts.begin() + next[term]);
    next[term] += tail.docIDs.size();
  }
  docIDs_.swap(docIDs);
  counts_.swap(counts);
  begins_.swap(begins);
  for (const Pending& posting : pending_) {
    uint64_t at = next[posting.term]++;
    docIDs_[at] = posting.docID;
    putCount(&counts_[at], posting.term, at - begins_[posting.term], posting.count);
  }
  tails_.clear();
  tailPostings_ = 0;
}

void PostingTable::clear() {
  begins_.assign(1, 0);
  docIDs_.clear();
  counts_.clear();
  largeCounts_.clear();
  absent_.clear();
  tails_.clear();
  tailPostings_ = 0;
  pending_.clear();
}

}  // namespace quillrank
