#include "tokenize/default_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "token_texts.h"

namespace quillrank {
namespace {

using Tokens = std::vector<std::string>;
using testing::tokenTexts;

TEST(DefaultTokenizer, TokenizesTheRulesExamples) {
  struct Case {
    std::string text;
    Tokens tokens;
  };
  const Case cases[] = {
      {"", {}},
      {" \t\n  \n", {}},
      {"Hello, World!", {"hello", "world"}},
      {"I am a cat", {"am", "cat"}},
      {"the the the", {"the", "the", "the"}},
      {"don't state-of-the-art", {"don't", "state-of-the-art"}},
      {"e.g.", {"e.g"}},
      {"--x--", {}},
      {"\xC3\xA9", {"\xC3\xA9"}},                                  // é: two bytes are enough
      {"\xC3\x89\x43OLE", {"\xC3\xA9\x63ole"}},                     // ÉCOLE
      {"\xC4\xB0stanbul", {"istanbul"}},
      {"x\xC2\xB2 (42)", {"x\xC2\xB2", "42"}},
      {"foo\xC2\xA0" "bar", {"foo", "bar"}},
      {"foo\xE2\x80\x8B" "bar", {"foo\xE2\x80\x8B" "bar"}},
      {"\xE2\x84\xAA", {}},                                        // lowers to the one byte "k"
      {"cafe\xCC\x81", {"cafe"}},
      {"caf\xCC\x81" "e", {"caf\xCC\x81" "e"}},
      {"ab\xFF", {"ab"}},
      {"a\xFF" "b", {"a\xEF\xBF\xBD" "b"}},
      {"\xE2\x82\x41\x42", {"ab"}},                                // U+FFFD, U+FFFD, "AB"
  };
  DefaultTokenizer tokenizer;
  for (const Case& c : cases) EXPECT_EQ(tokenTexts(tokenizer.Tokenize(c.text)), c.tokens) << c.text;
}

TEST(DefaultTokenizer, BorrowsTheTextWhenLowercasingChangesNothing) {
  DefaultTokenizer tokenizer;
  std::string text = "already lower case";
  TokenList tokens = tokenizer.Tokenize(text);
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[1].data(), text.data() + 8);
}

TEST(DefaultTokenizer, OwnsTheLoweredTextOtherwise) {
  DefaultTokenizer tokenizer;
  TokenList tokens;
  {
    std::string text = "Lowered Here";
    tokens = tokenizer.Tokenize(text);
    text.assign(text.size(), 'x');
  }
  EXPECT_EQ(tokenTexts(tokens), (Tokens{"lowered", "here"}));
}

}  // namespace
}  // namespace quillrank
