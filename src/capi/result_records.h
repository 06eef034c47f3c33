// The JSON forms of the records that the exports return: keys are the field
// names, in declaration order. Every result text of these records follows
// these declarations; the hand-tuned writing of ranked hits is checked
// against them by a test.
#pragma once

#include "index/index.h"
#include "json/record.h"

namespace quillrank {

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

// The term statistics: "docCount" before "totalFreq", as a map with these
// two keys sorted byte-wise would be written.
template <>
struct JsonRecord<TermStats> {
  static constexpr auto fields = std::make_tuple(jsonField("docCount", &TermStats::docCount),
                                                 jsonField("totalFreq", &TermStats::totalFreq));
};

}  // namespace quillrank
