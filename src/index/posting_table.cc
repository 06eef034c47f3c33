#include "index/posting_table.h"

#include <algorithm>

namespace quillrank {

void PostingTable::addTerm() { begins_.push_back(begins_.back()); }

void PostingTable::addTerm(std::span<const int32_t> docIDs, std::span<const int32_t> counts,
                           bool docIDsAbsent, bool countsAbsent) {
  seal();
  uint32_t term = static_cast<uint32_t>(termCount());
  if (docIDsAbsent) absentDocIDs_.insert(term);
  if (countsAbsent) absentCounts_.insert(term);
  uint64_t begin = docIDs_.size();
  docIDs_.insert(docIDs_.end(), docIDs.begin(), docIDs.end());
  counts_.resize(docIDs_.size());
  for (size_t i = 0; i < counts.size(); ++i) putCount(begin + i, term, i, counts[i]);
  begins_.push_back(docIDs_.size());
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
  // Released, not kept for the next adds: it is as large as what it held.
  MappedVector<Pending>().swap(pending_);
}

void PostingTable::clear() {
  begins_.assign(1, 0);
  docIDs_.clear();
  counts_.clear();
  largeCounts_.clear();
  absentDocIDs_.clear();
  absentCounts_.clear();
  pending_.clear();
}

}  // namespace quillrank
