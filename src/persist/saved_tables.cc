#include "persist/saved_tables.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillrank {
namespace {

template <class Element>
std::span<const Element> listOrEmpty(const std::optional<std::vector<Element>>& list) {
  return list ? std::span<const Element>(*list) : std::span<const Element>();
}

// Views of the texts of a list, in `views`.
std::span<const std::string_view> viewsOf(const std::vector<std::string>& texts,
                                          std::vector<std::string_view>& views) {
  views.assign(texts.begin(), texts.end());
  return views;
}

}  // namespace

size_t SavedTables::termCount() const { return data_.TermIndex ? data_.TermIndex->size() : 0; }

void SavedTables::forEachTerm(const std::function<void(const LoadedTerm&)>& take) {
  // A checked record has no null entry.
  for (const std::optional<TermEntryRecord>& record : listOrEmpty(data_.TermIndex)) {
    take({record->Term, record->DocCount, record->IDF, listOrEmpty(record->DocIDs),
          listOrEmpty(record->TermCounts), !record->DocIDs, !record->TermCounts});
  }
}

size_t SavedTables::documentCount() const { return data_.DocIndex ? data_.DocIndex->size() : 0; }

void SavedTables::forEachDocument(const std::function<void(const LoadedDocument&)>& take) {
  std::vector<std::string_view> terms;
  for (const std::optional<DocumentEntryRecord>& record : listOrEmpty(data_.DocIndex)) {
    terms.clear();
    if (record->Terms) viewsOf(*record->Terms, terms);
    take({record->DocID, record->TotalTerms, record->UniqueTerms, terms,
          listOrEmpty(record->TermFreqs), !record->Terms, !record->TermFreqs});
  }
}

size_t SavedTables::tokenListCount() const {
  return data_.TokenizedDocs ? data_.TokenizedDocs->size() : 0;
}

void SavedTables::forEachTokenList(const std::function<void(const TokenList&)>& take) {
  std::vector<std::string_view> tokens;
  for (const std::optional<std::vector<std::string>>& list : listOrEmpty(data_.TokenizedDocs)) {
    take(list ? TokenList(viewsOf(*list, tokens)) : std::nullopt);
  }
}

size_t SavedTables::documentTextCount() const {
  return data_.Documents ? data_.Documents->size() : 0;
}

}  // namespace quillrank
