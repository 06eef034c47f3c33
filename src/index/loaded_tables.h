// A saved index as a load hands it to the index: its parameters and
// statistics, and its tables walked once each, in table order, an entry at a
// time. Whoever read the saved form implements this; the index takes the
// entries into its own tables (Index::restoreFromData) and keeps nothing of
// them, so the views in an entry need to live only while it is taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "index/records.h"

namespace quillrank {

// One entry of the term table. An absent (null) list is given empty.
struct LoadedTerm {
  std::string_view term;
  int32_t docCount;
  double idf;
  std::span<const int32_t> docIDs;
  std::span<const int32_t> termCounts;
  bool docIDsAbsent;
  bool termCountsAbsent;
};

// One entry of the document table. An absent (null) list is given empty.
struct LoadedDocument {
  std::string_view docID;
  int32_t totalTerms;
  int32_t uniqueTerms;
  std::span<const std::string_view> terms;
  std::span<const int32_t> termFreqs;
  bool termsAbsent;
  bool termFreqsAbsent;
};

class LoadedTables {
 public:
  virtual ~LoadedTables() = default;

  virtual BM25Params params() const = 0;
  virtual int32_t totalDocuments() const = 0;
  virtual double avgDocLength() const = 0;
  virtual bool statsComputed() const = 0;

  // Whether each table is present: a null one is taken as absent.
  virtual bool termTablePresent() const = 0;
  virtual bool documentTablePresent() const = 0;
  // The number of entries of each table, for reserving room; each walk
  // calls `take` once per entry, in order. A walk may let go of its table
  // as it ends: the peak of a load is then the saved form of what is still
  // to be taken and the index's tables together.
  virtual size_t termCount() const = 0;
  virtual void forEachTerm(const std::function<void(const LoadedTerm&)>& take) = 0;
  virtual size_t documentCount() const = 0;
  virtual void forEachDocument(const std::function<void(const LoadedDocument&)>& take) = 0;

  // The recorded token lists, one per saved document; nothing for a null
  // entry.
  using TokenList = std::optional<std::span<const std::string_view>>;
  virtual size_t tokenListCount() const = 0;
  virtual void forEachTokenList(const std::function<void(const TokenList&)>& take) = 0;
  // The number of saved document texts: where no token list was saved, each
  // stands for a token list that was not recorded.
  virtual size_t documentTextCount() const = 0;
};

}  // namespace quillrank
