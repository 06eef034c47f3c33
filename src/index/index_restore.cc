// Taking a loaded index into an index: its tables, parameters and statistics
// as the saved form stores them. The term positions, the postings, the
// document table and the token lists are built here from what the load
// hands over, and nowhere else.
//
// The tables are built apart from the index, which changes only once all of
// them are complete. The runs of each table are taken on the library's
// worker threads, each into tables of its own, which are then appended in
// order: the terms first, whose texts every later run looks up, then the
// documents and the token lists together.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "index/batch_workers.h"
#include "index/distinct_terms.h"
#include "index/index.h"
#include "index/loaded_tables.h"

namespace quillrank {
namespace {

// The tables a load builds, apart from the index until all are complete.
struct NewTables {
  StringPool texts;
  MappedVector<TermEntry> termIndex;
  PostingTable postings;
  StringPool docIds;
  MappedVector<int32_t> latestPositions;
  DocumentTable docIndex;
  TokenListTable tokenLists;
};

using IdMap = std::function<uint32_t(uint32_t)>;

// The ids that a run gives texts that the terms of the index may hold: a
// text of the term table keeps its id in the new pool, which nothing changes
// while such runs are taken; any other is numbered after the pool's texts,
// in a pool of the run's own, until the run is appended.
class RunTextIds {
 public:
  explicit RunTextIds(const StringPool& shared) : shared_(&shared), firstOwn_(shared.size()) {}

  uint32_t idOf(std::string_view text) {
    uint32_t id = shared_->find(text);
    return id != StringPool::kNone ? id : firstOwn_ + own_.intern(text);
  }
  // The run's own texts in `texts`, and the map from the run's ids to those
  // of `texts`; none when the run has no text of its own.
  std::unique_ptr<IdMap> internOwn(StringPool& texts) const {
    if (own_.size() == 0) return nullptr;
    auto ids = std::make_shared<std::vector<uint32_t>>();
    for (uint32_t id = 0; id < own_.size(); ++id) ids->push_back(texts.intern(own_.text(id)));
    uint32_t firstOwn = firstOwn_;
    return std::make_unique<IdMap>(
        [ids, firstOwn](uint32_t id) { return id < firstOwn ? id : (*ids)[id - firstOwn]; });
  }

 private:
  const StringPool* shared_;
  uint32_t firstOwn_;
  StringPool own_;
};

// Each kind of run takes its entries straight into the new tables when it is
// the first run of its table, which then needs no copy (a table read the
// general way is one run), and into tables of its own otherwise, which are
// appended in order once every run is taken.

// The room that a run of this many bytes of saved text is likely to need,
// from what saved entries usually take: room reserved beyond what is used
// is address space only, and a run that needs more grows as usual.
constexpr size_t kBytesPerSavedTerm = 96;
constexpr size_t kBytesPerSavedPosting = 8;
constexpr size_t kBytesPerSavedDocument = 128;

class TermRun {
 public:
  TermRun(NewTables* first, size_t bytes) : first_(first) {
    size_t terms = bytes / kBytesPerSavedTerm;
    texts().reserve(terms, terms * 8);
    postings().reservePostings(bytes / kBytesPerSavedPosting);
    if (first_ != nullptr) return;
    entries_.reserve(terms);
    postings_.reserveTerms(terms);
  }

  void take(const LoadedTerm& loaded) {
    auto& entries = first_ != nullptr ? first_->termIndex : entries_;
    entries.push_back({texts().intern(loaded.term), loaded.docCount, loaded.idf});
    postings().addTerm(loaded.docIDs, loaded.termCounts, loaded.docIDsAbsent,
                       loaded.termCountsAbsent);
  }
  // The run's entries with their texts, then apart its postings.
  void appendTerms(NewTables& tables) const {
    for (TermEntry entry : entries_) {
      entry.Term = tables.texts.intern(texts_.text(entry.Term));
      tables.termIndex.push_back(entry);
    }
  }
  void appendPostings(NewTables& tables) const { tables.postings.append(postings_); }
  size_t postingCount() { return postings().postingCount(); }

