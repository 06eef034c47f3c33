// The one order of every ranked list of the index: descending by a double
// (a score or an IDF), the entries whose double is NaN set apart at the end
// first, since a NaN compares neither way. Unstable: ties come in the order
// the sort leaves them.
//
// Documents with equal scores have always come out in the order of an
// introsort (median-of-three pivot, the partition that stops on equal keys,
// heap sort past twice the binary logarithm of the length in depth, insertion
// sort of runs of at most sixteen), and result texts must not change from one
// version to the next. This is that sort, step for step: it moves exactly
// the same entries to the same places, but finds the entries that each
// partition swaps from bit masks of the comparisons, rather than taking an
// unpredictable branch per entry.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>

#include "index/search_result_heap.h"

namespace quillrank {

// Moves the entries whose key(entry) is NaN to the end; the end of the others.
template <class T, class Key>
T* setNaNApart(std::span<T> entries, Key key) {
  return std::partition(entries.data(), entries.data() + entries.size(),
                        [&](const T& entry) { return !std::isnan(key(entry)); });
}

// Sorts `entries` by descending key(entry), NaN keys last.
template <class T, class Key>
void sortDescending(std::span<T> entries, Key key) {
  T* numbers = setNaNApart(entries, key);
  std::sort(entries.data(), numbers, [&](const T& a, const T& b) { return key(a) > key(b); });
}

// sortDescending by Score: the same order, step for step, with the sort
// below in place of the standard one.
void sortByScore(std::span<ScoredDocument> ranked);

}  // namespace quillrank
