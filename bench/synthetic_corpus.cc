/*
 * Generates seeded benchmark text: the constructor names each frequency rank and stores running
 * Zipf weights, drawRank inverts those sums, and nextDocument and query join words by rank. All
 * draws share random_, so the output depends on the seed and on the order of calls.
 */
#include "synthetic_corpus.h"

#include <algorithm>
#include <cmath>

namespace quillrank::bench {
namespace {

// 90 syllables; a word is the base-90 digits of its rank.
std::string wordOfRank(uint32_t rank) {
  // Digits are taken lowest first and 1 is subtracted after each, so every rank gets its own word:
  // 89 is zu, 90 is baba, 91 is beba.
  static const char kConsonants[] = "bcdfghjklmnprstvwz";
  static const char kVowels[] = "aeiou";
  std::string word;
  uint32_t rest = rank;
  while (true) {
    uint32_t syllable = rest % 90;
    word.push_back(kConsonants[syllable / 5]);
    word.push_back(kVowels[syllable % 5]);
    rest /= 90;
    if (rest == 0) break;
    rest -= 1;
  }
  return word;
}

}  // namespace

SyntheticCorpus::SyntheticCorpus(const SyntheticCorpusShape& shape)
    : shape_(shape), random_(shape.seed) {
  words_.reserve(shape.vocabulary);
  cumulative_.reserve(shape.vocabulary);
  double total = 0;
  for (uint32_t rank = 0; rank < shape.vocabulary; ++rank) {
    words_.push_back(wordOfRank(rank));
    total += 1.0 / std::pow(rank + 1.0, shape.exponent);
    cumulative_.push_back(total);
  }
}

// upper_bound finds the first running sum above a uniform target: with exponent 1 the sums start
// 1, 1.5, so a target of 1.2 picks rank 1. The min keeps a target on the last sum in range.
uint32_t SyntheticCorpus::drawRank() {
  double target = std::uniform_real_distribution<double>(0, cumulative_.back())(random_);
  auto found = std::upper_bound(cumulative_.begin(), cumulative_.end(), target);
  return static_cast<uint32_t>(std::min<size_t>(found - cumulative_.begin(), words_.size() - 1));
}

std::string SyntheticCorpus::nextDocument() {
  // With integer halving, mean 100 gives lengths 50 to 150, and mean 1 gives 0 or 1.
  uint32_t low = shape_.meanLength / 2;
  uint32_t length = std::uniform_int_distribution<uint32_t>(low, shape_.meanLength + low)(random_);
  std::string text;
  for (uint32_t i = 0; i < length; ++i) {
    if (i > 0) text.push_back(' ');
    text += words_[drawRank()];
  }
  return text;
}

std::string SyntheticCorpus::query(int terms, uint32_t lowestRank, uint32_t highestRank) {
  std::uniform_int_distribution<uint32_t> rank(lowestRank, highestRank);
  std::string text;
  for (int i = 0; i < terms; ++i) {
    if (i > 0) text.push_back(' ');
    text += words_[rank(random_)];
  }
  return text;
}

}  // namespace quillrank::bench
