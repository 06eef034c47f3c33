// The BM25 score of one posting, and what the searches read to compute it.
// The grouping is fixed: (idf * (tf * (K1 + 1))) / (tf + lengthTerm), where
// lengthTerm = K1 * ((1 - B) + B * (docLength / avgDocLength)) is the same
// value whether taken from a table or computed on the spot.
#pragma once

#include <cstddef>
#include <cstdint>

#include "index/records.h"

namespace quillrank {

inline double lengthTermOf(int32_t length, double avgDocLength, double k1, double b) {
  double normalizedLength = static_cast<double>(length) / avgDocLength;
  return k1 * ((1.0 - b) + b * normalizedLength);
}

inline double bm25Score(int32_t termFreq, double lengthTerm, double idf, double k1) {
  double frequency = static_cast<double>(termFreq);
  double numerator = frequency * (k1 + 1.0);
  double denominator = frequency + lengthTerm;
  return (idf * numerator) / denominator;
}

// What scoring the postings of one search reads, taken from the index once,
// so that the loop over the postings holds it in registers rather than
// reading it again after each store: the document lengths, the length terms
// by length (current for every length that a document has below the
// table's size), the average and the parameters. A length beyond the table
// has its length term computed each time.
class PostingScorer {
 public:
  PostingScorer(const int32_t* lengths, const double* table, size_t tableSize, double avgDocLength,
                const BM25Params& params)
      : lengths_(lengths),
        table_(table),
        tableSize_(tableSize),
        avgDocLength_(avgDocLength),
        k1_(params.K1),
        b_(params.B) {}

  // Index::calculateBM25Score, bit for bit.
  double score(int32_t termFreq, int32_t docPos, double idf) const {
    if (avgDocLength_ <= 0) return 0;
    return bm25Score(termFreq, lengthTermAt(docPos), idf, k1_);
  }

 private:
  double lengthTermAt(int32_t docPos) const {
    int32_t length = lengths_[docPos];
    if (static_cast<size_t>(static_cast<uint32_t>(length)) < tableSize_) return table_[length];
    return lengthTermOf(length, avgDocLength_, k1_, b_);
  }

  const int32_t* lengths_;
  const double* table_;
  size_t tableSize_;
  double avgDocLength_;
  double k1_;
  double b_;
};

}  // namespace quillrank