 private:
  StringPool& texts() { return first_ != nullptr ? first_->texts : texts_; }
  PostingTable& postings() { return first_ != nullptr ? first_->postings : postings_; }

  NewTables* first_;
  StringPool texts_;
  MappedVector<TermEntry> entries_;
  PostingTable postings_;
};

class DocumentRun {
 public:
  DocumentRun(NewTables& tables, bool first, size_t bytes)
      : first_(first ? &tables : nullptr), termIds_(tables.texts) {
    size_t documents = bytes / kBytesPerSavedDocument;
    (first_ != nullptr ? first_->docIds : docIds_).reserve(documents, documents * 16);
    (first_ != nullptr ? first_->docIndex : table_).reserve(documents, bytes / 4);
  }

  void take(const LoadedDocument& loaded) {
    terms_.clear();
    for (std::string_view term : loaded.terms) terms_.push_back(termIds_.idOf(term));
    DocumentTable& table = first_ != nullptr ? first_->docIndex : table_;
    StringPool& docIds = first_ != nullptr ? first_->docIds : docIds_;
    auto position = static_cast<int32_t>(table.size());
    uint32_t docID = docIds.intern(loaded.docID);
    table.append(docID, loaded.totalTerms, loaded.uniqueTerms, terms_, loaded.termFreqs,
                 loaded.termsAbsent, loaded.termFreqsAbsent);
    if (first_ != nullptr) mapDocument(*first_, docID, position);
  }
  // Gives the run's own texts their ids in the index, before any run is
  // appended.
  void internOwnTexts(NewTables& tables) { termIdOf_ = termIds_.internOwn(tables.texts); }
  void appendTo(NewTables& tables) {
    IdMap* termIdOf = termIdOf_.get();
    if (first_ != nullptr) {
      // Its terms that the term table lacks are numbered anew.
      if (termIdOf != nullptr) {
        std::swap(table_, tables.docIndex);
        tables.docIndex.append(
            table_, [&](uint32_t position) { return table_.docID(position); }, termIdOf);
      }
      return;
    }
    const size_t first = tables.docIndex.size();
    tables.docIndex.append(
        table_,
        [&](uint32_t position) {
          uint32_t docID = tables.docIds.intern(docIds_.text(table_.docID(position)));
          mapDocument(tables, docID, static_cast<int32_t>(first + position));
          return docID;
        },
        termIdOf);
  }
  size_t rowCount() const { return table_.size(); }
  size_t byteCount() const { return table_.byteCount(); }
  void letGo() {
    table_ = DocumentTable();
    docIds_ = StringPool();
  }

 private:
  // docMap: an id stored twice maps to its last position.
  static void mapDocument(NewTables& tables, uint32_t docID, int32_t position) {
    if (tables.latestPositions.size() < tables.docIds.size()) {
      tables.latestPositions.resize(tables.docIds.size(), -1);
    }
    tables.latestPositions[docID] = position;
  }

  NewTables* first_;
  RunTextIds termIds_;
  std::unique_ptr<IdMap> termIdOf_;
  DocumentTable table_;
  StringPool docIds_;
  std::vector<uint32_t> terms_;
};

class TokenRun {
 public:
  TokenRun(NewTables& tables, bool first, size_t bytes)
      : first_(first ? &tables : nullptr), tokenIds_(tables.texts) {
    (first_ != nullptr ? first_->tokenLists : table_).reserve(bytes / kBytesPerSavedDocument, bytes / 4);
  }

