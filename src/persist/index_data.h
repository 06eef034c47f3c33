// The saved form of a whole index: one record written as the index file or as
// "index.json", with snake-case keys of its own. Its lists are PackedLists,
// whose compact form keeps the memory that a load needs in proportion to the
// file, whatever the file holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "index/records.h"
#include "persist/json_records.h"
#include "json/packed_list.h"

namespace quillrank {

// The saved form of one term's posting record (the index keeps TermEntry).
struct TermEntryRecord {
  std::string Term;
  int32_t DocCount = 0;
  PackedList<int32_t> DocIDs;
  PackedList<int32_t> TermCounts;
  double IDF = 0;
};

// The saved form of one document (the index keeps a DocumentTable row).
struct DocumentEntryRecord {
  std::string DocID;
  int32_t TotalTerms = 0;
  int32_t UniqueTerms = 0;
  PackedList<std::string> Terms;
  PackedList<int32_t> TermFreqs;
};

struct IndexData {
  std::string Version;
  BM25Params Params;
  PackedList<std::optional<TermEntryRecord>> TermIndex;
  PackedList<std::optional<DocumentEntryRecord>> DocIndex;
  int32_t TotalDocuments = 0;
  double AvgDocLength = 0;
  bool StatsComputed = false;
  // Present only when documents are saved: one rebuilt text per document.
  PackedList<std::string> Documents;
  // Present only when documents are saved: one recorded token list (or null)
  // per document.
  PackedList<PackedList<std::string>> TokenizedDocs;
};

template <>
struct JsonRecord<TermEntryRecord> {
  static constexpr auto fields = std::make_tuple(
      jsonField("Term", &TermEntryRecord::Term), jsonField("DocCount", &TermEntryRecord::DocCount),
      jsonField("DocIDs", &TermEntryRecord::DocIDs),
      jsonField("TermCounts", &TermEntryRecord::TermCounts),
      jsonField("IDF", &TermEntryRecord::IDF));
};

template <>
struct JsonRecord<DocumentEntryRecord> {
  static constexpr auto fields =
      std::make_tuple(jsonField("DocID", &DocumentEntryRecord::DocID),
                      jsonField("TotalTerms", &DocumentEntryRecord::TotalTerms),
                      jsonField("UniqueTerms", &DocumentEntryRecord::UniqueTerms),
                      jsonField("Terms", &DocumentEntryRecord::Terms),
                      jsonField("TermFreqs", &DocumentEntryRecord::TermFreqs));
};

template <>
struct JsonRecord<IndexData> {
  static constexpr auto fields = std::make_tuple(
      jsonField("version", &IndexData::Version), jsonField("params", &IndexData::Params),
      jsonField("term_index", &IndexData::TermIndex), jsonField("doc_index", &IndexData::DocIndex),
      jsonField("total_documents", &IndexData::TotalDocuments),
      jsonField("avg_doc_length", &IndexData::AvgDocLength),
      jsonField("stats_computed", &IndexData::StatsComputed),
      jsonField("documents", &IndexData::Documents, true),
      jsonField("tokenized_docs", &IndexData::TokenizedDocs, true));
};

}  // namespace quillrank
