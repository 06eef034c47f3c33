/*
 * Tests splitWhiteSpace, which cuts text at runs of white space and returns views of the non-empty
 * fields between them, with invalid bytes kept inside fields. An exhaustive test places each code
 * point between two letters and checks that exactly 25 of them split, in agreement with
 * unicode::isWhiteSpace. Two seeded random tests compare the ASCII and general paths on ASCII
 * text. They also compare the general path with a reference split built one decoded code point at
 * a time.
 */
#include "tokenize/white_space_split.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "random_text.h"
#include "text/unicode_tables.h"
#include "text/utf8.h"

namespace quillrank {
namespace {

using Fields = std::vector<std::string_view>;

TEST(WhiteSpaceSplit, CutsAtRunsOfWhiteSpaceOnly) {
  struct Case {
    std::string text;
    Fields fields;
  };
  // U+200B, U+180E and U+FEFF do not split, while U+0085, U+00A0 and U+3000 do.
  const Case cases[] = {
      {"", {}},
      {" \t\n\v\f\r ", {}},
      {"  one  two\tthree\n", {"one", "two", "three"}},
      {"a\x1Fz", {"a\x1Fz"}},              // U+001F is no white space
      {"foo\u00A0bar", {"foo", "bar"}},    // U+00A0
      {"foo\u200Bbar", {"foo\u200Bbar"}},  // U+200B is not
      {"a\u0085b\u1680c\u200Ad", {"a", "b", "c", "d"}},
      {"a\u2028b\u2029c\u202Fd", {"a", "b", "c", "d"}},
      {"a\u205Fb\u3000c", {"a", "b", "c"}},
      {"a\u180Eb\uFEFFc", {"a\u180Eb\uFEFFc"}},  // U+180E, U+FEFF
      {"\xFF \xC2", {"\xFF", "\xC2"}},           // invalid bytes stay in fields
  };
  for (const Case& c : cases) EXPECT_EQ(splitWhiteSpace(c.text), c.fields) << c.text;
}

TEST(WhiteSpaceSplit, FindsExactlyTheTwentyFiveWhiteSpaceCodePoints) {
  int count = 0;
  std::string text;
  // Surrogates are skipped, as UTF-8 text holds no surrogate code points.
  for (char32_t c = 0; c <= unicode::kMaxCodePoint; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    text = "a";
    appendUtf8(text, c);
    text += "b";
    // A white space code point leaves the two fields "a" and "b"; any other code point leaves one
    // field.
    bool split = splitWhiteSpace(text).size() == 2;
    EXPECT_EQ(split, unicode::isWhiteSpace(c)) << std::hex << static_cast<uint32_t>(c);
    count += split;
  }
  EXPECT_EQ(count, 25);
}

TEST(WhiteSpaceSplit, AsciiAndGeneralPathsAgreeOnAsciiText) {
  std::mt19937 random(103);
  for (int i = 0; i < 2000; ++i) {
    // Any byte up to 0x7F can appear, so controls such as \v, \f and \x1F test where the two paths
    // might disagree.
    std::string text = tests::randomAsciiText(random);
    EXPECT_EQ(splitAsciiWhiteSpace(text), splitGeneralWhiteSpace(text)) << text;
  }
}

TEST(WhiteSpaceSplit, GeneralPathMatchesCodePointByCodePointSplit) {
  std::mt19937 random(104);
  for (int i = 0; i < 2000; ++i) {
    std::string text = tests::randomUtf8Text(random);
    Fields expected;
    std::string_view view = text;
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
    // fieldStart is the offset just after the last white space. A field is pushed only if
    // non-empty, so leading white space and runs add no empty fields.
    size_t fieldStart = 0;
    for (size_t at = 0; at < text.size();) {
      DecodedCodePoint decoded = decodeUtf8(begin + at, begin + text.size());
      if (unicode::isWhiteSpace(decoded.codePoint)) {
        if (at > fieldStart) expected.push_back(view.substr(fieldStart, at - fieldStart));
        fieldStart = at + decoded.length;
      }
      at += decoded.length;
    }
    // Text after the last white space forms a final field, if any remains.
    if (text.size() > fieldStart) expected.push_back(view.substr(fieldStart));
    EXPECT_EQ(splitWhiteSpace(text), expected) << text;
  }
}

}  // namespace
}  // namespace quillrank
