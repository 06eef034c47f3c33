/*
 * Tests DefaultTokenizer through what Tokenize returns. A table of texts is checked against their
 * expected token strings. Two more tests check where the token bytes live: inside the caller's
 * text when lowering changes nothing, and in storage the tokens own otherwise.
 */
#include "tokenize/default_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "token_texts.h"

namespace quillrank {
namespace {

using Tokens = std::vector<std::string>;
using tests::tokenTexts;

TEST(DefaultTokenizer, LowersSplitsAtWhiteSpaceTrimsEndsAndDropsOneByteTokens) {
  struct Case {
    std::string text;
    Tokens tokens;
  };
  // The cases show lowering before the one-byte drop (U+212A lowers to "k" and vanishes) and
  // trimming before it ("--x--" leaves nothing). They also show that invalid bytes become U+FFFD,
  // which counts as a longer piece.
  const Case cases[] = {
      {"", {}},
      {" \t\n  \n", {}},
      {"Hello, World!", {"hello", "world"}},
      {"I am a cat", {"am", "cat"}},
      {"the the the", {"the", "the", "the"}},
      {"don't state-of-the-art", {"don't", "state-of-the-art"}},
      {"e.g.", {"e.g"}},
      {"--x--", {}},
      {"\u00E9", {"\u00E9"}},          // é: two bytes are enough
      {"\u00C9COLE", {"\u00E9cole"}},  // ÉCOLE
      {"\u0130stanbul", {"istanbul"}},
      {"x\u00B2 (42)", {"x\u00B2", "42"}},
      {"foo\u00A0bar", {"foo", "bar"}},
      {"foo\u200Bbar", {"foo\u200Bbar"}},
      {"\u212A", {}},  // lowers to the one byte "k"
      {"cafe\u0301", {"cafe"}},
      {"caf\u0301e", {"caf\u0301e"}},
      {"ab\xFF", {"ab"}},
      {"a\xFF\x62", {"a\uFFFDb"}},   // the bytes 61 FF 62
      {"\xE2\x82\x41\x42", {"ab"}},  // U+FFFD, U+FFFD, "AB"
  };
  DefaultTokenizer tokenizer;
  for (const Case& c : cases) EXPECT_EQ(tokenTexts(tokenizer.Tokenize(c.text)), c.tokens) << c.text;
}

TEST(DefaultTokenizer, BorrowsTheTextWhenLowercasingChangesNothing) {
  DefaultTokenizer tokenizer;
  std::string text = "already lower case";
  TokenList tokens = tokenizer.Tokenize(text);
  ASSERT_EQ(tokens.size(), 3u);
  // "lower" starts 8 bytes into "already lower case", so equal pointers prove that the token was
  // not copied.
  EXPECT_EQ(tokens[1].data(), text.data() + 8);
}

TEST(DefaultTokenizer, OwnsTheLoweredTextOtherwise) {
  DefaultTokenizer tokenizer;
  TokenList tokens;
  {
    std::string text = "Lowered Here";
    tokens = tokenizer.Tokenize(text);
    // The text is overwritten and destroyed before the tokens are read, so passing shows that they
    // hold their own lowered bytes.
    text.assign(text.size(), 'x');
  }
  EXPECT_EQ(tokenTexts(tokens), (Tokens{"lowered", "here"}));
}

}  // namespace
}  // namespace quillrank
