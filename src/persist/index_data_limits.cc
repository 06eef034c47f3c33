#include "persist/index_data_limits.h"

#include <string>
#include <vector>

#include "persist/record_views.h"

namespace quillrank {
namespace {

Status refused(const char* table, size_t position, const char* reason) {
  return Status::failure(std::string(table) + " entry " + std::to_string(position) + ": " + reason);
}

}  // namespace

Status checkTerm(const LoadedTerm& term, size_t position, size_t documents) {
  if (term.docIDs.size() != term.termCounts.size()) {
    return refused("term_index", position, "DocIDs and TermCounts differ in length");
  }
  for (int32_t document : term.docIDs) {
    if (document < 0 || static_cast<size_t>(document) >= documents) {
      return refused("term_index", position, "DocIDs names no document");
    }
  }
  return Status::success();
}

// Each term as often as its count says, with a space after each occurrence.
Status checkDocument(const LoadedDocument& document, size_t position, int64_t& textBytes) {
  if (document.terms.size() != document.termFreqs.size()) {
    return refused("doc_index", position, "Terms and TermFreqs differ in length");
  }
  int64_t occurrences = 0;
  for (size_t i = 0; i < document.terms.size(); ++i) {
    int64_t occurrencesOfTerm = document.termFreqs[i];
    if (occurrencesOfTerm <= 0) continue;
    occurrences += occurrencesOfTerm;
    int64_t bytes = static_cast<int64_t>(document.terms[i].size()) + 1;
    if (bytes > (kMaxDocumentTextBytes - textBytes) / occurrencesOfTerm) {
      return refused("doc_index", position, "the document texts would pass 2^31 - 1 bytes");
    }
    textBytes += occurrencesOfTerm * bytes;
  }
  if (occurrences > document.totalTerms) {
    return refused("doc_index", position, "TermFreqs add up to more than TotalTerms");
  }
  return Status::success();
}

Status checkIndexDataLimits(const IndexData& data) {
  size_t documents = data.DocIndex.size();
  if (documents > INT32_MAX || data.TermIndex.size() > INT32_MAX) {
    return Status::failure("more entries than 32-bit positions can name");
  }
  std::vector<int32_t> docIDs, counts;
  size_t position = 0;
  for (const std::optional<TermEntryRecord>& term : data.TermIndex) {
    if (!term) return refused("term_index", position, "null");
    Status status = checkTerm(termView(*term, docIDs, counts), position, documents);
    if (!status.ok()) return status;
    ++position;
  }
  std::vector<std::string_view> terms;
  int64_t textBytes = 0;
  position = 0;
  for (const std::optional<DocumentEntryRecord>& document : data.DocIndex) {
    if (!document) return refused("doc_index", position, "null");
    Status status = checkDocument(documentView(*document, terms, counts), position, textBytes);
    if (!status.ok()) return status;
    ++position;
  }
  return Status::success();
}

}  // namespace quillrank
