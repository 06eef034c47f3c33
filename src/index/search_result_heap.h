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

struct ScoredDocument {
  double Score;
  int32_t position;
};

class SearchResultHeap {
 public:
  // With `slots`, the heap keeps slots[position] equal to the index of the
  // document's entry (for updating a document in place); -1 once it leaves,
  // so an emptied heap leaves every slot -1.
  explicit SearchResultHeap(int32_t* slots = nullptr) : slots_(slots) {}

  // The list operations.
  size_t Len() const { return entries_.size(); }
  bool Less(size_t i, size_t j) const { return entries_[i].Score < entries_[j].Score; }
  void Swap(size_t i, size_t j);
  void Push(ScoredDocument entry);
  ScoredDocument Pop();

  // The heap procedures built on them.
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
    if (slots_ != nullptr) slots_[entries_[i].position] = static_cast<int32_t>(i);
  }

  std::vector<ScoredDocument> entries_;
  int32_t* slots_;
};

}  // namespace quillrank
