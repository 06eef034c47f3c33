// The exports that report on one index's terms and documents: one term's IDF
// and counts, the IDF listings, and the matches of given tokens. Terms and
// tokens are looked up exactly as passed.
#include "capi/boundary.h"
#include "capi/result_texts.h"
#include "index/index.h"

using namespace quillrank;

QR_EXPORT double GetTermIDF(long long handle, char* term) {
  return withIndex(handle, 0.0, [&](Index& index) { return index.GetTermIDF(copyText(term)); });
}

QR_EXPORT char* GetAllTermIDFs(long long handle) {
  return withIndex(handle, kEmptyList,
                   [&](Index& index) { return termIDFsText(index.GetAllTermIDFs()); });
}

QR_EXPORT char* GetTermIDFsSorted(long long handle, char* sortBy) {
  return withIndex(handle, kEmptyList, [&](Index& index) {
    return termIDFsText(index.GetTermIDFsSorted(copyText(sortBy)));
  });
}

QR_EXPORT char* GetTermStats(long long handle, char* term) {
  // An unknown handle gives the statistics of an unknown term.
  return withIndex(
      handle, [] { return termStatsText(TermStats()); },
      [&](Index& index) { return termStatsText(index.GetTermStats(copyText(term))); });
}

QR_EXPORT char* GetMatches(long long handle, char* tokens, char* docID) {
  return withIndex(handle, kEmptyList, [&](Index& index) {
    std::optional<std::vector<std::string>> given = readTextList(tokens);
    if (!given) return failureValue(kEmptyList);
    // "[]" for an unknown document, "null" when none of the tokens occurs.
    return matchesText(index.GetMatches(*given, copyText(docID)));
  });
}
