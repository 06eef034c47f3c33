#include "index/document_table.h"

#include "index/varint.h"

namespace quillrank {

DocumentRow DocumentTable::operator[](size_t position) const {
  const Row& row = rows_[position];
  DocumentRow document{row.docID,
                       row.totalTerms,
                       row.uniqueTerms,
                       {},
                       {},
                       (row.flags & kTermsAbsent) != 0,
                       (row.flags & kTermFreqsAbsent) != 0};
  const uint8_t* at = lists_.data() + (position == 0 ? 0 : rows_[position - 1].listEnd);
  const uint8_t* end = lists_.data() + row.listEnd;
  while (at < end) {
    document.Terms.push_back(varint::read(at));
    document.TermFreqs.push_back(varint::toSigned(varint::read(at)));
  }
  return document;
}

void DocumentTable::append(uint32_t docID, int32_t totalTerms, int32_t uniqueTerms,
                           std::span<const uint32_t> terms, std::span<const int32_t> freqs,
                           bool termsAbsent, bool termFreqsAbsent) {
  for (size_t i = 0; i < terms.size(); ++i) {
    varint::append(lists_, terms[i]);
    varint::append(lists_, varint::fromSigned(freqs[i]));
  }
  uint8_t flags = (termsAbsent ? kTermsAbsent : 0) | (termFreqsAbsent ? kTermFreqsAbsent : 0);
  rows_.push_back({lists_.size(), docID, totalTerms, uniqueTerms, flags});
}

void DocumentTable::appendFromTokens(uint32_t docID, int32_t totalTerms, int32_t uniqueTerms) {
  rows_.push_back({lists_.size(), docID, totalTerms, uniqueTerms, kTermsFromTokens});
}

void DocumentTable::clear() {
  rows_.clear();
  lists_.clear();
}

}  // namespace quillrank
