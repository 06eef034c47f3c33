// The in-memory BM25 index of one document collection: the term table with a
// posting list per term, the document table, the lookup maps, the ranking
// parameters, the lazily refreshed corpus statistics, the pool of per-query
// score maps and the recorded token list of every document.
//
// An Index has no lock of its own: calls on one index must not overlap, except
// the searches of one batch, which only read it once the statistics are
// current.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "index/distinct_terms.h"
#include "index/document_table.h"
#include "index/mapped_vector.h"
#include "index/posting_scorer.h"
#include "index/posting_table.h"
#include "index/records.h"
#include "index/search_result_heap.h"
#include "index/score_map.h"
#include "index/search_cache.h"
#include "index/string_pool.h"
#include "index/token_list_table.h"
#include "tokenize/tokenizer.h"

namespace quillrank {

class LoadedTables;

// The posting record of one term. Texts are ids of the index's text pool.
// Its lists, DocIDs (document positions, ascending in adding order) and
// TermCounts (occurrences per posting, parallel to DocIDs), live in the
// index's posting table at the term's position (Index::postingList).
struct TermEntry {
  uint32_t Term = 0;
  int32_t DocCount = 0;          // number of postings
  // As of the last statistics refresh once read after it (Index::idfOf,
  // or every one by Index::computeStatistics); 0 in a new entry.
  double IDF = 0;
};

struct TermStats {
  int32_t docCount = 0;
  // A sum of 32-bit counts, formed in 64 bits so that it cannot wrap.
  int64_t totalFreq = 0;
};

// The one error adding a document returns: "index capacity exceeded". Made
// anew on each use: the library keeps no object that would be torn down when
// the process exits.
Status ErrCapacityExceeded();

class Index {
 public:
  // Both capacities should be 0 or more. termCapacity and docCapacity only
  // size the tables in advance (never beyond a modest bound, so a huge value
  // reserves nothing huge); docCapacity is also the most documents that
  // AddDocument accepts, compared as a signed count.
  Index(int32_t docCapacity, int32_t termCapacity, const BM25Params& params);
  Index(const Index&) = delete;
  Index& operator=(const Index&) = delete;

  // Adding and settings.
  Status AddDocument(std::string_view docID, std::string_view content, const Tokenizer& tokenizer);
  void SetParameters(const BM25Params& newParams);
  void Clear();
  // The recorded token lists themselves, not a copy.
  const TokenListTable& GetTokenizedDocuments() const { return tokenizedDocs; }
  // The recorded token list at a position of that table as texts; none for
  // an absent entry.
  std::optional<std::vector<std::string_view>> tokenTexts(size_t position) const;

  // Statistics and scoring. computeStatistics() brings every statistic up
  // to date: the document count, the average length and every term's IDF.
  // computeCorpusStatistics() brings the count and the average up to date
  // at once and each IDF when it is read through idfOf(), so that a search
  // after an add pays for the terms it reads, not for the term table. Both
  // do nothing while the statistics are current.
  void computeStatistics();
  void computeCorpusStatistics();
  // The IDF of the term at a term position, made current if it is not; the
  // corpus statistics must be current.
  double idfOf(int32_t termPosition);
  double calculateIDF(int32_t docCount) const;
  double calculateBM25Score(int32_t termFreq, int32_t docPos, double idf) const;
  double GetTermIDF(std::string_view term);
  TermStats GetTermStats(std::string_view term) const;

  // Single-query search: the scored documents best first, at most `limit`
  // of them when limit > 0.
  std::vector<SearchResult> Search(std::string_view query, const Tokenizer& tokenizer,
                                   int32_t limit);
  // The same hits as document positions with their scores, so that a caller
  // writing them out reads each id text in place rather than copying it.
  std::vector<ScoredDocument> rank(std::string_view query, const Tokenizer& tokenizer,
                                   int32_t limit);
  std::vector<ScoredDocument> selectTopK(const ScoreMap& docScores, int32_t k) const;

  // Batch search: one result per query, in query order, at most four queries
  // searched at the same time. `tokenizer` is called from several threads.
  std::vector<BatchSearchResult> BatchSearch(std::span<const std::string> queries,
                                             const Tokenizer& tokenizer, int32_t limit);
  // The same search, handing each query's result to `deliver` together with
  // the query's position, on the thread that searched it, as soon as it is
  // complete: a caller that turns the results into something else does so
  // on the batch's threads, while other queries are searched. `deliver` is
  // called from several threads at once, once per query, in no set order.
  using BatchResultSink = std::function<void(size_t resultIdx, BatchSearchResult&& result)>;
  void BatchSearch(std::span<const std::string> queries, const Tokenizer& tokenizer,
                   int32_t limit, const BatchResultSink& deliver);
  // The search of one batch query: the IDF-ordered heap search for limit > 0,
  // else the full single-query search.
  std::vector<SearchResult> SearchOptimized(std::string_view query, const Tokenizer& tokenizer,
                                            int32_t limit);
  std::vector<SearchResult> searchWithHeapOptimized(const TokenList& queryTerms, int32_t k);

