#include "tokenize/trim.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "random_text.h"
#include "tokenize/utf8.h"

namespace quillrank {
namespace {

TEST(Trim, EdgeTrimKeepsFromFirstToLastLetterOrNumber) {
  struct Case {
    std::string text;
    std::string edgeTrimmed;
    std::string keepingDots;
  };
  const Case cases[] = {
      {"", "", ""},
      {"--x--", "x", "x"},
      {"e.g.", "e.g", "e.g."},
      {"(3.14),", "3.14", "3.14"},
      {".5", "5", ".5"},
      {"...", "", "..."},
      {"don't", "don't", "don't"},
      {"x\xC2\xB2", "x\xC2\xB2", "x\xC2\xB2"},                         // U+00B2 is a number
      {"\xC2\xBFqu\xC3\xA9?", "qu\xC3\xA9", "qu\xC3\xA9"},             // U+00BF is not
      {"cafe\xCC\x81", "cafe", "cafe"},                                // trailing mark goes
      {"e\xCC\x81t", "e\xCC\x81t", "e\xCC\x81t"},                      // inner mark stays
      {"ab\xEF\xBF\xBD", "ab", "ab"},                                  // U+FFFD is a symbol
      {"a\xEF\xBF\xBD" "b", "a\xEF\xBF\xBD" "b", "a\xEF\xBF\xBD" "b"},
      {"\xE4\xB8\xAD!", "\xE4\xB8\xAD", "\xE4\xB8\xAD"},
      {"\xF0\x9F\x98\x80" "a\xF0\x9F\x98\x80", "a", "a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(edgeTrim(c.text), c.edgeTrimmed) << c.text;
    EXPECT_EQ(edgeTrimKeepingDots(c.text), c.keepingDots) << c.text;
  }
}

TEST(Trim, ReturnsARangeOfItsArgument) {
  std::string_view text = "  ab  ";
  EXPECT_EQ(edgeTrim(text).data(), text.data() + 2);
}

// Trimming reads the end of a text backwards; it must read the code points
// that decoding from the start reads, invalid bytes included.
TEST(Trim, ReadsTheEndAsForwardDecodingDoes) {
  // Keeps only "a", so most trims walk far through broken sequences.
  auto removes = [](char32_t c) { return c != U'a'; };
  std::mt19937 random(105);
  for (int i = 0; i < 3000; ++i) {
    std::string text = testing::randomUtf8Text(random);
    struct Read {
      size_t offset;
      size_t length;
      char32_t codePoint;
    };
    std::vector<Read> reads;
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t at = 0; at < text.size();) {
      DecodedCodePoint decoded = decodeUtf8(begin + at, begin + text.size());
      reads.push_back({at, static_cast<size_t>(decoded.length), decoded.codePoint});
      at += decoded.length;
    }
    size_t first = 0;
    size_t last = reads.size();
    while (first < last && removes(reads[first].codePoint)) ++first;
    while (last > first && removes(reads[last - 1].codePoint)) --last;
    std::string_view expected;
    if (first < last) {
      expected = std::string_view(text).substr(
          reads[first].offset, reads[last - 1].offset + reads[last - 1].length - reads[first].offset);
    }
    EXPECT_EQ(trimBy(text, +removes), expected) << text;
  }
}

}  // namespace
}  // namespace quillrank
