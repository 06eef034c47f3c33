#include "index/posting_table.h"

#include <algorithm>
#include <cstring>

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

void PostingTable::putCount(uint64_t at, uint32_t term, size_t i, int32_t count) {
  if (count >= 0 && count < kLargeCount) {
    counts_[at] = static_cast<uint8_t>(count);
    return;
  }
  counts_[at] = kLargeCount;
  largeCounts_[largeKey(term, i)] = count;
}

void PostingTable::seal() {
  if (pending_.empty()) return;
  // A few documents added to a large table: move what is there in place.
  // Many: lay the arrays out anew in one counting pass.
  if (pending_.size() < docIDs_.size() / 8) {
    sealInPlace();
  } else {
    sealAnew();
  }
  // Released, not kept for the next adds: it is as large as what it held.
  MappedVector<Pending, true>().swap(pending_);
}

void PostingTable::sealInPlace() {
  // Each term's new postings in a run, in order of adding within the term.
  std::stable_sort(pending_.begin(), pending_.end(),
                   [](const Pending& a, const Pending& b) { return a.term < b.term; });
  const size_t terms = termCount();
  uint64_t oldEnd = docIDs_.size();
  docIDs_.resize(oldEnd + pending_.size());
  counts_.resize(docIDs_.size());
  begins_[terms] = docIDs_.size();
  // From the last term down, each run moves up by the number of new
  // postings of the terms before it, and its own new ones follow it.
  size_t p = pending_.size();
  for (size_t t = terms; t-- > 0 && p > 0;) {
    size_t q = p;
    while (q > 0 && pending_[q - 1].term == t) --q;
    uint64_t oldBegin = begins_[t];
    uint64_t length = oldEnd - oldBegin;
    uint64_t newBegin = oldBegin + q;
    if (q > 0 && length > 0) {
      std::memmove(docIDs_.data() + newBegin, docIDs_.data() + oldBegin, length * sizeof(int32_t));
      std::memmove(counts_.data() + newBegin, counts_.data() + oldBegin, length);
    }
    for (size_t k = q; k < p; ++k) {
      uint64_t at = newBegin + length + (k - q);
      docIDs_[at] = pending_[k].docID;
      putCount(at, static_cast<uint32_t>(t), length + (k - q), pending_[k].count);
    }
    begins_[t] = newBegin;
    oldEnd = oldBegin;
    p = q;
  }
}

void PostingTable::sealAnew() {
  const size_t terms = termCount();
  // Where each term's run begins in the new arrays, and where its next
  // posting goes: after the postings it already has.
  MappedVector<uint64_t> next(terms, 0);
  for (const Pending& posting : pending_) ++next[posting.term];
  MappedVector<uint64_t> begins(terms + 1);
  begins[0] = 0;
  for (size_t t = 0; t < terms; ++t) {
    uint64_t sealedSize = begins_[t + 1] - begins_[t];
    begins[t + 1] = begins[t] + sealedSize + next[t];
    next[t] = begins[t] + sealedSize;
  }
  MappedVector<int32_t> docIDs(begins[terms]);
  MappedVector<uint8_t> counts(begins[terms]);
  for (size_t t = 0; t < terms && !docIDs_.empty(); ++t) {
    std::copy(docIDs_.begin() + begins_[t], docIDs_.begin() + begins_[t + 1],
              docIDs.begin() + begins[t]);
    std::copy(counts_.begin() + begins_[t], counts_.begin() + begins_[t + 1],
              counts.begin() + begins[t]);
  }
  docIDs_.swap(docIDs);
  counts_.swap(counts);
  begins_.swap(begins);
  for (const Pending& posting : pending_) {
    uint64_t at = next[posting.term]++;
    docIDs_[at] = posting.docID;
    putCount(at, posting.term, at - begins_[posting.term], posting.count);
  }
}

void PostingTable::append(const PostingTable& run) {
  seal();
  const uint64_t firstTerm = termCount();
  const uint64_t base = docIDs_.size();
  docIDs_.insert(docIDs_.end(), run.docIDs_.begin(), run.docIDs_.end());
  counts_.insert(counts_.end(), run.counts_.begin(), run.counts_.end());
  for (size_t t = 1; t < run.begins_.size(); ++t) begins_.push_back(base + run.begins_[t]);
  if (!run.absent_.empty()) {
    absent_.resize(firstTerm, 0);
    absent_.insert(absent_.end(), run.absent_.begin(), run.absent_.end());
  }
  if (!absent_.empty()) absent_.resize(termCount(), 0);
  for (const auto& [key, count] : run.largeCounts_) largeCounts_[key + (firstTerm << 32)] = count;
}

void PostingTable::clear() {
  begins_.assign(1, 0);
  docIDs_.clear();
  counts_.clear();
  largeCounts_.clear();
  absent_.clear();
  pending_.clear();
}

}  // namespace quillrank
