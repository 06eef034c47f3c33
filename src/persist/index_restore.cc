// Taking a decoded, checked saved index into an index: its tables,
// parameters and statistics as the file stores them.
#include "index/index.h"
#include "persist/document_term_ids.h"
#include "persist/index_data.h"

namespace quillrank {
namespace {

std::span<const int32_t> listOrEmpty(const std::optional<std::vector<int32_t>>& list) {
  return list ? std::span<const int32_t>(*list) : std::span<const int32_t>();
}

// The texts of the terms of the document at `position`; none where there is
// no such document or it has no terms.
std::span<const std::string> termsOf(const IndexData& data, size_t position) {
  if (!data.DocIndex || position >= data.DocIndex->size()) return {};
  const std::optional<std::vector<std::string>>& terms = (*data.DocIndex)[position]->Terms;
  return terms ? std::span<const std::string>(*terms) : std::span<const std::string>();
}

// The ids of the same terms, from the ids of all documents' terms in a row.
std::span<const uint32_t> idsOf(const std::vector<uint32_t>& ids, const std::vector<size_t>& ends,
                                size_t position) {
  if (position >= ends.size()) return {};
  size_t begin = position == 0 ? 0 : ends[position - 1];
  return std::span<const uint32_t>(ids.data() + begin, ends[position] - begin);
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
  // The term ids of every document, one after the other, for the token lists
  // read below.
  std::vector<uint32_t> documentTerms;
  std::vector<size_t> documentTermsEnds;
  if (data.DocIndex) {
    docIndex.reserve(data.DocIndex->size());
    documentTermsEnds.reserve(data.DocIndex->size());
    for (std::optional<DocumentEntryRecord>& record : *data.DocIndex) {
      size_t termsBegin = documentTerms.size();
      if (record->Terms) {
        for (const std::string& term : *record->Terms) documentTerms.push_back(texts.intern(term));
      }
      documentTermsEnds.push_back(documentTerms.size());
      std::span<const uint32_t> terms(documentTerms.data() + termsBegin,
                                      documentTerms.size() - termsBegin);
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
  restoreStatistics(data.TotalDocuments, data.AvgDocLength, data.StatsComputed);

  if (!loadCorpus) return;
  if (data.TokenizedDocs && !data.TokenizedDocs->empty()) {
    tokenizedDocs.makePresent();
    std::vector<uint32_t> tokens;
    DocumentTermIds termIds;
    for (size_t position = 0; position < data.TokenizedDocs->size(); ++position) {
      const std::optional<std::vector<std::string>>& list = (*data.TokenizedDocs)[position];
      tokens.clear();
      if (list) {
        termIds.assign(termsOf(data, position), idsOf(documentTerms, documentTermsEnds, position));
        for (const std::string& token : *list) {
          uint32_t id = termIds.find(token);
          tokens.push_back(id != DocumentTermIds::kNone ? id : texts.intern(token));
        }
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
