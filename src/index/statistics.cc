// Corpus statistics (document count, average document length, every term's
// IDF), refreshed lazily, and the length terms that scoring reads. All
// arithmetic is IEEE double, each operation rounded by itself in the
// grouping written here (the build forbids fused multiply-add): results are
// bit-exact.
//
// A refresh costs no pass over the tables: the document table keeps the sum
// of the lengths, and each IDF and length term is computed when it is first
// read after the refresh, from the same figures, so it is the value a pass
// would give.
#include <algorithm>
#include <cmath>
#include <limits>

#include "index/index.h"
#include "index/natural_log.h"

namespace quillrank {

void Index::computeStatistics() {
  computeCorpusStatistics();
  if (allIDFsCurrent) return;
  for (size_t position = 0; position < termIndex.size(); ++position) {
    idfOf(static_cast<int32_t>(position));
  }
  allIDFsCurrent = true;
}

void Index::computeCorpusStatistics() {
  if (statsComputed) return;
  statsComputed = true;
  totalDocuments = static_cast<int32_t>(docIndex.size());
  if (totalDocuments == 0) {
    // The IDFs stay as they were: a loaded index may hold terms without documents.
    avgDocLength = 0;
    return;
  }
  avgDocLength = static_cast<double>(docIndex.totalLength()) / static_cast<double>(totalDocuments);
  startGeneration();
}

void Index::startGeneration() {
  allIDFsCurrent = false;
  lengthTermsCurrent = false;
  if (++statsGeneration != 0) return;
  // Once in 2^32 refreshes the count wraps: no stamp may then pass for current.
  std::fill(idfGenerations.begin(), idfGenerations.end(), 0);
  statsGeneration = 1;
}

void Index::noteLength(int32_t length) {
  if (length < 0 || static_cast<size_t>(length) >= kLengthTerms) return;
  if (lengthNoted.empty()) lengthNoted.resize(kLengthTerms);
  if (lengthNoted[length]) return;
  lengthNoted[length] = true;
  tableLengths.push_back(length);
}

void Index::computeLengthTerms() {
  if (lengthTermsCurrent || avgDocLength <= 0) return;
  if (lengthTerms.empty()) lengthTerms.resize(kLengthTerms);
  for (int32_t length : tableLengths) {
    lengthTerms[length] = lengthTermOf(length, avgDocLength, params.K1, params.B);
  }
  lengthTermsCurrent = true;
}

double Index::idfOf(int32_t termPosition) {
  TermEntry& entry = termIndex[termPosition];
  if (idfGenerations[termPosition] != statsGeneration) {
    entry.IDF = calculateIDF(entry.DocCount);
    idfGenerations[termPosition] = statsGeneration;
  }
  return entry.IDF;
}

void Index::restoreStatistics(int32_t storedDocuments, double storedAverage, bool storedComputed) {
  totalDocuments = storedDocuments;
  avgDocLength = storedAverage;
  statsComputed = storedComputed;
  // The stored IDFs are those in force until a change makes the statistics
  // stale; with the flag stored false, the next refresh replaces them. The
  // length terms follow the stored average and parameters.
  for (size_t position = 0; position < docIndex.size(); ++position) {
    noteLength(docIndex.totalTerms(position));
  }
  startGeneration();
  idfGenerations.assign(termIndex.size(), statsGeneration);
  allIDFsCurrent = true;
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

void Index::prepareScoring() {
  computeStatistics();
  postings.seal();
  computeLengthTerms();
}

double Index::GetTermIDF(std::string_view term) {
  computeCorpusStatistics();
  int32_t position = termPosition(term);
  return position < 0 ? 0 : idfOf(position);
}

TermStats Index::GetTermStats(std::string_view term) const {
  int32_t position = termPosition(term);
  if (position < 0) return {};
  TermStats stats{termIndex[position].DocCount, 0};
  const PostingList list = postingList(position);
  for (const PostingRun& run : list.runs()) {
    for (size_t i = 0; i < run.size; ++i) stats.totalFreq += list.count(run, i);
  }
  return stats;
}

}  // namespace quillrank
