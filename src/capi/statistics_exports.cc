// The exports that report on one index's terms and documents: one term's IDF
// and counts, the IDF listings, and the matches of given tokens. Terms and
// tokens are looked up exactly as passed.
#include <map>
#include <optional>
#include <span>
#include <string>

#include "capi/boundary.h"
#include "capi/registry.h"
#include "capi/startup.h"
#include "index/index.h"
#include "persist/json_reader.h"
#include "persist/json_records.h"
#include "persist/json_write.h"

using namespace quillrank;

QR_EXPORT double GetTermIDF(long long handle, char* term) {
  return stopOnException([&] {
    waitForInit();
    Index* index = lookupIndex(handle);
    if (index == nullptr) return 0.0;
    return index->GetTermIDF(copyText(term));
  });
}

QR_EXPORT char* GetAllTermIDFs(long long handle) {
  return stopOnException([&] {
    waitForInit();
    Index* index = lookupIndex(handle);
    if (index == nullptr) return resultText("[]");
    return compactJsonResult(index->GetAllTermIDFs());
  });
}

QR_EXPORT char* GetTermIDFsSorted(long long handle, char* sortBy) {
  return stopOnException([&] {
    waitForInit();
    Index* index = lookupIndex(handle);
    if (index == nullptr) return resultText("[]");
    return compactJsonResult(index->GetTermIDFsSorted(copyText(sortBy)));
  });
}

QR_EXPORT char* GetTermStats(long long handle, char* term) {
  return stopOnException([&] {
    waitForInit();
    Index* index = lookupIndex(handle);
    if (index == nullptr) return resultText("{\"docCount\":0,\"totalFreq\":0}");
    TermStats stats = index->GetTermStats(copyText(term));
    // Written from a map, so the keys come sorted.
    std::map<std::string, int64_t> statistics = {{"docCount", stats.docCount},
                                                 {"totalFreq", stats.totalFreq}};
    return compactJsonResult(statistics);
  });
}

QR_EXPORT char* GetMatches(long long handle, char* tokens, char* docID) {
  return stopOnException([&] {
    waitForInit();
    Index* index = lookupIndex(handle);
    if (index == nullptr) return resultText("[]");
    std::optional<std::vector<std::string>> tokenList;
    if (!readJson(copyText(tokens), tokenList).ok()) return resultText("[]");
    // null reads as no tokens.
    std::span<const std::string> given;
    if (tokenList) given = *tokenList;
    // "[]" for an unknown document, "null" when none of the tokens occurs.
    return compactJsonResult(index->GetMatches(given, copyText(docID)));
  });
}
