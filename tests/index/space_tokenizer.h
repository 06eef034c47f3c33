// A tokenizer for tests: splits at single spaces and keeps every piece, so a
// test states a document or query by its token list ("alpha beta alpha").
#pragma once

#include <string_view>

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

}  // namespace quillrank
