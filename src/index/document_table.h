// The document table: one entry per document in the order of adding (its
// position), stored flat so that millions of documents cost a few dozen bytes
// each plus their terms. Texts are ids of the index's string pools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quillrank {

// One document as the table holds it.
struct DocumentRow {
  uint32_t DocID;        // id in the index's document-id pool
  int32_t TotalTerms;    // token count with repeats: the document's length
  int32_t UniqueTerms;
  std::span<const uint32_t> Terms;  // ids in the index's text pool
  std::span<const int32_t> TermFreqs;  // parallel to Terms
  bool termsAbsent;      // a loaded document may have null lists
  bool termFreqsAbsent;
};

class DocumentTable {
 public:
  size_t size() const { return rows_.size(); }
  DocumentRow operator[](size_t position) const;
  int32_t totalTerms(size_t position) const { return rows_[position].totalTerms; }
  uint32_t docID(size_t position) const { return rows_[position].docID; }
  void prefetchRow(size_t position) const { __builtin_prefetch(&rows_[position]); }

  // Appends a document; Terms and TermFreqs have the same length.
  void append(const DocumentRow& document);
  void reserve(size_t documents) { rows_.reserve(documents); }
  // Empties the table; the room reserved for entries stays.
  void clear();

 private:
  static constexpr uint8_t kTermsAbsent = 1;
  static constexpr uint8_t kTermFreqsAbsent = 2;
  struct Row {
    uint64_t termsEnd;  // end of the document's terms in termTexts_ and termFreqs_
    uint32_t docID;
    int32_t totalTerms;
    int32_t uniqueTerms;
    uint8_t flags;
  };

  std::vector<Row> rows_;
  std::vector<uint32_t> termTexts_;
  std::vector<int32_t> termFreqs_;
};

}  // namespace quillrank
