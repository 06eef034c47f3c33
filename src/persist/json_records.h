// The JSON forms of the records of a saved index: keys are the field names,
// in declaration order.
#pragma once

#include "index/records.h"
#include "json/record.h"

namespace quillrank {

template <>
struct JsonRecord<BM25Params> {
  static constexpr auto fields =
      std::make_tuple(jsonField("K1", &BM25Params::K1), jsonField("B", &BM25Params::B),
                      jsonField("Epsilon", &BM25Params::Epsilon));
};

template <>
struct JsonRecord<TermEntryRecord> {
  static constexpr auto fields = std::make_tuple(
      jsonField("Term", &TermEntryRecord::Term), jsonField("DocCount", &TermEntryRecord::DocCount),
      jsonField("DocIDs", &TermEntryRecord::DocIDs), jsonField("TermCounts", &TermEntryRecord::TermCounts),
      jsonField("IDF", &TermEntryRecord::IDF));
};

template <>
struct JsonRecord<DocumentEntryRecord> {
  static constexpr auto fields = std::make_tuple(
      jsonField("DocID", &DocumentEntryRecord::DocID),
      jsonField("TotalTerms", &DocumentEntryRecord::TotalTerms),
      jsonField("UniqueTerms", &DocumentEntryRecord::UniqueTerms),
      jsonField("Terms", &DocumentEntryRecord::Terms),
      jsonField("TermFreqs", &DocumentEntryRecord::TermFreqs));
};

}  // namespace quillrank
