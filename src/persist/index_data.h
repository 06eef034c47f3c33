// The saved form of a whole index: one record written as the index file or as
// "index.json", with snake-case keys of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "index/records.h"
#include "persist/json_records.h"

namespace quillrank {

struct IndexData {
  std::string Version;
  BM25Params Params;
  std::optional<std::vector<std::optional<TermEntryRecord>>> TermIndex;
  std::optional<std::vector<std::optional<DocumentEntryRecord>>> DocIndex;
  int32_t TotalDocuments = 0;
  double AvgDocLength = 0;
  bool StatsComputed = false;
  // Present only when documents are saved: one rebuilt text per document.
  std::optional<std::vector<std::string>> Documents;
  // Present only when documents are saved: one recorded token list (or null)
  // per document.
  std::optional<std::vector<std::optional<std::vector<std::string>>>> TokenizedDocs;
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
