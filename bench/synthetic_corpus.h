// A seeded synthetic corpus for benchmarks: documents of lower-case
// pseudo-words whose frequencies follow a Zipf law (frequent words are short),
// like natural text at scale. The same seed always gives the same corpus.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace quillrank::bench {

struct SyntheticCorpusShape {
  uint32_t vocabulary = 500000;
  double exponent = 1.0;
  uint32_t meanLength = 100;  // tokens; lengths are uniform in [mean/2, 3*mean/2]
  uint64_t seed = 7;
};

class SyntheticCorpus {
 public:
  explicit SyntheticCorpus(const SyntheticCorpusShape& shape = {});

  // The text of the next document.
  std::string nextDocument();
  // A query of `terms` distinct words drawn from the given frequency ranks.
  std::string query(int terms, uint32_t lowestRank, uint32_t highestRank);
  // The word of a 0-based frequency rank.
  const std::string& word(uint32_t rank) const { return words_[rank]; }

 private:
  uint32_t drawRank();

  SyntheticCorpusShape shape_;
  std::vector<std::string> words_;
  std::vector<double> cumulative_;
  std::mt19937_64 random_;
};

}  // namespace quillrank::bench
