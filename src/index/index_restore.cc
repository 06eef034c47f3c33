// Taking a loaded index into an index: its tables, parameters and statistics
// as the saved form stores them. The term positions, the postings, the
// document table and the token lists are built here from what the load
// hands over, and nowhere else.
#include <string_view>
#include <vector>

#include "index/document_term_ids.h"
#include "index/index.h"
#include "index/loaded_tables.h"

namespace quillrank {

void Index::restoreFromData(LoadedTables& tables, bool loadCorpus) {
  Clear();
  params = tables.params();
  termIndexPresent = tables.termTablePresent();
  docIndexPresent = tables.documentTablePresent();

  termIndex.reserve(tables.termCount());
  postings.reserveTerms(tables.termCount());
  tables.forEachTerm([&](const LoadedTerm& loaded) {
    TermEntry& entry = termIndex.emplace_back();
    entry.Term = texts.intern(loaded.term);
    entry.DocCount = loaded.docCount;
    entry.IDF = loaded.idf;
    postings.addTerm(loaded.docIDs, loaded.termCounts, loaded.docIDsAbsent,
                     loaded.termCountsAbsent);
  });

  docIndex.reserve(tables.documentCount());
  std::vector<uint32_t> terms;
  tables.forEachDocument([&](const LoadedDocument& loaded) {
    terms.clear();
    for (std::string_view term : loaded.terms) terms.push_back(texts.intern(term));
    int32_t position = static_cast<int32_t>(docIndex.size());
    uint32_t docID = docIds.intern(loaded.docID);
    docIndex.append(docID, loaded.totalTerms, loaded.uniqueTerms, terms, loaded.termFreqs,
                    loaded.termsAbsent, loaded.termFreqsAbsent);
    mapDocument(docID, position);
  });
  // termMap: a term stored twice maps to its last position.
  growTextArrays();
  for (size_t p = 0; p < termIndex.size(); ++p) {
    termPositions[termIndex[p].Term] = static_cast<int32_t>(p);
  }

  // Taken without any test; while the flag stays true they are used as stored.
  restoreStatistics(tables.totalDocuments(), tables.avgDocLength(), tables.statsComputed());

  if (!loadCorpus) return;
  if (tables.tokenListCount() > 0) {
    tokenizedDocs.makePresent();
    std::vector<uint32_t> tokens;
    std::vector<uint32_t> documentTerms;
    DocumentTermIds termIds;
    size_t position = 0;
    tables.forEachTokenList([&](const LoadedTables::TokenList& list) {
      tokens.clear();
      if (list) {
        // The tokens of the document at the same position are nearly always
        // among its terms.
        docIndex.storedTerms(position, documentTerms);
        termIds.assign(documentTerms, texts);
        for (std::string_view token : *list) {
          uint32_t id = termIds.find(token);
          tokens.push_back(id != DocumentTermIds::kNone ? id : texts.intern(token));
        }
      }
      tokenizedDocs.append(tokens);  // a null list becomes an empty one
      ++position;
    });
    growTextArrays();
  } else if (tables.documentTextCount() > 0) {
    // Only the texts' number is used: one absent list per saved text.
    tokenizedDocs.makePresent();
    for (size_t i = 0; i < tables.documentTextCount(); ++i) tokenizedDocs.appendAbsent();
  }
}

}  // namespace quillrank
