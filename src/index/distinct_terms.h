// The distinct tokens of one document's token list in order of first
// occurrence, each with its number of occurrences: what the document table
// and the postings hold of a document.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <boost/unordered/unordered_flat_map.hpp>

namespace quillrank {

struct DistinctTerms {
  std::vector<uint32_t> terms;
  std::vector<int32_t> counts;  // parallel to terms

  // Replaces the lists with those of `tokens`. Kept between calls, the lists
  // and the lookup table keep their room.
  void count(std::span<const uint32_t> tokens) {
    terms.clear();
    counts.clear();
    slots_.clear();
    for (uint32_t token : tokens) {
      auto [slot, added] = slots_.try_emplace(token, static_cast<uint32_t>(terms.size()));
      if (added) {
        terms.push_back(token);
        counts.push_back(0);
      }
      ++counts[slot->second];
    }
  }

 private:
  boost::unordered_flat_map<uint32_t, uint32_t> slots_;  // token -> its place in terms
};

}  // namespace quillrank
