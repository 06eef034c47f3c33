// Batch search: every query of a list searched as a task of its own, at most
// four at a time, each writing only its own result slot. With a positive
// limit a task runs the IDF-ordered heap search, which takes the rarest terms
// first, skips terms whose IDF is below Epsilon and may stop early.
#include <algorithm>

#include "index/batch_workers.h"
#include "index/index.h"
#include "index/score_order.h"
#include "index/search_result_heap.h"

namespace quillrank {
namespace {

constexpr size_t kBatchParallelism = 4;


}  // namespace

std::vector<BatchSearchResult> Index::BatchSearch(std::span<const std::string> queries,
                                                  const Tokenizer& tokenizer, int32_t limit) {
  std::vector<BatchSearchResult> results(queries.size());
  BatchSearch(queries, tokenizer, limit, [&results](size_t resultIdx, BatchSearchResult&& result) {
    results[resultIdx] = std::move(result);
  });
  return results;
}

void Index::BatchSearch(std::span<const std::string> queries, const Tokenizer& tokenizer,
                        int32_t limit, const BatchResultSink& deliver) {
  // Refreshed once, here, so that the tasks only read the index.
  prepareScoring();
  runInParallel(queries.size(), kBatchParallelism, [&](size_t resultIdx) {
    deliver(resultIdx, runBatchQuery(queries[resultIdx], tokenizer, limit));
  });
}

BatchSearchResult Index::runBatchQuery(const std::string& query, const Tokenizer& tokenizer,
                                       int32_t limit) {
  BatchSearchResult slot;
  slot.Query = query;
  bool useCache = cacheEnabled && searchCache != nullptr;
  if (useCache) {
    auto [cached, found] = searchCache->Get(query);
    if (found) {
      slot.Results = *cached;
      return slot;
    }
  }
  slot.Results = SearchOptimized(query, tokenizer, limit);
  if (useCache) searchCache->Set(query, std::make_shared<std::vector<SearchResult>>(slot.Results));
  return slot;
}

std::vector<SearchResult> Index::SearchOptimized(std::string_view query, const Tokenizer& tokenizer,
                                                 int32_t limit) {
  prepareScoring();  // within a batch: already current, only reads the flags
  TokenList queryTerms = tokenizer.Tokenize(query);
  if (queryTerms.empty()) return {};
  if (limit > 0) return searchWithHeapOptimized(queryTerms, limit);
  return Search(query, tokenizer, 0);
}

// The candidate a posting offers is its document's running sum after adding
// the posting's score; a document already in the heap is updated in place
// rather than entered twice. With scores that only grow, the heap therefore
// ends with exactly the k best documents by their sums over the terms
// processed before the stop.
std::vector<SearchResult> Index::searchWithHeapOptimized(const TokenList& queryTerms, int32_t k) {
  ScorePool::Lease docScores = scorePool.take(docIndex.size());
  std::vector<const TermEntry*> termEntries;
  termEntries.reserve(queryTerms.size());
  for (std::string_view term : queryTerms) {
    int32_t position = termPosition(term);
    if (position >= 0) termEntries.push_back(&termIndex[position]);
  }
  sortDescending(std::span(termEntries), [](const TermEntry* entry) { return entry->IDF; });

  const size_t wanted = static_cast<size_t>(k);
  HeapSlots& slots = docScores->heapSlots();
  SearchResultHeap heap(&slots);
  heap.reserve(std::min(wanted, docIndex.size()));
  double minScoreThreshold = 0.0;
  int64_t documentsProcessed = 0;
  const int64_t stopAfter = 10 * static_cast<int64_t>(k);
  const int64_t documents = static_cast<int64_t>(docIndex.size());
  PostingScorer postingScorer = scorer();

  for (const TermEntry* entry : termEntries) {
    if (entry->IDF < params.Epsilon) continue;
    const PostingList list = postingList(static_cast<int32_t>(entry - termIndex.data()));
    for (const PostingRun& run : list.runs()) {
      for (size_t i = 0; i < run.size; ++i) {
        prefetchPosting(run, i, *docScores);
        int32_t docPos = run.docIDs[i];
        if (docPos < 0 || docPos >= documents) continue;
        double score = postingScorer.score(list.count(run, i), docPos, entry->IDF);
        double sum = docScores->add(docPos, score);
        int32_t slot = slots.find(docPos);
        // The heap's score of a document always equals its running sum.
        if (slot >= 0) {
          heap.entry(slot).score = sum;
          heap.heapFix(slot);
        }
        bool dropped = heap.Len() == wanted && sum < minScoreThreshold;
        if (!dropped) {
          if (slot < 0 && heap.Len() < wanted) {
            heap.heapPush({sum, docPos});
          } else if (slot < 0 && sum > heap.root().score) {
            heap.heapPop();
            heap.heapPush({sum, docPos});
          }
          ++documentsProcessed;
        }
        if (heap.Len() == wanted) minScoreThreshold = heap.root().score;
      }
    }
    if (heap.Len() == wanted && documentsProcessed > stopAfter &&
        minScoreThreshold > params.Epsilon) {
      break;
    }
  }

  std::vector<ScoredDocument> ranked(heap.Len());
  for (size_t slot = ranked.size(); slot > 0; --slot) ranked[slot - 1] = heap.heapPop();
  return resultsOf(ranked);
}

}  // namespace quillrank
