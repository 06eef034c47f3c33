// A min-heap of scored documents for top-k selection: the root (index 0) has
// the lowest score, and the parent of entry i is entry (i - 1) / 2. Entries
// carry the document's position; its id text is read only for the final
// result list. All comparisons are "less than" on scores, so a NaN score
// never moves an entry, and no procedure can leave the list's bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillrank {

// Where each document stands in a heap, by document position. Nearly every
// document a search asks about is not in its heap, so membership is a bit
// per position, which stays in a near cache; the slot itself is read only
// for a member. Between searches no position is a member.
class HeapSlots {
 public:
  // Makes room for positions 0 .. documents - 1.
  void prepare(size_t documents) {
    if (slots_.size() >= documents) return;
    slots_.resize(documents);
    members_.resize((documents + 63) / 64);
  }
  // The index of the document's entry in the heap, or -1.
  int32_t find(int32_t position) const {
    return (members_[word(position)] & bit(position)) != 0 ? slots_[position] : -1;
  }
  void set(int32_t position, size_t slot) {
    members_[word(position)] |= bit(position);
    slots_[position] = static_cast<int32_t>(slot);
  }
  void remove(int32_t position) { members_[word(position)] &= ~bit(position); }

 private:
  static size_t word(int32_t position) { return static_cast<uint32_t>(position) / 64; }
  static uint64_t bit(int32_t position) {
    return uint64_t{1} << (static_cast<uint32_t>(position) % 64);
  }

  std::vector<uint64_t> members_;
  std::vector<int32_t> slots_;  // read only where the member bit is set
};

// A hit as the index ranks it: a document position and its score. The id
// text is read only when the hits are written out (SearchResult is the
// record the host sees).
struct ScoredDocument {
  double score;
  int32_t position;
};

class SearchResultHeap {
 public:
  // With `slots`, the heap keeps each document's slot there (for updating a
  // document in place) and removes it once the document leaves, so an
  // emptied heap leaves no member.
  explicit SearchResultHeap(HeapSlots* slots = nullptr) : slots_(slots) {}

  // The list operations that the library's design names for this heap.
  size_t Len() const { return entries_.size(); }
  bool Less(size_t i, size_t j) const { return entries_[i].score < entries_[j].score; }
  void Swap(size_t i, size_t j);
  void Push(ScoredDocument entry);
  ScoredDocument Pop();

  // Our own heap procedures built on them, and access to the entries.
  void heapPush(ScoredDocument entry);
  ScoredDocument heapPop();
  // Restores the order after the score of entry i changed.
  void heapFix(size_t i);

  const ScoredDocument& root() const { return entries_.front(); }
  ScoredDocument& entry(size_t i) { return entries_[i]; }
  void reserve(size_t entries) { entries_.reserve(entries); }

 private:
  void up(size_t i);
  bool down(size_t i, size_t length);
  void track(size_t i) {
    if (slots_ != nullptr) slots_->set(entries_[i].position, i);
  }

  std::vector<ScoredDocument> entries_;
  HeapSlots* slots_;
};

}  // namespace quillrank