  // Listings: every term with its IDF and document count, in term-table
  // order or ordered by "term", "idf", "doccount" or "rarity".
  std::vector<TermIDFPair> GetAllTermIDFs();
  std::vector<TermIDFPair> GetTermIDFsSorted(std::string_view sortBy);
  // Which given tokens occur in the latest document with this id: an empty
  // list for an unknown id, no list when none of the tokens occurs there.
  std::optional<std::vector<TermMatch>> GetMatches(std::span<const std::string> tokens,
                                                   std::string_view docID) const;

  // Replaces the index's contents with a loaded index: its tables,
  // parameters and statistics as stored, and with `loadCorpus` its token
  // lists. The one way in for loaded tables; the capacities stay. False,
  // with the index as it was, when a walk of the tables gives up.
  bool restoreFromData(LoadedTables& tables, bool loadCorpus);

  // Read access to the tables.
  const MappedVector<TermEntry>& terms() const { return termIndex; }
  // Whether each table is present: a load takes a saved table that is null
  // as an absent one, which stays absent until an entry is appended to it.
  bool termTablePresent() const { return termIndexPresent; }
  bool documentTablePresent() const { return docIndexPresent; }
  // The postings of the term at a position of the term table. Postings added
  // since the last read are first made readable (PostingTable::seal), which
  // changes nothing that can be seen: hence const, and hence no two calls on
  // one index may overlap unless the table is sealed already (as within a
  // batch).
  PostingList postingList(int32_t termPosition) const {
    postings.seal();
    return postings.list(static_cast<uint32_t>(termPosition));
  }
  size_t documentCount() const { return docIndex.size(); }
  // A document with its lists, worked out from its token list where they
  // are not stored.
  DocumentRow document(size_t position) const;
  // The same, working them out in `scratch`, for a caller that reads many.
  DocumentRow document(size_t position, DistinctTerms& scratch) const;
  std::string_view text(uint32_t id) const { return texts.text(id); }
  std::string_view docIdText(size_t position) const {
    return docIds.text(docIndex.docID(position));
  }
  // Calls visit(text) with the id text of each document of `ranked`, in its
  // order.
  template <class Visit>
  void visitDocIdTexts(std::span<const ScoredDocument> ranked, Visit visit) const;
  // Starts reading what scoring the posting a few places after `i` of a
  // run will read at scattered places: the document's length and its entry
  // in `docScores`. The postings' documents lie far apart, so that the
  // waits of successive postings then overlap.
  void prefetchPosting(const PostingRun& run, size_t i, const ScoreMap& docScores) const {
    constexpr size_t kAhead = 16;
    if (i + kAhead >= run.size) return;
    int32_t docPos = run.docIDs[i + kAhead];
    if (docPos < 0 || static_cast<size_t>(docPos) >= docIndex.size()) return;
    docIndex.prefetchTotalTerms(docPos);
    docScores.prefetch(docPos);
  }
  // termMap: the term position of a term, or -1.
  int32_t termPosition(std::string_view term) const;
  // docMap: the position of the latest document with this id, or -1.
  int32_t documentPosition(std::string_view docID) const;
  const BM25Params& parameters() const { return params; }
  int32_t documentCapacity() const { return docCapacity; }
  int32_t totalDocumentCount() const { return totalDocuments; }
  double averageDocumentLength() const { return avgDocLength; }
  bool statisticsCurrent() const { return statsComputed; }

 private:
  // Brings all that a search reads up to date (every statistic, the length
  // terms, the posting table sealed), so that searches from several threads
  // only read.
  void prepareScoring();
  // Makes every IDF and length term stale at once: each refresh that
  // changes them, and each load, begins a new generation.
  void startGeneration();
  // Notes a document's length among those whose length terms the table holds.
  void noteLength(int32_t length);
  // Makes the table's length terms current, once per generation.
  void computeLengthTerms();
  // The scores of one search's postings, the same as calculateBM25Score's;
  // the length terms must be current.
  PostingScorer scorer() const {
    return PostingScorer(docIndex.totalTermsData(), lengthTerms.data(), lengthTerms.size(),
                         avgDocLength, params);
  }
  // Takes the statistics that a load stores, its IDFs among them, as those
  // in force (restoreFromData).
  void restoreStatistics(int32_t storedDocuments, double storedAverage, bool storedComputed);
  void mapDocument(uint32_t docID, int32_t position);
  void recordTokens(size_t position, std::span<const uint32_t> tokens);
  void post(int32_t position, std::span<const uint32_t> terms, std::span<const int32_t> counts);
  void growTextArrays();
  BatchSearchResult runBatchQuery(const std::string& query, const Tokenizer& tokenizer,
                                  int32_t limit);
  std::vector<SearchResult> resultsOf(std::span<const ScoredDocument> ranked) const;

