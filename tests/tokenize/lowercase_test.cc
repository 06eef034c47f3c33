/*
 * Tests lowercase, which returns no value when lowering would change nothing and the lowered text
 * otherwise; the helper lowered merges both into the text a caller goes on with. Random texts
 * check that the ASCII and general paths agree on ASCII text. They also check that the general
 * path equals decoding each code point, lowering it with simpleLowercase and encoding it again.
 */
#include "tokenize/lowercase.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "random_text.h"
#include "text/unicode_tables.h"
#include "text/utf8.h"

namespace quillrank {
namespace {

// The text that a caller goes on with.
std::string lowered(std::string_view text) { return lowercase(text).value_or(std::string(text)); }

TEST(Lowercase, MapsEachCodePointSimplyAndEachInvalidByteToTheReplacement) {
  struct Case {
    std::string text;
    std::string lowered;
  };
  const Case cases[] = {
      {"Hello, World!", "hello, world!"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{", "abcdefghijklmnopqrstuvwxyz@[`{"},
      {"\u00C9COLE", "\u00E9cole"},      // ÉCOLE
      {"\u0130stanbul", "istanbul"},     // U+0130 loses a byte
      {"\u212A", "k"},                   // KELVIN SIGN: three bytes to one
      {"\u03A3\u03A3", "\u03C3\u03C3"},  // final sigma is no rule
      {"\u023A", "\u2C65"},              // U+023A gains a byte
      {"a\xFF\x62", "a\uFFFDb"},         // each invalid byte becomes U+FFFD
      {"\xE2\x82\x41", "\uFFFD\uFFFDa"},
  };
  for (const Case& c : cases) EXPECT_EQ(lowered(c.text), c.lowered) << c.text;
}

// Texts that are already lower case, including non-ASCII and an existing U+FFFD, must give no
// value.
TEST(Lowercase, ReturnsNothingWhenNothingChanges) {
  for (std::string_view text : {"", "already lower, 42!", "\u00E9t\u00E9 \u4E2D", "\uFFFD"}) {
    EXPECT_FALSE(lowercase(text).has_value()) << text;
  }
  // An invalid byte alone counts as a change, since it is rewritten as U+FFFD.
  EXPECT_TRUE(lowercase("a\x80").has_value());
}

TEST(Lowercase, AsciiAndGeneralPathsAgreeOnAsciiText) {
  // Fixed seeds make every random text, and so every failure, reproducible.
  std::mt19937 random(101);
  for (int i = 0; i < 2000; ++i) {
    std::string text = tests::randomAsciiText(random);
    EXPECT_EQ(lowercaseAscii(text), lowercaseGeneral(text)) << text;
  }
}

TEST(Lowercase, GeneralPathMatchesCodePointByCodePointLowering) {
  std::mt19937 random(102);
  for (int i = 0; i < 2000; ++i) {
    std::string text = tests::randomUtf8Text(random);
    std::string expected;
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = at + text.size();
    // Builds the expected text by hand: invalid bytes decode to the replacement, which lowers to
    // itself.
    while (at < end) {
      DecodedCodePoint decoded = decodeUtf8(at, end);
      appendUtf8(expected, unicode::simpleLowercase(decoded.codePoint));
      at += decoded.length;
    }
    std::optional<std::string> result = lowercase(text);
    // A value must come back exactly when the text changes, so an unneeded copy fails as well as a
    // wrong text.
    EXPECT_EQ(result.has_value(), expected != text) << text;
    EXPECT_EQ(result.value_or(text), expected) << text;
  }
}

}  // namespace
}  // namespace quillrank
