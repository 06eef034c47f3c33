// Reports on the term table (the IDF listings) and on single documents (the
// matches of given tokens). The texts given are used exactly as passed:
// neither tokenized, lower-cased nor trimmed.
#include <algorithm>
#include <boost/unordered/unordered_flat_map.hpp>

#include "index/index.h"
#include "index/score_order.h"

namespace quillrank {
namespace {

// Unstable sorts on one field, no secondary key: ties come in any order.
void sortListing(std::vector<TermIDFPair>& listing, std::string_view sortBy) {
  if (sortBy == "term") {
    // std::string compares bytes as unsigned, a proper prefix first.
    std::sort(listing.begin(), listing.end(),
              [](const TermIDFPair& a, const TermIDFPair& b) { return a.Term < b.Term; });
  } else if (sortBy == "idf") {
    sortDescending(std::span(listing), [](const TermIDFPair& row) { return row.IDF; });
  } else if (sortBy == "doccount") {
    std::sort(listing.begin(), listing.end(),
              [](const TermIDFPair& a, const TermIDFPair& b) { return a.DocCount > b.DocCount; });
  } else if (sortBy == "rarity") {
    std::sort(listing.begin(), listing.end(),
              [](const TermIDFPair& a, const TermIDFPair& b) { return a.DocCount < b.DocCount; });
  }
}

}  // namespace

std::vector<TermIDFPair> Index::GetAllTermIDFs() {
  computeStatistics();
  std::vector<TermIDFPair> listing;
  listing.reserve(termIndex.size());
  for (const TermEntry& entry : termIndex) {
    listing.push_back({std::string(texts.text(entry.Term)), entry.IDF, entry.DocCount});
  }
  return listing;
}

std::vector<TermIDFPair> Index::GetTermIDFsSorted(std::string_view sortBy) {
  std::vector<TermIDFPair> listing = GetAllTermIDFs();
  sortListing(listing, sortBy);
  return listing;
}

std::optional<std::vector<TermMatch>> Index::GetMatches(std::span<const std::string> tokens,
                                                        std::string_view docID) const {
  int32_t position = documentPosition(docID);
  if (position < 0) return std::vector<TermMatch>();
  DocumentRow document = this->document(position);
  // Text id -> count; a later entry for the same text replaces an earlier one.
  boost::unordered_flat_map<uint32_t, int32_t> counts;
  counts.reserve(document.terms.size());
  size_t paired = std::min(document.terms.size(), document.termFreqs.size());
  for (size_t i = 0; i < paired; ++i) counts[document.terms[i]] = document.termFreqs[i];

  std::optional<std::vector<TermMatch>> matches;
  for (const std::string& token : tokens) {
    uint32_t id = texts.find(token);
    auto found = id == StringPool::kNone ? counts.end() : counts.find(id);
    if (found == counts.end()) continue;
    auto first = std::find(document.terms.begin(), document.terms.end(), id);
    if (!matches) matches.emplace();
    matches->push_back(
        {token, found->second, static_cast<int32_t>(first - document.terms.begin())});
  }
  return matches;
}

}  // namespace quillrank
