#include "persist/index_data_limits.h"

#include <climits>
#include <string>

namespace quillrank {
namespace {

// The most bytes that the rebuilt texts of all documents may take together,
// as a save with documents writes them: what a 32-bit count can measure,
// like every text the library hands out. Without it, a few bytes of counts
// could make a later save build a text of many gigabytes.
constexpr int64_t kMaxDocumentTextBytes = INT32_MAX;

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

// Adds the document's rebuilt text to `textBytes`: each term as often as its
// count says, with a space after each occurrence.
Status checkDocument(const std::optional<DocumentEntryRecord>& document, size_t position,
                     int64_t& textBytes) {
  if (!document) return refused("doc_index", position, "null");
  if (lengthOf(document->Terms) != lengthOf(document->TermFreqs)) {
    return refused("doc_index", position, "Terms and TermFreqs differ in length");
  }
  int64_t occurrences = 0;
  for (size_t i = 0; i < lengthOf(document->TermFreqs); ++i) {
    int64_t count = (*document->TermFreqs)[i];
    if (count <= 0) continue;
    occurrences += count;
    int64_t bytes = static_cast<int64_t>((*document->Terms)[i].size()) + 1;
    if (bytes > (kMaxDocumentTextBytes - textBytes) / count) {
      return refused("doc_index", position, "the document texts would pass 2^31 - 1 bytes");
    }
    textBytes += count * bytes;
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
  int64_t textBytes = 0;
  for (size_t p = 0; p < documents; ++p) {
    Status status = checkDocument((*data.DocIndex)[p], p, textBytes);
    if (!status.ok()) return status;
  }
  return Status::success();
}

}  // namespace quillrank
