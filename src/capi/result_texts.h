// Every JSON result text the exports return, written here and nowhere else,
// in the compact layout, as a new malloc buffer that the host releases with
// free(). A value that holds a NaN or infinite number has no JSON form: its
// text is then the empty text.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "index/index.h"

namespace quillrank {

// The hits of a search (positions of `index`'s documents, best first) as a
// list of SearchResult, each id text read where the index keeps it.
char* rankedHitsText(const Index& index, std::span<const ScoredDocument> ranked);

// A tokenizer's tokens as a list of texts.
char* tokensText(const TokenList& tokens);

// An IDF listing as a list of TermIDFPair.
char* termIDFsText(const std::vector<TermIDFPair>& listing);

// The matches of given tokens as a list of TermMatch; "null" for none.
char* matchesText(const std::optional<std::vector<TermMatch>>& matches);

// One term's statistics as an object with "docCount" and "totalFreq".
char* termStatsText(const TermStats& stats);

// The recorded token lists of an index as a list of lists of texts: "null"
// while the index keeps no table, and a null entry for an absent list.
char* tokenizedDocumentsText(const Index& index);

// The result text of a batch search, by far the longest text the library
// writes for the host. Each query's object is written on the thread that
// searched the query, as soon as its search ends, while other queries are
// still searched; the calling thread only joins the pieces in query order.
class BatchResultText {
 public:
  explicit BatchResultText(size_t queries) : pieces_(queries) {}

  // Writes the object of the query at `resultIdx`. Called once per query,
  // from any thread; calls for different queries may run at the same time.
  void add(size_t resultIdx, const BatchSearchResult& result);

  // The list of BatchSearchResult, byte for byte the text one writer would
  // write; the empty text when a score anywhere in the batch is NaN or
  // infinite.
  char* finish() const;

 private:
  std::vector<std::optional<std::string>> pieces_;  // absent: no JSON form
};

}  // namespace quillrank
