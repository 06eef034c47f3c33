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

Status refused(const char* table, size_t position, const char* reason) {
  return Status::failure(std::string(table) + " entry " + std::to_string(position) + ": " + reason);
}

Status checkTerm(const std::optional<TermEntryRecord>& term, size_t position, size_t documents) {
  if (!term) return refused("term_index", position, "null");
  if (term->DocIDs.size() != term->TermCounts.size()) {
    return refused("term_index", position, "DocIDs and TermCounts differ in length");
  }
  for (int32_t document : term->DocIDs) {
    if (document < 0 || static_cast<size_t>(document) >= documents) {
      return refused("term_index", position, "DocIDs names no document");
    }
  }
  return Status::success();
}

// Adds the document's rebuilt text to `textBytes`: each term as often as its
// count says, with a space after each occurrence.
Status checkDocument(const std::optional<DocumentEntryRecord>& document, size_t position,
                     int64_t& textBytes) {
  if (!document) return refused("doc_index", position, "null");
  if (document->Terms.size() != document->TermFreqs.size()) {
    return refused("doc_index", position, "Terms and TermFreqs differ in length");
  }
  int64_t occurrences = 0;
  auto count = document->TermFreqs.begin();
  for (std::string_view term : document->Terms) {
    int64_t occurrencesOfTerm = *count;
    ++count;
    if (occurrencesOfTerm <= 0) continue;
    occurrences += occurrencesOfTerm;
    int64_t bytes = static_cast<int64_t>(term.size()) + 1;
    if (bytes > (kMaxDocumentTextBytes - textBytes) / occurrencesOfTerm) {
      return refused("doc_index", position, "the document texts would pass 2^31 - 1 bytes");
    }
    textBytes += occurrencesOfTerm * bytes;
  }
  if (occurrences > document->TotalTerms) {
    return refused("doc_index", position, "TermFreqs add up to more than TotalTerms");
  }
  return Status::success();
}

}  // namespace

Status checkIndexDataLimits(const IndexData& data) {
  size_t documents = data.DocIndex.size();
  if (documents > INT32_MAX || data.TermIndex.size() > INT32_MAX) {
    return Status::failure("more entries than 32-bit positions can name");
  }
  size_t position = 0;
  for (const std::optional<TermEntryRecord>& term : data.TermIndex) {
    Status status = checkTerm(term, position++, documents);
    if (!status.ok()) return status;
  }
  int64_t textBytes = 0;
  position = 0;
  for (const std::optional<DocumentEntryRecord>& document : data.DocIndex) {
    Status status = checkDocument(document, position++, textBytes);
    if (!status.ok()) return status;
  }
  return Status::success();
}

}  // namespace quillrank
