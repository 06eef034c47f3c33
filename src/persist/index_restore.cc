// Taking a decoded, checked saved index into an index: its tables,
// parameters and statistics as the file stores them.
#include "index/index.h"
#include "persist/document_term_ids.h"
#include "persist/index_data.h"

namespace quillrank {
namespace {

// The ints of a list, absent or present, in `ints`.
std::span<const int32_t> intsOf(const PackedList<int32_t>& list, std::vector<int32_t>& ints) {
  ints.clear();
  ints.reserve(list.size());
  for (int32_t value : list) ints.push_back(value);
  return ints;
}

}  // namespace

void Index::restoreFromData(IndexData&& data, bool loadCorpus) {
  Clear();
  params = data.Params;
  // The record's lists are the tables themselves: a null one is absent.
  termIndexPresent = data.TermIndex.has_value();
  docIndexPresent = data.DocIndex.has_value();

  if (termIndexPresent) {
    termIndex.reserve(data.TermIndex.size());
    postings.reserveTerms(data.TermIndex.size());
    for (const std::optional<TermEntryRecord>& record : data.TermIndex) {
      TermEntry& entry = termIndex.emplace_back();
      entry.Term = texts.intern(record->Term);
      entry.DocCount = record->DocCount;
      entry.IDF = record->IDF;
      postings.addTerm(record->DocIDs, record->TermCounts, !record->DocIDs.has_value(),
                       !record->TermCounts.has_value());
    }
    // Let go before the documents are restored: the peak of a load is the
    // packed lists and the index's tables together.
    PackedList<std::optional<TermEntryRecord>>().swap(data.TermIndex);
  }
  if (docIndexPresent) {
    docIndex.reserve(data.DocIndex.size());
    std::vector<uint32_t> terms;
    std::vector<int32_t> freqs;
    for (const std::optional<DocumentEntryRecord>& record : data.DocIndex) {
      terms.clear();
      for (std::string_view term : record->Terms) terms.push_back(texts.intern(term));
      int32_t position = static_cast<int32_t>(docIndex.size());
      uint32_t docID = docIds.intern(record->DocID);
      docIndex.append(docID, record->TotalTerms, record->UniqueTerms, terms,
                      intsOf(record->TermFreqs, freqs), !record->Terms.has_value(),
                      !record->TermFreqs.has_value());
      mapDocument(docID, position);
    }
    PackedList<std::optional<DocumentEntryRecord>>().swap(data.DocIndex);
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
  if (!data.TokenizedDocs.empty()) {
    tokenizedDocs.makePresent();
    std::vector<uint32_t> tokens;
    std::vector<uint32_t> documentTerms;
    DocumentTermIds termIds;
    size_t position = 0;
    for (const PackedList<std::string>& list : data.TokenizedDocs) {
      tokens.clear();
      if (list.has_value()) {
        // The tokens of the document at the same position are nearly always
        // among its terms.
        docIndex.storedTerms(position, documentTerms);
        termIds.assign(documentTerms, texts);
        for (std::string_view token : list) {
          uint32_t id = termIds.find(token);
          tokens.push_back(id != DocumentTermIds::kNone ? id : texts.intern(token));
        }
      }
      tokenizedDocs.append(tokens);  // a null list becomes an empty one
      ++position;
    }
    growTextArrays();
  } else if (!data.Documents.empty()) {
    // Only the texts' number is used: one absent list per saved text.
    tokenizedDocs.makePresent();
    for (size_t i = 0; i < data.Documents.size(); ++i) tokenizedDocs.appendAbsent();
  }
}

}  // namespace quillrank
