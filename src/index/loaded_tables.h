// A saved index as a load hands it to the index: its parameters and
// statistics, and its tables in runs of consecutive entries, which the index
// may walk on several threads at once, one run per thread. Whoever read the
// saved form implements this; the index takes the entries into tables of its
// own (Index::restoreFromData) and keeps nothing of them, so the views in an
// entry need to live only while it is taken.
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

  template <class Entry>
  using Take = std::function<void(const Entry&)>;

  virtual BM25Params params() const = 0;
  virtual int32_t totalDocuments() const = 0;
  virtual double avgDocLength() const = 0;
  virtual bool statsComputed() const = 0;

  // Whether each table is present: a null one is taken as absent.
  virtual bool termTablePresent() const = 0;
  virtual bool documentTablePresent() const = 0;
  // The number of entries of each table, and of its runs. A walk calls
  // `take` once per entry of one run, in order, the entries of run r after
  // those of the runs before it. It returns false when the saved form turns
  // out not to be one the index can take after all; the load then keeps
  // nothing. Each run is walked at most once.
  virtual size_t termCount() const = 0;
  virtual size_t termRuns() const = 0;
  virtual bool forEachTerm(size_t run, const Take<LoadedTerm>& take) = 0;
  virtual size_t documentCount() const = 0;
  virtual size_t documentRuns() const = 0;
  virtual bool forEachDocument(size_t run, const Take<LoadedDocument>& take) = 0;

  // The recorded token lists, one per saved document; nothing for a null
  // entry.
  using TokenList = std::optional<std::span<const std::string_view>>;
  virtual size_t tokenListCount() const = 0;
  virtual size_t tokenListRuns() const = 0;
  virtual bool forEachTokenList(size_t run, const Take<TokenList>& take) = 0;
  // The number of saved document texts: where no token list was saved, each
  // stands for a token list that was not recorded.
  virtual size_t documentTextCount() const = 0;

  // About how many bytes of the saved form a run holds, for reserving room
  // before it is taken; 0 where that is not known.
  enum class Kind { kTerms, kDocuments, kTokenLists };
  virtual size_t runBytes(Kind, size_t) const { return 0; }

  // Called once the walks are over: the saved form may be let go of, so that
  // it and the index's finished tables are not held at the same time.
  virtual void release() {}
};

}  // namespace quillrank
