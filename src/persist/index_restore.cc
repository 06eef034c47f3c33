// Taking a decoded, checked saved index into an index: its tables,
// parameters and statistics as the file stores them.
#include "index/index.h"
#include "persist/index_data.h"

namespace quillrank {
namespace {

std::span<const int32_t> listOrEmpty(const std::optional<std::vector<int32_t>>& list) {
  return list ? std::span<const int32_t>(*list) : std::span<const int32_t>();
}

}  // namespace

void Index::restoreFromData(IndexData&& data, bool loadCorpus) {
  Clear();
  params = data.Params;

  if (data.TermIndex) {
    termIndex.reserve(data.TermIndex->size());
    postings.reserveTerms(data.TermIndex->size());
    for (std::optional<TermEntryRecord>& record : *data.TermIndex) {
      TermEntry& entry = termIndex.emplace_back();
      entry.Term = texts.intern(record->Term);
      entry.DocCount = record->DocCount;
      entry.IDF = record->IDF;
      postings.addTerm(listOrEmpty(record->DocIDs), listOrEmpty(record->TermCounts),
                       !record->DocIDs, !record->TermCounts);
    }
  }
  if (data.DocIndex) {
    docIndex.reserve(data.DocIndex->size());
    std::vector<uint32_t> terms;
    for (std::optional<DocumentEntryRecord>& record : *data.DocIndex) {
      terms.clear();
      if (record->Terms) {
        for (const std::string& term : *record->Terms) terms.push_back(texts.intern(term));
      }
      std::span<const int32_t> freqs;
      if (record->TermFreqs) freqs = *record->TermFreqs;
      int32_t position = static_cast<int32_t>(docIndex.size());
      uint32_t docID = docIds.intern(record->DocID);
      docIndex.append(docID, record->TotalTerms, record->UniqueTerms, terms, freqs, !record->Terms,
                      !record->TermFreqs);
      mapDocument(docID, position);
    }
  }
  // termMap: a term stored twice maps to its last position.
  growTextArrays();
  for (size_t p = 0; p < termIndex.size(); ++p) {
    termPositions[termIndex[p].Term] = static_cast<int32_t>(p);
  }

  // Taken without any test; while the flag stays true they are used as stored.
  totalDocuments = data.TotalDocuments;
  avgDocLength = data.AvgDocLength;
  statsComputed = data.StatsComputed;

  if (!loadCorpus) return;
  if (data.TokenizedDocs && !data.TokenizedDocs->empty()) {
    tokenizedDocs.makePresent();
    std::vector<uint32_t> tokens;
    for (const std::optional<std::vector<std::string>>& list : *data.TokenizedDocs) {
      tokens.clear();
      if (list) {
        for (const std::string& token : *list) tokens.push_back(texts.intern(token));
      }
      tokenizedDocs.append(tokens);  // a null list becomes an empty one
    }
    growTextArrays();
  } else if (data.Documents && !data.Documents->empty()) {
    // Only the texts' number is used: one absent list per saved text.
    tokenizedDocs.makePresent();
    for (size_t i = 0; i < data.Documents->size(); ++i) tokenizedDocs.appendAbsent();
  }
}

}  // namespace quillrank
