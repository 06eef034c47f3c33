// A token list as plain texts, for comparing in tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tokenize/tokenizer.h"

namespace quillrank::tests {

inline std::vector<std::string> tokenTexts(const TokenList& tokens) {
  std::vector<std::string> texts;
  for (std::string_view token : tokens) texts.emplace_back(token);
  return texts;
}

}  // namespace quillrank::tests
