// The document table: one entry per document in the order of adding (its
// position), stored flat so that millions of documents cost a few dozen bytes
// each plus their terms. Texts are ids of the index's string pools.
//
// A document added as text keeps no term list of its own: its distinct terms
// and their counts are those of its recorded token list, which the index
// keeps anyway, and are worked out from it when asked for. Only lists that
// came from elsewhere (a loaded file) are stored here, as varints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "index/mapped_vector.h"

namespace quillrank {

// One document as the table holds it.
struct DocumentRow {
  uint32_t docID;        // id in the index's document-id pool
  int32_t totalTerms;    // token count with repeats: the document's length
  int32_t uniqueTerms;
  std::vector<uint32_t> terms;     // ids in the index's text pool
  std::vector<int32_t> termFreqs;  // parallel to terms
  bool termsAbsent;      // a loaded document may have null lists
  bool termFreqsAbsent;
};

class DocumentTable {
 public:
  size_t size() const { return rows_.size(); }
  // The row at `position`; its lists are empty where they are those of the
  // recorded token list (termsFromTokens).
  DocumentRow operator[](size_t position) const;
  // The stored Terms of the document at `position`, into `ids`: none where
  // they are those of the recorded token list.
  void storedTerms(size_t position, std::vector<uint32_t>& ids) const;
  bool termsFromTokens(size_t position) const {
    return (rows_[position].flags & kTermsFromTokens) != 0;
  }
  int32_t totalTerms(size_t position) const { return lengths_[position]; }
  const int32_t* totalTermsData() const { return lengths_.data(); }
  // The sum of every document's TotalTerms, kept as documents join: in 64
  // bits, so that a corpus past 2^31 tokens cannot wrap.
  int64_t totalLength() const { return totalLength_; }
  uint32_t docID(size_t position) const { return rows_[position].docID; }
  void prefetchRow(size_t position) const { __builtin_prefetch(&rows_[position]); }
  void prefetchTotalTerms(size_t position) const { __builtin_prefetch(&lengths_[position]); }

  // Appends a document with lists of its own; terms and freqs have the same
  // length (an absent list is given empty, and the other one is then empty
  // too).
  void append(uint32_t docID, int32_t totalTerms, int32_t uniqueTerms,
              std::span<const uint32_t> terms, std::span<const int32_t> freqs, bool termsAbsent,
              bool termFreqsAbsent);
  // Appends a document whose lists are those of its recorded token list,
  // which lies at the same position of the index's token list table.
  void appendFromTokens(uint32_t docID, int32_t totalTerms, int32_t uniqueTerms);
  // Appends the documents of `run`, a table of documents with lists of
  // their own, after this table's own: each document's id is docIdOf(its
  // position in `run`), and its terms termIdOf(its id in `run`), or the
  // same ids where no termIdOf is given.
  using IdMap = std::function<uint32_t(uint32_t)>;
  void append(const DocumentTable& run, const IdMap& docIdOf, const IdMap* termIdOf);
  void reserve(size_t documents) {
    rows_.reserve(documents);
    lengths_.reserve(documents);
  }
  // Also room for `bytes` bytes of stored lists.
  void reserve(size_t documents, size_t bytes) {
    reserve(documents);
    lists_.reserve(bytes);
  }
  size_t byteCount() const { return lists_.size(); }
  // Keeps each document at a position p with fromTokens[p] set in the form of
  // an added document, whose lists are those of its recorded token list: its
  // stored lists, which must be exactly those, are let go of, and the lists
  // that stay take their room together.
  void deriveFromTokens(std::span<const uint8_t> fromTokens);
  // Empties the table; the room reserved for entries stays.
  void clear();

 private:
  static constexpr uint32_t kTermsAbsent = 1;
  static constexpr uint32_t kTermFreqsAbsent = 2;
  static constexpr uint32_t kTermsFromTokens = 4;
  struct Row {
    uint32_t docID;
    int32_t uniqueTerms;
    uint32_t flags;
  };

  MappedVector<Row> rows_;
  // Each document's TotalTerms, apart from the rest of its row: scoring
  // reads it for every posting, at scattered positions, and a dense array
  // of them stays in the caches.
  MappedVector<int32_t> lengths_;
  // Stored lists: per term its text id, then its count as a signed varint.
  MappedVector<uint8_t> lists_;
  // The end of each document's stored lists in lists_, from the first
  // document that stores any: a table of added documents has none.
  MappedVector<uint64_t> listEnds_;
  int64_t totalLength_ = 0;
};

}  // namespace quillrank
