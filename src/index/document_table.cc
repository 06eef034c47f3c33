#include "index/document_table.h"

namespace quillrank {

DocumentRow DocumentTable::operator[](size_t position) const {
  const Row& row = rows_[position];
  uint64_t begin = position == 0 ? 0 : rows_[position - 1].termsEnd;
  size_t count = row.termsEnd - begin;
  return {row.docID,
          row.totalTerms,
          row.uniqueTerms,
          std::span<const uint32_t>(termTexts_.data() + begin, count),
          std::span<const int32_t>(termFreqs_.data() + begin, count),
          (row.flags & kTermsAbsent) != 0,
          (row.flags & kTermFreqsAbsent) != 0};
}

void DocumentTable::append(const DocumentRow& document) {
  termTexts_.insert(termTexts_.end(), document.Terms.begin(), document.Terms.end());
  termFreqs_.insert(termFreqs_.end(), document.TermFreqs.begin(), document.TermFreqs.end());
  uint8_t flags = (document.termsAbsent ? kTermsAbsent : 0) |
                  (document.termFreqsAbsent ? kTermFreqsAbsent : 0);
  rows_.push_back({termTexts_.size(), document.DocID, document.TotalTerms, document.UniqueTerms,
                   flags});
}

void DocumentTable::clear() {
  rows_.clear();
  termTexts_.clear();
  termFreqs_.clear();
}

}  // namespace quillrank
