#include "index/index.h"

#include <algorithm>

namespace quillrank {
namespace {

// Capacities are hints for reserving room; a huge one must not reserve
// gigabytes before a single document exists.
constexpr int32_t kMaxReservation = 1 << 16;

size_t reservationFor(int32_t capacity) {
  return static_cast<size_t>(std::clamp(capacity, 0, kMaxReservation));
}

}  // namespace

Status ErrCapacityExceeded() { return Status::failure("index capacity exceeded"); }

Index::Index(int32_t docCapacity, int32_t termCapacity, const BM25Params& params)
    : termCapacity(termCapacity), docCapacity(docCapacity), params(params) {
  termIndex.reserve(reservationFor(termCapacity));
  postings.reserveTerms(reservationFor(termCapacity));
  docIndex.reserve(reservationFor(docCapacity));
}

std::unique_ptr<Index> NewIndexWithParams(int32_t docCapacity, int32_t termCapacity,
                                          const BM25Params& params) {
  return std::make_unique<Index>(docCapacity, termCapacity, params);
}

std::unique_ptr<Index> NewIndex(int32_t docCapacity, int32_t termCapacity) {
  return NewIndexWithParams(docCapacity, termCapacity, DefaultBM25Params);
}

Status Index::AddDocument(std::string_view docID, std::string_view content,
                          const Tokenizer& tokenizer) {
  // Refused before anything happens: the content is not even tokenized.
  if (static_cast<int64_t>(docIndex.size()) >= docCapacity) return ErrCapacityExceeded();

  TokenList tokens = tokenizer.Tokenize(content);
  tokenScratch.clear();
  tokenScratch.reserve(tokens.size());
  for (std::string_view token : tokens) tokenScratch.push_back(texts.intern(token));
  growTextArrays();

  // The document lists its distinct tokens in order of first occurrence
  // (the order of a document's terms is not otherwise defined).
  distinctScratch.count(tokenScratch);

  int32_t position = static_cast<int32_t>(docIndex.size());
  uint32_t docIdText = docIds.intern(docID);
  int32_t totalTerms = static_cast<int32_t>(tokens.size());
  int32_t uniqueTerms = static_cast<int32_t>(distinctScratch.terms.size());
  // The document's lists are those of its token list when that lands at the
  // document's own position; only a load can have left the token list table
  // longer than the document table.
  if (tokenizedDocs.size() <= static_cast<size_t>(position)) {
    docIndex.appendFromTokens(docIdText, totalTerms, uniqueTerms);
  } else {
    docIndex.append(docIdText, totalTerms, uniqueTerms, distinctScratch.terms,
                    distinctScratch.counts, false, false);
  }
  docIndexPresent = true;
  mapDocument(docIdText, position);
  noteLength(totalTerms);
  recordTokens(position, tokenScratch);
  post(position, distinctScratch.terms, distinctScratch.counts);
  // Stale until the next read: adding 10,000 documents then searching once
  // costs one refresh, not 10,000.
  statsComputed = false;
  return Status::success();
}

DocumentRow Index::document(size_t position) const {
  DistinctTerms scratch;
  return document(position, scratch);
}

DocumentRow Index::document(size_t position, DistinctTerms& scratch) const {
  DocumentRow document = docIndex[position];
  if (!docIndex.termsFromTokens(position)) return document;
  scratch.count(tokenizedDocs.entry(position));
  document.terms = scratch.terms;
  document.termFreqs = scratch.counts;
  return document;
}

std::optional<std::vector<std::string_view>> Index::tokenTexts(size_t position) const {
  if (!tokenizedDocs.entryPresent(position)) return std::nullopt;
  std::vector<uint32_t> ids = tokenizedDocs.entry(position);
  std::vector<std::string_view> tokens;
  tokens.reserve(ids.size());
  for (uint32_t id : ids) tokens.push_back(texts.text(id));
  return tokens;
}

void Index::growTextArrays() {
  termPositions.resize(texts.size(), -1);
}

void Index::mapDocument(uint32_t docID, int32_t position) {
  if (latestPositions.size() < docIds.size()) latestPositions.resize(docIds.size(), -1);
  latestPositions[docID] = position;
}

void Index::recordTokens(size_t position, std::span<const uint32_t> tokens) {
  // Where a load left the table shorter than the document table, the loaded
  // documents get absent entries first, so that this list lands at its own
  // document's position rather than at the table's first free one.
  while (tokenizedDocs.size() < position) tokenizedDocs.appendAbsent();
  tokenizedDocs.append(tokens);
}

void Index::post(int32_t position, std::span<const uint32_t> terms,
                 std::span<const int32_t> counts) {
  for (size_t i = 0; i < terms.size(); ++i) {
    int32_t& termPosition = termPositions[terms[i]];
    if (termPosition < 0) {
      termPosition = static_cast<int32_t>(termIndex.size());
      termIndex.emplace_back().Term = terms[i];
      termIndexPresent = true;
      idfGenerations.push_back(0);
      postings.addTerm();
    }
    TermEntry& entry = termIndex[termPosition];
    // A loaded count may be anything; wrap rather than overflow.
    entry.DocCount = static_cast<int32_t>(static_cast<uint32_t>(entry.DocCount) + 1u);
    postings.add(static_cast<uint32_t>(termPosition), position, counts[i]);
  }
}

void Index::SetParameters(const BM25Params& newParams) {
  params = newParams;
  statsComputed = false;
}

void Index::Clear() {
  termIndex.clear();
  idfGenerations.clear();
  postings.clear();
  docIndex.clear();
  texts.clear();
  termPositions.clear();
  docIds.clear();
  latestPositions.clear();
  tableLengths.clear();
  lengthNoted.clear();
  totalDocuments = 0;
  avgDocLength = 0;
  statsComputed = false;
  tokenizedDocs.clear();
}

int32_t Index::termPosition(std::string_view term) const {
  uint32_t id = texts.find(term);
  return id == StringPool::kNone || id >= termPositions.size() ? -1 : termPositions[id];
}

int32_t Index::documentPosition(std::string_view docID) const {
  uint32_t id = docIds.find(docID);
  return id == StringPool::kNone ? -1 : latestPositions[id];
}

}  // namespace quillrank
