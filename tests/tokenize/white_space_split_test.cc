#include "tokenize/white_space_split.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "random_text.h"
#include "tokenize/unicode_tables.h"
#include "tokenize/utf8.h"

namespace quillrank {
namespace {

using Fields = std::vector<std::string_view>;

TEST(WhiteSpaceSplit, CutsAtRunsOfWhiteSpaceOnly) {
  struct Case {
    std::string text;
    Fields fields;
  };
  const Case cases[] = {
      {"", {}},
      {" \t\n\v\f\r ", {}},
      {"  one  two\tthree\n", {"one", "two", "three"}},
      {"a\x1F" "b", {"a\x1F" "b"}},                                  // U+001F is no white space
      {"foo\xC2\xA0" "bar", {"foo", "bar"}},                         // U+00A0
      {"foo\xE2\x80\x8B" "bar", {"foo\xE2\x80\x8B" "bar"}},          // U+200B is not
      {"a\xC2\x85" "b\xE1\x9A\x80" "c\xE2\x80\x8A" "d", {"a", "b", "c", "d"}},
      {"a\xE2\x80\xA8" "b\xE2\x80\xA9" "c\xE2\x80\xAF" "d", {"a", "b", "c", "d"}},
      {"a\xE2\x81\x9F" "b\xE3\x80\x80" "c", {"a", "b", "c"}},
      {"a\xE1\xA0\x8E" "b\xEF\xBB\xBF" "c", {"a\xE1\xA0\x8E" "b\xEF\xBB\xBF" "c"}},  // U+180E, U+FEFF
      {"\xFF \xC2", {"\xFF", "\xC2"}},                               // invalid bytes stay in fields
  };
  for (const Case& c : cases) EXPECT_EQ(splitWhiteSpace(c.text), c.fields) << c.text;
}

TEST(WhiteSpaceSplit, FindsExactlyTheTwentyFiveWhiteSpaceCodePoints) {
  int count = 0;
  for (char32_t c = 0; c <= unicode::kMaxCodePoint; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string text = "a";
    appendUtf8(text, c);
    text += "b";
    bool split = splitWhiteSpace(text).size() == 2;
    EXPECT_EQ(split, unicode::isWhiteSpace(c)) << std::hex << static_cast<uint32_t>(c);
    count += split;
  }
  EXPECT_EQ(count, 25);
}

TEST(WhiteSpaceSplit, AsciiAndGeneralPathsAgreeOnAsciiText) {
  std::mt19937 random(103);
  for (int i = 0; i < 2000; ++i) {
    std::string text = testing::randomAsciiText(random);
    EXPECT_EQ(splitAsciiWhiteSpace(text), splitGeneralWhiteSpace(text)) << text;
  }
}

TEST(WhiteSpaceSplit, GeneralPathMatchesCodePointByCodePointSplit) {
  std::mt19937 random(104);
  for (int i = 0; i < 2000; ++i) {
    std::string text = testing::randomUtf8Text(random);
    Fields expected;
    std::string_view view = text;
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
    size_t fieldStart = 0;
    for (size_t at = 0; at < text.size();) {
      DecodedCodePoint decoded = decodeUtf8(begin + at, begin + text.size());
      if (unicode::isWhiteSpace(decoded.codePoint)) {
        if (at > fieldStart) expected.push_back(view.substr(fieldStart, at - fieldStart));
        fieldStart = at + decoded.length;
      }
      at += decoded.length;
    }
    if (text.size() > fieldStart) expected.push_back(view.substr(fieldStart));
    EXPECT_EQ(splitWhiteSpace(text), expected) << text;
  }
}

}  // namespace
}  // namespace quillrank
