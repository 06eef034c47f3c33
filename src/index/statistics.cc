// Corpus statistics (document count, average document length, every term's
// IDF), refreshed lazily, and the BM25 score of one posting. All arithmetic
// is IEEE double, each operation rounded by itself in the grouping written
// here (the build forbids fused multiply-add): results are bit-exact.
#include <cmath>
#include <limits>

#include "index/index.h"
#include "index/natural_log.h"

namespace quillrank {

void Index::computeStatistics() {
  if (statsComputed) return;
  totalDocuments = static_cast<int32_t>(docIndex.size());
  if (totalDocuments == 0) {
    // The IDFs stay as they were: a loaded index may hold terms without documents.
    avgDocLength = 0;
    statsComputed = true;
    return;
  }
  // 64 bits: a corpus past 2^31 tokens must not wrap into a negative average.
  int64_t totalLength = 0;
  for (size_t position = 0; position < docIndex.size(); ++position) {
    totalLength += docIndex.totalTerms(position);
  }
  avgDocLength = static_cast<double>(totalLength) / static_cast<double>(totalDocuments);
  for (TermEntry& entry : termIndex) entry.IDF = calculateIDF(entry.DocCount);
  statsComputed = true;
}

double Index::calculateIDF(int32_t docCount) const {
  if (docCount <= 0 || totalDocuments <= 0) return 0;
  double numerator = (static_cast<double>(totalDocuments) - static_cast<double>(docCount)) +
                     params.Epsilon;
  double denominator = static_cast<double>(docCount) + params.Epsilon;
  double idf = naturalLog((numerator / denominator) + 1.0);
  // A NaN made by the arithmetic (0 / 0 with a negative Epsilon) carries the
  // processor's sign and payload; the host sees IDFs bit for bit, so every
  // NaN IDF is the one quiet NaN on every platform.
  return std::isnan(idf) ? std::numeric_limits<double>::quiet_NaN() : idf;
}

double Index::lengthTermOf(int32_t docPos) const {
  double docLength = static_cast<double>(docIndex.totalTerms(docPos));
  double normalizedLength = docLength / avgDocLength;
  return params.K1 * ((1.0 - params.B) + params.B * normalizedLength);
}

void Index::prepareScoring() {
  postings.seal();
  if (lengthTermsCurrent) return;
  lengthTerms.resize(docIndex.size());
  if (avgDocLength > 0) {
    for (size_t position = 0; position < docIndex.size(); ++position) {
      lengthTerms[position] = lengthTermOf(static_cast<int32_t>(position));
    }
  }
  lengthTermsCurrent = true;
}

double Index::GetTermIDF(std::string_view term) {
  computeStatistics();
  int32_t position = termPosition(term);
  return position < 0 ? 0 : termIndex[position].IDF;
}

TermStats Index::GetTermStats(std::string_view term) const {
  int32_t position = termPosition(term);
  if (position < 0) return {};
  TermStats stats{termIndex[position].DocCount, 0};
  const PostingList list = postingList(position);
  for (size_t i = 0; i < list.size; ++i) stats.totalFreq += list.count(i);
  return stats;
}

}  // namespace quillrank
