#include "tokenize/lowercase.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "random_text.h"
#include "tokenize/unicode_tables.h"
#include "tokenize/utf8.h"

namespace quillrank {
namespace {

// The text that a caller goes on with.
std::string lowered(std::string_view text) { return lowercase(text).value_or(std::string(text)); }

TEST(Lowercase, LowersAsTheRulesSay) {
  struct Case {
    std::string text;
    std::string lowered;
  };
  const Case cases[] = {
      {"Hello, World!", "hello, world!"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{", "abcdefghijklmnopqrstuvwxyz@[`{"},
      {"\xC3\x89\x43OLE", "\xC3\xA9\x63ole"},               // ÉCOLE
      {"\xC4\xB0stanbul", "istanbul"},                      // U+0130 loses a byte
      {"\xE2\x84\xAA", "k"},                                // KELVIN SIGN: three bytes to one
      {"\xCE\xA3\xCE\xA3", "\xCF\x83\xCF\x83"},             // final sigma is no rule
      {"\xC8\xBA", "\xE2\xB1\xA5"},                         // U+023A gains a byte
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},                   // each invalid byte becomes U+FFFD
      {"\xE2\x82\x41", "\xEF\xBF\xBD\xEF\xBF\xBD" "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(lowered(c.text), c.lowered) << c.text;
}

TEST(Lowercase, ReturnsNothingWhenNothingChanges) {
  for (std::string_view text : {"", "already lower, 42!", "\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD",
                                "\xEF\xBF\xBD"}) {
    EXPECT_FALSE(lowercase(text).has_value()) << text;
  }
  EXPECT_TRUE(lowercase("a\x80").has_value());
}

TEST(Lowercase, AsciiAndGeneralPathsAgreeOnAsciiText) {
  std::mt19937 random(101);
  for (int i = 0; i < 2000; ++i) {
    std::string text = testing::randomAsciiText(random);
    EXPECT_EQ(lowercaseAscii(text), lowercaseGeneral(text)) << text;
  }
}

TEST(Lowercase, GeneralPathMatchesCodePointByCodePointLowering) {
  std::mt19937 random(102);
  for (int i = 0; i < 2000; ++i) {
    std::string text = testing::randomUtf8Text(random);
    std::string expected;
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = at + text.size();
    while (at < end) {
      DecodedCodePoint decoded = decodeUtf8(at, end);
      appendUtf8(expected, unicode::simpleLowercase(decoded.codePoint));
      at += decoded.length;
    }
    std::optional<std::string> result = lowercase(text);
    EXPECT_EQ(result.has_value(), expected != text) << text;
    EXPECT_EQ(result.value_or(text), expected) << text;
  }
}

}  // namespace
}  // namespace quillrank
