#include "persist/saved_tables.h"

#include "persist/record_views.h"

#include <string_view>
#include <utility>
#include <vector>

namespace quillrank {
namespace {

// Lets go of a list's buffer.
template <class Element>
void letGo(PackedList<Element>& list) {
  PackedList<Element>().swap(list);
}

}  // namespace

size_t SavedTables::termCount() const { return data_.TermIndex.size(); }

// Each walk lets go of its table as it ends: the peak of a load is then the
// saved form of what is still to be taken and the index's tables together.
bool SavedTables::forEachTerm(size_t, const Take<LoadedTerm>& take) {
  std::vector<int32_t> docIDs, counts;
  // A checked record has no null entry.
  for (const std::optional<TermEntryRecord>& record : data_.TermIndex) {
    take(termView(*record, docIDs, counts));
  }
  letGo(data_.TermIndex);
  return true;
}

size_t SavedTables::documentCount() const { return data_.DocIndex.size(); }

bool SavedTables::forEachDocument(size_t, const Take<LoadedDocument>& take) {
  std::vector<std::string_view> terms;
  std::vector<int32_t> freqs;
  for (const std::optional<DocumentEntryRecord>& record : data_.DocIndex) {
    take(documentView(*record, terms, freqs));
  }
  letGo(data_.DocIndex);
  return true;
}

size_t SavedTables::tokenListCount() const { return data_.TokenizedDocs.size(); }

bool SavedTables::forEachTokenList(size_t, const Take<TokenList>& take) {
  std::vector<std::string_view> tokens;
  for (const PackedList<std::string>& list : data_.TokenizedDocs) {
    take(list.has_value() ? TokenList(unpacked(list, tokens)) : std::nullopt);
  }
  letGo(data_.TokenizedDocs);
  return true;
}

size_t SavedTables::documentTextCount() const { return data_.Documents.size(); }

}  // namespace quillrank
