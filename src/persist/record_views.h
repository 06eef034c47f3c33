// The records of a decoded saved index as the entries a load hands the
// index: views of the record, with its packed lists unpacked into buffers
// that the caller keeps for the next entry.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "index/loaded_tables.h"
#include "persist/index_data.h"

namespace quillrank {

// The elements of a packed list, in `values`.
template <class Value, class Element>
std::span<const Value> unpacked(const PackedList<Element>& list, std::vector<Value>& values) {
  values.clear();
  values.reserve(list.size());
  for (Value value : list) values.push_back(value);
  return values;
}

inline LoadedTerm termView(const TermEntryRecord& record, std::vector<int32_t>& docIDs,
                           std::vector<int32_t>& counts) {
  return {record.Term,
          record.DocCount,
          record.IDF,
          unpacked(record.DocIDs, docIDs),
          unpacked(record.TermCounts, counts),
          !record.DocIDs.has_value(),
          !record.TermCounts.has_value()};
}

inline LoadedDocument documentView(const DocumentEntryRecord& record,
                                   std::vector<std::string_view>& terms,
                                   std::vector<int32_t>& freqs) {
  return {record.DocID,
          record.TotalTerms,
          record.UniqueTerms,
          unpacked(record.Terms, terms),
          unpacked(record.TermFreqs, freqs),
          !record.Terms.has_value(),
          !record.TermFreqs.has_value()};
}

}  // namespace quillrank
