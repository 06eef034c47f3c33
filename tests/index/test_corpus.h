// A tokenizer for tests: splits at single spaces and keeps every piece, so a
// test states a document or query by its token list ("alpha beta alpha");
// the example corpus of the index tests; and the comparison of two result
// lists, hit for hit, scores bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include "bits.h"
#include "index/index.h"
#include "tokenize/tokenizer.h"

namespace quillrank {

class SpaceTokenizer : public Tokenizer {
 public:
  TokenList Tokenize(std::string_view text) const override {
    TokenList tokens;
    tokens.borrow(text);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find(' ', start);
      if (end == std::string_view::npos) end = text.size();
      if (end > start) tokens.add(start, end - start);
      start = end + 1;
    }
    return tokens;
  }
};

inline const SpaceTokenizer kTokens;

// The example corpus: d1 = (alpha, beta, alpha), then d2 = (beta, gamma).
inline std::unique_ptr<Index> exampleIndex() {
  auto index = NewIndex(10, 10);
  EXPECT_TRUE(index->AddDocument("d1", "alpha beta alpha", kTokens).ok());
  EXPECT_TRUE(index->AddDocument("d2", "beta gamma", kTokens).ok());
  return index;
}

inline void expectSameResults(const std::vector<SearchResult>& actual,
                              const std::vector<SearchResult>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].DocID, expected[i].DocID) << i;
    EXPECT_SAME_DOUBLE(actual[i].Score, expected[i].Score);
  }
}

}  // namespace quillrank
