/*
 * Builds the heap procedures on the list operations. Every move goes through Push or Swap, which
 * record the entry's new slot when slots are attached. Pop clears the membership of the document
 * that leaves.
 */
#include "index/search_result_heap.h"

#include <utility>

namespace quillrank {

void SearchResultHeap::Swap(size_t i, size_t j) {
  std::swap(entries_[i], entries_[j]);
  track(i);
  track(j);
}

void SearchResultHeap::Push(ScoredDocument entry) {
  entries_.push_back(entry);
  track(entries_.size() - 1);
}

ScoredDocument SearchResultHeap::Pop() {
  ScoredDocument last = entries_.back();
  entries_.pop_back();
  // Only the leaving entry loses membership; the slots of the others were already updated by Swap.
  if (slots_ != nullptr) slots_->remove(last.position);
  return last;
}

void SearchResultHeap::heapPush(ScoredDocument entry) {
  Push(entry);
  up(Len() - 1);
}

ScoredDocument SearchResultHeap::heapPop() {
  size_t last = Len() - 1;
  // With 3 entries, the root goes to slot 2, the new root sinks among slots 0 and 1, and Pop
  // returns the old root.
  Swap(0, last);
  down(0, last);
  return Pop();
}

void SearchResultHeap::heapFix(size_t i) {
  // An entry that did not sink may have to rise instead.
  if (!down(i, Len())) up(i);
}

void SearchResultHeap::up(size_t i) {
  while (i > 0) {
    size_t parent = (i - 1) / 2;
    // A strict comparison, so equal or NaN scores stop the climb.
    if (!Less(i, parent)) break;
    Swap(i, parent);
    i = parent;
  }
}

// Moves entry i down among the first `length` entries; true when it moved.
bool SearchResultHeap::down(size_t i, size_t length) {
  size_t start = i;
  while (true) {
    size_t child = 2 * i + 1;
    if (child >= length) break;
    size_t right = child + 1;
    if (right < length && Less(right, child)) child = right;
    if (!Less(child, i)) break;
    Swap(i, child);
    i = child;
  }
  return i > start;
}

}  // namespace quillrank