  void take(const LoadedTables::TokenList& list) {
    tokens_.clear();
    if (list) {
      for (std::string_view token : *list) tokens_.push_back(tokenIds_.idOf(token));
    }
    // A null list becomes an empty one.
    (first_ != nullptr ? first_->tokenLists : table_).append(tokens_);
  }
  void internOwnTexts(NewTables& tables) { tokenIdOf_ = tokenIds_.internOwn(tables.texts); }
  void appendTo(NewTables& tables) {
    if (first_ != nullptr) {
      if (tokenIdOf_ != nullptr) {
        std::swap(table_, tables.tokenLists);
        tables.tokenLists.append(table_, tokenIdOf_.get());
      }
      return;
    }
    tables.tokenLists.append(table_, tokenIdOf_.get());
  }
  size_t rowCount() const { return table_.size(); }
  size_t byteCount() const { return table_.byteCount(); }
  void letGo() { table_ = TokenListTable(); }

 private:
  NewTables* first_;
  RunTextIds tokenIds_;
  std::unique_ptr<IdMap> tokenIdOf_;
  TokenListTable table_;
  std::vector<uint32_t> tokens_;
};

// Appends the runs to `table` of `tables` in order, with room for all of
// them taken first; each run is let go of once appended.
template <class Run, class Table>
void appendInOrder(std::vector<Run>& runs, NewTables& tables, Table& table) {
  if (runs.empty()) return;
  size_t rows = table.size(), bytes = table.byteCount();
  for (const Run& run : runs) {
    rows += run.rowCount();
    bytes += run.byteCount();
  }
  table.reserve(rows, bytes);
  for (Run& run : runs) {
    run.appendTo(tables);
    run.letGo();
  }
}

// Lets each loaded document whose stored lists are exactly those that its
// recorded token list gives keep them in the derived form of an added
// document, so that they take no room beside its token list. Whether they
// are is worked out on the load's threads, in ranges of documents.
void deriveListsFromTokens(NewTables& tables) {
  const size_t count = std::min(tables.docIndex.size(), tables.tokenLists.size());
  std::vector<uint8_t> fromTokens(count, 0);
  constexpr size_t kDocumentsPerRange = 4096;
  const size_t ranges = (count + kDocumentsPerRange - 1) / kDocumentsPerRange;
  runInParallel(ranges, everyCore(), [&](size_t range) {
    DistinctTerms distinct;
    const size_t end = std::min(count, (range + 1) * kDocumentsPerRange);
    for (size_t position = range * kDocumentsPerRange; position < end; ++position) {
      if (!tables.tokenLists.entryPresent(position)) continue;
      DocumentRow stored = tables.docIndex[position];
      if (stored.termsAbsent || stored.termFreqsAbsent) continue;
      distinct.count(tables.tokenLists.entry(position));
      fromTokens[position] = stored.terms == distinct.terms && stored.termFreqs == distinct.counts;
    }
  });
  tables.docIndex.deriveFromTokens(fromTokens);
}

// Runs take(r) for every run r on the load's threads; false when any walk
// gave up.
template <class Take>
bool takeRuns(size_t runs, Take take) {
  std::unique_ptr<bool[]> taken(new bool[runs]);
  runInParallel(runs, everyCore(), [&](size_t run) { taken[run] = take(run); });
  return std::all_of(taken.get(), taken.get() + runs, [](bool ok) { return ok; });
}

}  // namespace

bool Index::restoreFromData(LoadedTables& tables, bool loadCorpus) {
  // Known before the walks, which may let go of what they walked.
  const size_t tokenListCount = tables.tokenListCount();
  const size_t documentTextCount = tables.documentTextCount();
  const bool termTablePresent = tables.termTablePresent();
  const bool documentTablePresent = tables.documentTablePresent();
  NewTables built;
  built.termIndex.reserve(tables.termCount());
  built.postings.reserveTerms(tables.termCount());
  built.docIndex.reserve(tables.documentCount());

  // Terms first: the later runs look their texts up.
  using Kind = LoadedTables::Kind;
  std::vector<TermRun> termRuns;
  termRuns.reserve(tables.termRuns());
  for (size_t r = 0; r < tables.termRuns(); ++r) {
    termRuns.emplace_back(r == 0 ? &built : nullptr, tables.runBytes(Kind::kTerms, r));
  }
  bool taken = takeRuns(termRuns.size(), [&](size_t r) {
    return tables.forEachTerm(r, [&](const LoadedTerm& loaded) { termRuns[r].take(loaded); });
  });
  if (!taken) return false;
  size_t postingCount = 0;
  for (TermRun& run : termRuns) postingCount += run.postingCount();
  built.postings.reservePostings(postingCount);
  // The texts and the postings lie apart: each is appended on a thread of
  // its own.
  runInParallel(2, 2, [&](size_t part) {
    for (const TermRun& run : termRuns) {
      part == 0 ? run.appendTerms(built) : run.appendPostings(built);
    }
  });
  termRuns.clear();

  // Then the documents and the token lists together.
  const size_t documentRunCount = tables.documentRuns();
  const size_t tokenRunCount = loadCorpus ? tables.tokenListRuns() : 0;
  std::vector<DocumentRun> documentRuns;
  std::vector<TokenRun> tokenRuns;
  documentRuns.reserve(documentRunCount);
  tokenRuns.reserve(tokenRunCount);
  for (size_t r = 0; r < documentRunCount; ++r) {
    documentRuns.emplace_back(built, r == 0, tables.runBytes(Kind::kDocuments, r));
  }
  for (size_t r = 0; r < tokenRunCount; ++r) {
    tokenRuns.emplace_back(built, r == 0, tables.runBytes(Kind::kTokenLists, r));
  }
  taken = takeRuns(documentRunCount + tokenRunCount, [&](size_t r) {
    if (r < documentRunCount) {
      return tables.forEachDocument(
          r, [&](const LoadedDocument& loaded) { documentRuns[r].take(loaded); });
    }
    TokenRun& run = tokenRuns[r - documentRunCount];
    return tables.forEachTokenList(
        r - documentRunCount, [&](const LoadedTables::TokenList& list) { run.take(list); });
  });
  if (!taken) return false;
  tables.release();

  // Everything is taken: from here on nothing fails. Once every text has
  // its id, the document table and the token lists, which lie apart, are
  // appended on a thread each.
  for (DocumentRun& run : documentRuns) run.internOwnTexts(built);
  for (TokenRun& run : tokenRuns) run.internOwnTexts(built);
  runInParallel(2, 2, [&](size_t part) {
    if (part == 0) {
      appendInOrder(documentRuns, built, built.docIndex);
    } else {
      appendInOrder(tokenRuns, built, built.tokenLists);
    }
  });

  // Only where the token lists are kept can a document's lists be theirs.
  if (loadCorpus && tokenListCount > 0) deriveListsFromTokens(built);

  Clear();
  params = tables.params();
  termIndexPresent = termTablePresent;
  docIndexPresent = documentTablePresent;
  termIndex = std::move(built.termIndex);
  postings = std::move(built.postings);
  texts = std::move(built.texts);
  docIndex = std::move(built.docIndex);
  docIds = std::move(built.docIds);
  latestPositions = std::move(built.latestPositions);
  // termMap: a term stored twice maps to its last position.
  growTextArrays();
  for (size_t p = 0; p < termIndex.size(); ++p) {
    termPositions[termIndex[p].Term] = static_cast<int32_t>(p);
  }

  // Taken without any test; while the flag stays true they are used as stored.
  restoreStatistics(tables.totalDocuments(), tables.avgDocLength(), tables.statsComputed());

  if (!loadCorpus) return true;
  if (tokenListCount > 0) {
    tokenizedDocs = std::move(built.tokenLists);
  } else if (documentTextCount > 0) {
    // Only the texts' number is used: one absent list per saved text.
    tokenizedDocs.makePresent();
    for (size_t i = 0; i < documentTextCount; ++i) tokenizedDocs.appendAbsent();
  }
  return true;
}

}  // namespace quillrank
