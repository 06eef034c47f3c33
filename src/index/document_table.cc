/*
 * Keeps one row per document (id, unique-term count, flags), its length and a running total of
 * lengths. Stored term lists sit in one byte array as varint pairs of term id and signed count.
 * listEnds_ holds each document's end offset in that array, and a list runs from the previous
 * document's end. listEnds_ may be shorter than the rows, and rows past its end read as storing no
 * list. deriveFromTokens later drops the lists of documents whose terms come from their tokens.
 */
#include "index/document_table.h"

#include <cstring>

#include "base/varint.h"

namespace quillrank {

DocumentRow DocumentTable::operator[](size_t position) const {
  const Row& row = rows_[position];
  DocumentRow document{row.docID,
                       lengths_[position],
                       row.uniqueTerms,
                       {},
                       {},
                       (row.flags & kTermsAbsent) != 0,
                       (row.flags & kTermFreqsAbsent) != 0};
  // A row past listEnds_ stored no list: its terms and counts stay empty.
  if (position >= listEnds_.size()) return document;
  // Example: with ends {6,6,10}, document 1 spans 6..6 and is empty, and document 2 spans 6..10.
  const uint8_t* at = lists_.data() + (position == 0 ? 0 : listEnds_[position - 1]);
  const uint8_t* end = lists_.data() + listEnds_[position];
  while (at < end) {
    document.terms.push_back(varint::read(at));
    document.termFreqs.push_back(varint::toSigned(varint::read(at)));
  }
  return document;
}

// Reads the same span as operator[] but keeps only the term ids, reusing the caller's vector.
void DocumentTable::storedTerms(size_t position, std::vector<uint32_t>& ids) const {
  ids.clear();
  if (position >= listEnds_.size()) return;
  const uint8_t* at = lists_.data() + (position == 0 ? 0 : listEnds_[position - 1]);
  const uint8_t* end = lists_.data() + listEnds_[position];
  while (at < end) {
    ids.push_back(varint::read(at));
    varint::read(at);  // its count
  }
}

void DocumentTable::append(uint32_t docID, int32_t totalTerms, int32_t uniqueTerms,
                           std::span<const uint32_t> terms, std::span<const int32_t> freqs,
                           bool termsAbsent, bool termFreqsAbsent) {
  for (size_t i = 0; i < terms.size(); ++i) {
    varint::append(lists_, terms[i]);
    varint::append(lists_, varint::fromSigned(freqs[i]));
  }
  uint32_t flags = (termsAbsent ? kTermsAbsent : 0) | (termFreqsAbsent ? kTermFreqsAbsent : 0);
  // The documents before it that stored nothing end where the lists begin.
  listEnds_.resize(rows_.size(), listEnds_.empty() ? 0 : listEnds_.back());
  // After padding there is one end per earlier row, so this end lands at the new row's position.
  listEnds_.push_back(lists_.size());
  rows_.push_back({docID, uniqueTerms, flags});
  lengths_.push_back(totalTerms);
  totalLength_ += totalTerms;
}

// Rows get new ids from docIdOf(position). Without termIdOf the run's bytes are copied whole and
// its ends shifted by base. With termIdOf each term id is re-encoded, so ends are taken from the
// growing array.
void DocumentTable::append(const DocumentTable& run, const IdMap& docIdOf,
                           const IdMap* termIdOf) {
  listEnds_.resize(rows_.size(), listEnds_.empty() ? 0 : listEnds_.back());
  const uint64_t base = lists_.size();
  if (termIdOf == nullptr) lists_.insert(lists_.end(), run.lists_.begin(), run.lists_.end());
  const uint8_t* at = run.lists_.data();
  for (size_t position = 0; position < run.size(); ++position) {
    Row row = run.rows_[position];
    row.docID = docIdOf(static_cast<uint32_t>(position));
    rows_.push_back(row);
    lengths_.push_back(run.lengths_[position]);
    // A run row past the run's listEnds_ takes its last end, which gives an empty span.
    uint64_t end = position < run.listEnds_.size() ? run.listEnds_[position]
                                                   : (run.listEnds_.empty() ? 0 : run.listEnds_.back());
    if (termIdOf == nullptr) {
      listEnds_.push_back(base + end);
      continue;
    }
    while (at < run.lists_.data() + end) {
      varint::append(lists_, (*termIdOf)(varint::read(at)));
      varint::append(lists_, varint::read(at));  // its count, as it was
    }
    listEnds_.push_back(lists_.size());
  }
  totalLength_ += run.totalLength_;
}

void DocumentTable::appendFromTokens(uint32_t docID, int32_t totalTerms, int32_t uniqueTerms) {
  // Records an end only while the table keeps lists. Otherwise listEnds_ stays short and this row
  // reads as having none.
  if (!listEnds_.empty()) listEnds_.push_back(lists_.size());
  rows_.push_back({docID, uniqueTerms, kTermsFromTokens});
  lengths_.push_back(totalTerms);
  totalLength_ += totalTerms;
}

// Compacts in place: begin is where each span is read and kept is where it is written. Example:
// ends {4,4,9} with flags {0,0,1} become {4,4,4}, and the array is cut to 4 bytes.
void DocumentTable::deriveFromTokens(std::span<const uint8_t> fromTokens) {
  uint64_t kept = 0, begin = 0;
  for (size_t position = 0; position < listEnds_.size(); ++position) {
    const uint64_t end = listEnds_[position];
    if (position < fromTokens.size() && fromTokens[position] != 0) {
      rows_[position].flags = kTermsFromTokens;
    } else {
      // An empty table has no array at all to move within.
      if (end > begin) std::memmove(lists_.data() + kept, lists_.data() + begin, end - begin);
      kept += end - begin;
    }
    listEnds_[position] = kept;
    begin = end;
  }
  lists_.resize(kept);
  lists_.shrink_to_fit();
  // When nothing is kept, listEnds_ is swapped for a fresh empty one, so every row then reads as
  // storing no list.
  if (kept == 0) MappedVector<uint64_t>().swap(listEnds_);
}

void DocumentTable::clear() {
  rows_.clear();
  lengths_.clear();
  lists_.clear();
  listEnds_.clear();
  totalLength_ = 0;
}

}  // namespace quillrank
