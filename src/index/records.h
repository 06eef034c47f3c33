// The plain value records of the index that cross into results and saved
// files. Field names double as their JSON keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillrank {

// The ranking parameters of an index.
struct BM25Params {
  double K1 = 0;       // term-frequency saturation
  double B = 0;        // document-length normalisation
  double Epsilon = 0;  // IDF smoothing; also the low-IDF cut-off of batch searches
};

inline constexpr BM25Params DefaultBM25Params{1.2, 0.75, 0.25};

// One ranked hit.
struct SearchResult {
  std::string DocID;
  double Score = 0;
};

// The hits of one query of a batch.
struct BatchSearchResult {
  std::string Query;
  std::vector<SearchResult> Results;
};

// One row of an IDF listing.
struct TermIDFPair {
  std::string Term;
  double IDF = 0;
  int32_t DocCount = 0;
};

// One given token found in a document: its count there and the index of its
// first occurrence in the document's list of distinct terms.
struct TermMatch {
  std::string Term;
  int32_t Frequency = 0;
  int32_t Position = 0;
};

}  // namespace quillrank
