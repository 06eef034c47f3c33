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
  if (fitsInByte(count)) {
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
    list.tail = {tailDocIDs_.data() + tail.begin, tailCounts_.data() + tail.begin, tail.size, size};
  }
  return list;
}

void PostingTable::seal() {
  if (pending_.empty()) return;
  // Laying out anew costs a pass over the postings and the terms.
  if (pending_.size() + tailDocIDs_.size() > (docIDs_.size() + termCount()) / kTailShare) {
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
  if (tailDocIDs_.empty()) {
    // Room for all the tails can hold until the next laying out, taken from
    // the system but not yet touched: the tails then fill it page by page
    // and never move it.
    size_t room = (docIDs_.size() + termCount()) / kTailShare + pending_.size();
    tailDocIDs_.reserve(room);
    tailCounts_.reserve(room);
  }
  for (const Pending& posting : pending_) {
    Tail& tail = tails_.try_emplace(posting.term, Tail{tailDocIDs_.size(), 0, 0}).first->second;
    if (tail.size == tail.room) growTail(tail);
    size_t at = tail.begin + tail.size;
    tailDocIDs_[at] = posting.docID;
    // The run's length, the start of the tail's indexes in the term's whole
    // list, is read only for a count kept aside: it lies far from the rest.
    if (fitsInByte(posting.count)) {
      tailCounts_[at] = static_cast<uint8_t>(posting.count);
    } else {
      putCount(&tailCounts_[at], posting.term, runSize(posting.term) + tail.size, posting.count);
    }
    ++tail.size;
  }
}

void PostingTable::growTail(Tail& tail) {
  const size_t end = tailDocIDs_.size();
  const uint32_t room = std::max<uint32_t>(1, 2 * tail.room);
  if (tail.begin + tail.room == end) {
    tailDocIDs_.resize(tail.begin + room);
    tailCounts_.resize(tail.begin + room);
  } else {
    tailDocIDs_.resize(end + room);
    tailCounts_.resize(end + room);
    std::copy_n(tailDocIDs_.begin() + tail.begin, tail.size, tailDocIDs_.begin() + end);
    std::copy_n(tailCounts_.begin() + tail.begin, tail.size, tailCounts_.begin() + end);
    tail.begin = end;
  }
  tail.room = room;
}

void PostingTable::layOutAnew() {
  const size_t terms = termCount();
  // Each term's run in the new arrays: its old run, its tail, then its
  // pending postings in order of adding. `next` first counts what joins the
  // old run, then tells where the term's next posting goes.
  MappedVector<uint64_t> next(terms, 0);
  for (const Pending& posting : pending_) ++next[posting.term];
  for (const auto& [term, tail] : tails_) next[term] += tail.size;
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
    std::copy_n(tailDocIDs_.begin() + tail.begin, tail.size, docIDs.begin() + next[term]);
    std::copy_n(tailCounts_.begin() + tail.begin, tail.size, counts.begin() + next[term]);
    next[term] += tail.size;
  }
  docIDs_.swap(docIDs);
  counts_.swap(counts);
  begins_.swap(begins);
  for (const Pending& posting : pending_) {
    uint64_t at = next[posting.term]++;
    docIDs_[at] = posting.docID;
    putCount(&counts_[at], posting.term, at - begins_[posting.term], posting.count);
  }
  // The tail arrays are released: the next ones fill from nothing.
  tails_.clear();
  MappedVector<int32_t>().swap(tailDocIDs_);
  MappedVector<uint8_t>().swap(tailCounts_);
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
  tails_.clear();
  tailDocIDs_.clear();
  tailCounts_.clear();
  pending_.clear();
}

}  // namespace quillrank
