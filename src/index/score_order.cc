#include "index/score_order.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace quillrank {
namespace {

// Runs of at most this many entries are left to the insertion sort at the end.
constexpr std::ptrdiff_t kShortRun = 16;

bool before(const ScoredDocument& a, const ScoredDocument& b) { return a.score > b.score; }

// Swaps the median of *a, *b and *c into *result.
void moveMedianToFirst(ScoredDocument* result, ScoredDocument* a, ScoredDocument* b,
                       ScoredDocument* c) {
  if (before(*a, *b)) {
    if (before(*b, *c)) {
      std::swap(*result, *b);
    } else if (before(*a, *c)) {
      std::swap(*result, *c);
    } else {
      std::swap(*result, *a);
    }
  } else if (before(*a, *c)) {
    std::swap(*result, *a);
  } else if (before(*b, *c)) {
    std::swap(*result, *c);
  } else {
    std::swap(*result, *b);
  }
}

// A bit per entry of `chunk` (its first `count`, at most 64) for which
// `stops` holds. Where 64 entries of the list follow `chunk` (the list ends
// at `end`), all of them are tested, the extra bits cleared after: a fixed
// count of tests, built from the last entry down two halves at a time, so
// that the bits do not wait on one another.
template <class Stops>
uint64_t stopMask(const ScoredDocument* chunk, std::size_t count, const ScoredDocument* end,
                  Stops stops) {
  uint64_t mask = 0;
  if (end - chunk >= 64) {
    uint64_t high = 0;
    for (int i = 31; i >= 0; --i) {
      mask = 2 * mask + static_cast<uint64_t>(stops(chunk[i].score));
      high = 2 * high + static_cast<uint64_t>(stops(chunk[32 + i].score));
    }
    mask |= high << 32;
    return count == 64 ? mask : mask & ((uint64_t{1} << count) - 1);
  }
  for (std::size_t i = count; i-- > 0;)
    mask = 2 * mask + static_cast<uint64_t>(stops(chunk[i].score));
  return mask;
}

// Partitions [first + 1, last) around the pivot at `first` and returns the
// cut. The two scans that meet in the middle swap the k-th entry from the
// left that does not come before the pivot with the k-th entry from the
// right that the pivot does not come before, while the first lies before the
// second. A swapped entry stops the other scan, so each scan ends at the
// place of the other's last swap at the latest. The entries between those
// places are never moved, so the stops are found 64 entries at a time, from
// bit masks of the comparisons, without a branch per entry.
ScoredDocument* partitionAfterPivot(ScoredDocument* first, ScoredDocument* last,
                                    const ScoredDocument* end) {
  ScoredDocument* entries = first + 1;
  const double pivot = first->score;
  const std::size_t size = static_cast<std::size_t>(last - entries);
  auto leftStops = [&](std::size_t word) {
    return stopMask(entries + 64 * word, std::min<std::size_t>(64, size - 64 * word), end,
                    [pivot](double score) { return !(score > pivot); });
  };
  auto rightStops = [&](std::size_t word) {
    return stopMask(entries + 64 * word, std::min<std::size_t>(64, size - 64 * word), end,
                    [pivot](double score) { return !(pivot > score); });
  };
  // Entries at rightEnd and above are settled by the scan from the right.
  std::size_t rightEnd = size;
  std::size_t leftWord = 0;
  std::size_t rightWord = (size - 1) / 64;
  uint64_t left = leftStops(leftWord);
  uint64_t right = rightStops(rightWord);
  while (true) {
    while (left == 0) {
      if (64 * ++leftWord >= rightEnd) return entries + rightEnd;
      left = leftStops(leftWord);
    }
    std::size_t leftStop = 64 * leftWord + static_cast<std::size_t>(std::countr_zero(left));
    if (leftStop >= rightEnd) return entries + rightEnd;
    while (right == 0) {
      if (rightWord <= leftWord) return entries + leftStop;
      right = rightStops(--rightWord);
    }
    std::size_t rightBit = 63 - static_cast<std::size_t>(std::countl_zero(right));
    std::size_t rightStop = 64 * rightWord + rightBit;
    if (rightStop <= leftStop) return entries + leftStop;
    std::swap(entries[leftStop], entries[rightStop]);
    left &= left - 1;
    right &= ~(uint64_t{1} << rightBit);
    rightEnd = rightStop;
  }
}

// Sorts [first, last) but for the runs left to the insertion sort; the list
// ends at `end`.
void introsortLoop(ScoredDocument* first, ScoredDocument* last, int depthLimit,
                   const ScoredDocument* end) {
  while (last - first > kShortRun) {
    if (depthLimit == 0) {
      std::partial_sort(first, last, last, before);
      return;
    }
    --depthLimit;
    moveMedianToFirst(first, first + 1, first + (last - first) / 2, last - 1);
    ScoredDocument* cut = partitionAfterPivot(first, last, end);
    introsortLoop(cut, last, depthLimit, end);
    last = cut;
  }
}

// Stable, so the order that the partitions left among equal scores stays.
void insertionSort(ScoredDocument* first, ScoredDocument* last) {
  for (ScoredDocument* next = first; next != last; ++next) {
    ScoredDocument moving = *next;
    ScoredDocument* hole = next;
    while (hole != first && before(moving, hole[-1])) {
      *hole = hole[-1];
      --hole;
    }
    *hole = moving;
  }
}

}  // namespace

void sortByScore(std::span<ScoredDocument> ranked) {
  ScoredDocument* first = ranked.data();
  ScoredDocument* numbers = setNaNApart(ranked, [](const ScoredDocument& d) { return d.score; });
  const std::size_t size = static_cast<std::size_t>(numbers - first);
  if (size < 2) return;
  introsortLoop(first, numbers, 2 * (std::bit_width(size) - 1), numbers);
  insertionSort(first, numbers);
}

}  // namespace quillrank