  MappedVector<TermEntry> termIndex;
  mutable PostingTable postings;  // parallel to termIndex
  DocumentTable docIndex;
  // A load takes a saved table that is null as an absent one, which stays
  // absent (and is saved as null) until an entry is appended to it.
  bool termIndexPresent = true;
  bool docIndexPresent = true;
  // termMap: a text's id in `texts`, then its term position (-1: no term).
  StringPool texts;
  MappedVector<int32_t> termPositions;
  // docMap: an id text's id in `docIds`, then its latest document position.
  StringPool docIds;
  MappedVector<int32_t> latestPositions;
  int32_t termCapacity;
  int32_t docCapacity;
  int32_t totalDocuments = 0;
  double avgDocLength = 0;
  bool statsComputed = false;
  BM25Params params;
  ScorePool scorePool;
  // Nothing attaches a cache or sets the switch: both stay off for the life
  // of every index, through clears and loads.
  std::shared_ptr<SearchCache> searchCache;
  bool cacheEnabled = false;
  TokenListTable tokenizedDocs;

  // A term's IDF is current while its stamp equals statsGeneration, which
  // each refresh that changes the statistics advances; 0 is never current.
  uint32_t statsGeneration = 1;
  MappedVector<uint32_t> idfGenerations;  // parallel to termIndex
  bool allIDFsCurrent = false;
  // The length terms by document length, below kLengthTerms, current for
  // the lengths that documents have (tableLengths) once lengthTermsCurrent:
  // real documents have few distinct lengths, so a refresh computes a few
  // hundred of them rather than one per document, and a search reads one
  // per posting. Longer documents have theirs computed per posting.
  static constexpr size_t kLengthTerms = 4096;
  std::vector<double> lengthTerms;  // made at the first refresh
  std::vector<int32_t> tableLengths;
  std::vector<bool> lengthNoted;  // by length, below kLengthTerms
  bool lengthTermsCurrent = false;

  // Scratch of AddDocument, kept to avoid allocating per document.
  std::vector<uint32_t> tokenScratch;
  DistinctTerms distinctScratch;
};

inline double Index::calculateBM25Score(int32_t termFreq, int32_t docPos, double idf) const {
  if (avgDocLength <= 0) return 0;
  double lengthTerm = lengthTermOf(docIndex.totalTerms(docPos), avgDocLength, params.K1, params.B);
  return bm25Score(termFreq, lengthTerm, idf, params.K1);
}

template <class Visit>
void Index::visitDocIdTexts(std::span<const ScoredDocument> ranked, Visit visit) const {
  // Each text is found by three dependent reads at scattered places (the
  // document's row, the text's bounds, its bytes), which a long list would
  // wait for one after another. They are started ahead in stages, kAhead
  // documents apart, so that their waits overlap each other and the work
  // on the texts before them.
  constexpr size_t kAhead = 16;
  constexpr size_t kRing = 4 * kAhead;  // a power of two; holds what is between stages
  uint32_t textIds[kRing];
  std::string_view texts[kRing];
  const size_t count = ranked.size();
  for (size_t i = 0; i < count + 3 * kAhead; ++i) {
    if (i < count) docIndex.prefetchRow(ranked[i].position);
    if (i >= kAhead && i - kAhead < count) {
      size_t j = i - kAhead;
      textIds[j % kRing] = docIndex.docID(ranked[j].position);
      docIds.prefetchBounds(textIds[j % kRing]);
    }
    if (i >= 2 * kAhead && i - 2 * kAhead < count) {
      size_t j = i - 2 * kAhead;
      std::string_view text = docIds.text(textIds[j % kRing]);
      texts[j % kRing] = text;
      if (!text.empty()) {
        __builtin_prefetch(text.data());
        __builtin_prefetch(text.data() + text.size() - 1);
      }
    }
    if (i >= 3 * kAhead) visit(texts[(i - 3 * kAhead) % kRing]);
  }
}

std::unique_ptr<Index> NewIndexWithParams(int32_t docCapacity, int32_t termCapacity,
                                          const BM25Params& params);
std::unique_ptr<Index> NewIndex(int32_t docCapacity, int32_t termCapacity);

}  // namespace quillrank
