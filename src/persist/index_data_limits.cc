#include "persist/index_data_limits.h"

#include <climits>
#include <string>

namespace quillrank {
namespace {

template <class List>
size_t lengthOf(const std::optional<List>& list) {
  return list ? list->size() : 0;
}

Status refused(const char* table, size_t position, const char* reason) {
  return Status::failure(std::string(table) + " entry " + std::to_string(position) + ": " + reason);
}

Status checkTerm(const std::optional<TermEntryRecord>& term, size_t position, size_t documents) {
  if (!term) return refused("term_index", position, "null");
  if (lengthOf(term->DocIDs) != lengthOf(term->TermCounts)) {
    return refused("term_index", position, "DocIDs and TermCounts differ in length");
  }
  if (term->DocIDs) {
    for (int32_t document : *term->DocIDs) {
      if (document < 0 || static_cast<size_t>(document) >= documents) {
        return refused("term_index", position, "DocIDs names no document");
      }
    }
  }
  return Status::success();
}

Status checkDocument(const std::optional<DocumentEntryRecord>& document, size_t position) {
  if (!document) return refused("doc_index", position, "null");
  if (lengthOf(document->Terms) != lengthOf(document->TermFreqs)) {
    return refused("doc_index", position, "Terms and TermFreqs differ in length");
  }
  int64_t occurrences = 0;
  if (document->TermFreqs) {
    for (int32_t count : *document->TermFreqs) occurrences += count > 0 ? count : 0;
  }
  if (occurrences > document->TotalTerms) {
    return refused("doc_index", position, "TermFreqs add up to more than TotalTerms");
  }
  return Status::success();
}

}  // namespace

Status checkIndexDataLimits(const IndexData& data) {
  size_t documents = lengthOf(data.DocIndex);
  if (documents > INT32_MAX || lengthOf(data.TermIndex) > INT32_MAX) {
    return Status::failure("more entries than 32-bit positions can name");
  }
  for (size_t p = 0; p < lengthOf(data.TermIndex); ++p) {
    Status status = checkTerm((*data.TermIndex)[p], p, documents);
    if (!status.ok()) return status;
  }
  for (size_t p = 0; p < documents; ++p) {
    Status status = checkDocument((*data.DocIndex)[p], p);
    if (!status.ok()) return status;
  }
  return Status::success();
}

}  // namespace quillrank
