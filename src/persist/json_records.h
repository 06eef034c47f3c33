// The JSON forms of the index's records: keys are the field names, in
// declaration order.
#pragma once

#include "index/records.h"
#include "persist/json_record.h"

namespace quillrank {

template <>
struct JsonRecord<BM25Params> {
  static constexpr auto fields =
      std::make_tuple(jsonField("K1", &BM25Params::K1), jsonField("B", &BM25Params::B),
                      jsonField("Epsilon", &BM25Params::Epsilon));
};

template <>
struct JsonRecord<SearchResult> {
  static constexpr auto fields = std::make_tuple(jsonField("DocID", &SearchResult::DocID),
                                                 jsonField("Score", &SearchResult::Score));
};

template <>
struct JsonRecord<BatchSearchResult> {
  static constexpr auto fields = std::make_tuple(jsonField("Query", &BatchSearchResult::Query),
                                                 jsonField("Results", &BatchSearchResult::Results));
};

template <>
struct JsonRecord<TermIDFPair> {
  static constexpr auto fields =
      std::make_tuple(jsonField("Term", &TermIDFPair::Term), jsonField("IDF", &TermIDFPair::IDF),
                      jsonField("DocCount", &TermIDFPair::DocCount));
};

template <>
struct JsonRecord<TermMatch> {
  static constexpr auto fields = std::make_tuple(jsonField("Term", &TermMatch::Term),
                                                 jsonField("Frequency", &TermMatch::Frequency),
                                                 jsonField("Position", &TermMatch::Position));
};

}  // namespace quillrank
