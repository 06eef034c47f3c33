// The order of a full ranked list: best score first, NaN scores last.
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

#include <span>

#include "index/search_result_heap.h"

namespace quillrank {

// Sorts `ranked` by descending Score, with the NaN scores moved to the end
// first.
void sortByScore(std::span<ScoredDocument> ranked);

}  // namespace quillrank
