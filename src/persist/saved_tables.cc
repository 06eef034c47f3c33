/*
 * Hands a decoded saved index to a load as one walk per table. Each entry is given as views of its
 * record, with packed lists unpacked into buffers that are reused from entry to entry, so `take`
 * can rely on a view only until the next entry. After the term and document walks, those two
 * tables are let go, so the views' strings last no longer than the walk; the token lists are kept.
 */
#include "persist/saved_tables.h"

#include <string_view>
#include <utility>
#include <vector>

namespace quillrank {
namespace {

// The elements of a packed list, in `values`.
template <class Value, class Element>
std::span<const Value> unpacked(const PackedList<Element>& list, std::vector<Value>& values) {
  values.clear();
  values.reserve(list.size());
  for (Value value : list) values.push_back(value);
  return values;
}

// Lets go of a list's buffer.
template <class Element>
void release(PackedList<Element>& list) {
  // Swapping with a fresh list, rather than clearing, moves the old buffer into the temporary,
  // which frees it at the end of the statement instead of leaving it reserved.
  PackedList<Element>().swap(list);
}

}  // namespace

size_t SavedTables::termCount() const { return data_.TermIndex.size(); }

void SavedTables::forEachTerm(const std::function<void(const LoadedTerm&)>& take) {
  std::vector<int32_t> docIDs, counts;
  // A checked record has no null entry.
  for (const std::optional<TermEntryRecord>& record : data_.TermIndex) {
    take({record->Term, record->DocCount, record->IDF, unpacked(record->DocIDs, docIDs),
          unpacked(record->TermCounts, counts), !record->DocIDs.has_value(),
          !record->TermCounts.has_value()});
  }
  // The views handed to `take` point into these entries, so the table is dropped only after the
  // last call.
  release(data_.TermIndex);
}

size_t SavedTables::documentCount() const { return data_.DocIndex.size(); }

void SavedTables::forEachDocument(const std::function<void(const LoadedDocument&)>& take) {
  std::vector<std::string_view> terms;
  std::vector<int32_t> freqs;
  for (const std::optional<DocumentEntryRecord>& record : data_.DocIndex) {
    take({record->DocID, record->TotalTerms, record->UniqueTerms, unpacked(record->Terms, terms),
          unpacked(record->TermFreqs, freqs), !record->Terms.has_value(),
          !record->TermFreqs.has_value()});
  }
  release(data_.DocIndex);
}

size_t SavedTables::tokenListCount() const { return data_.TokenizedDocs.size(); }

void SavedTables::forEachTokenList(const std::function<void(const TokenList&)>& take) {
  std::vector<std::string_view> tokens;
  for (const PackedList<std::string>& list : data_.TokenizedDocs) {
    // A null list is passed on as an absent token list, which is not the same as an empty one.
    take(list.has_value() ? TokenList(unpacked(list, tokens)) : std::nullopt);
  }
}

size_t SavedTables::documentTextCount() const { return data_.Documents.size(); }

}  // namespace quillrank
