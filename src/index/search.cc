// Single-query search: BM25 scores of every posting of every known query
// token summed per document, then the best `limit` chosen with a min-heap or
// all of them sorted.
#include "index/index.h"
#include "index/score_order.h"
#include "index/search_result_heap.h"

namespace quillrank {

std::vector<SearchResult> Index::Search(std::string_view query, const Tokenizer& tokenizer,
                                        int32_t limit) {
  return resultsOf(rank(query, tokenizer, limit));
}

std::vector<ScoredDocument> Index::rank(std::string_view query, const Tokenizer& tokenizer,
                                        int32_t limit) {
  computeCorpusStatistics();
  computeLengthTerms();  // within a batch: already current, only reads the flag
  TokenList queryTerms = tokenizer.Tokenize(query);
  if (queryTerms.empty()) return {};

  ScorePool::Lease docScores = scorePool.take(docIndex.size());
  PostingScorer postingScorer = scorer();
  // Contributions are added one at a time in the order of the query's
  // tokens; a repeated token counts again.
  for (std::string_view token : queryTerms) {
    int32_t position = termPosition(token);
    if (position < 0) continue;
    const double idf = idfOf(position);
    const PostingList list = postingList(position);
    for (const PostingRun& run : list.runs()) {
      for (size_t i = 0; i < run.size; ++i) {
        prefetchPosting(run, i, *docScores);
        int32_t docPos = run.docIDs[i];
        docScores->add(docPos, postingScorer.score(list.count(run, i), docPos, idf));
      }
    }
  }

  size_t scored = docScores->size();
  if (limit > 0 && static_cast<size_t>(limit) < scored) return selectTopK(*docScores, limit);
  std::vector<ScoredDocument> ranked;
  ranked.reserve(scored);
  for (int32_t docPos : docScores->positions())
    ranked.push_back({docScores->score(docPos), docPos});
  sortByScore(ranked);
  return ranked;
}

std::vector<ScoredDocument> Index::selectTopK(const ScoreMap& docScores, int32_t k) const {
  SearchResultHeap heap;
  heap.reserve(static_cast<size_t>(k));
  for (int32_t docPos : docScores.positions()) {
    ScoredDocument candidate{docScores.score(docPos), docPos};
    if (heap.Len() < static_cast<size_t>(k)) {
      heap.heapPush(candidate);
    } else if (candidate.score > heap.root().score) {
      // A candidate equal to the lowest kept score does not replace it.
      heap.heapPop();
      heap.heapPush(candidate);
    }
  }
  std::vector<ScoredDocument> ranked(heap.Len());
  for (size_t slot = ranked.size(); slot > 0; --slot) ranked[slot - 1] = heap.heapPop();
  return ranked;
}

std::vector<SearchResult> Index::resultsOf(std::span<const ScoredDocument> ranked) const {
  std::vector<SearchResult> results;
  results.reserve(ranked.size());
  visitDocIdTexts(ranked, [&](std::string_view id) {
    results.push_back({std::string(id), ranked[results.size()].score});
  });
  return results;
}

}  // namespace quillrank
