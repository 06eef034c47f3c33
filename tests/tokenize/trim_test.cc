/*
 * Tests edge trimming. edgeTrim keeps the span from the first to the last letter or number, and
 * edgeTrimKeepingDots also keeps dots at the edges. trimBy removes code points its predicate
 * selects from both ends. The result is a view into the argument rather than a new string. A
 * seeded random test compares trimBy with a reference built by decoding the text forward.
 */
#include "tokenize/trim.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "random_text.h"
#include "text/unicode_tables.h"
#include "text/utf8.h"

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
      {"x\u00B2", "x\u00B2", "x\u00B2"},            // U+00B2 is a number
      {"\u00BFqu\u00E9?", "qu\u00E9", "qu\u00E9"},  // U+00BF is not
      {"cafe\u0301", "cafe", "cafe"},               // trailing mark goes
      {"e\u0301t", "e\u0301t", "e\u0301t"},         // inner mark stays
      {"ab\uFFFD", "ab", "ab"},                     // U+FFFD is a symbol
      {"a\uFFFDb", "a\uFFFDb", "a\uFFFDb"},
      {"\u4E2D!", "\u4E2D", "\u4E2D"},
      {"\U0001F600a\U0001F600", "a", "a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(edgeTrim(c.text), c.edgeTrimmed) << c.text;
    EXPECT_EQ(edgeTrimKeepingDots(c.text), c.keepingDots) << c.text;
  }
}

TEST(Trim, ReturnsARangeOfItsArgument) {
  std::string_view text = "  ab  ";
  // Two leading spaces are skipped, and the result points into the argument's own bytes.
  EXPECT_EQ(edgeTrim(text).data(), text.data() + 2);
}

// Trimming reads the end of a text backwards; it must read the code points
// that decoding from the start reads, invalid bytes included.
TEST(Trim, ReadsTheEndAsForwardDecodingDoes) {
  // Every non-letter is removed here, digits included, unlike edgeTrim.
  auto removes = [](char32_t c) { return !unicode::isLetter(c); };
  // A fixed seed makes any failure repeat with the same texts.
  std::mt19937 random(105);
  for (int i = 0; i < 3000; ++i) {
    std::string text = tests::randomUtf8Text(random);
    struct Read {
      size_t offset;
      size_t length;
      char32_t codePoint;
    };
    std::vector<Read> reads;
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
    // Each step advances by decoded.length, so invalid bytes are read as whatever decodeUtf8
    // reports for them.
    for (size_t at = 0; at < text.size();) {
      DecodedCodePoint decoded = decodeUtf8(begin + at, begin + text.size());
      reads.push_back({at, static_cast<size_t>(decoded.length), decoded.codePoint});
      at += decoded.length;
    }
    // first and last bound a half-open range of reads that survive trimming from each end.
    size_t first = 0;
    size_t last = reads.size();
    while (first < last && removes(reads[first].codePoint)) ++first;
    while (last > first && removes(reads[last - 1].codePoint)) --last;
    std::string_view expected;
    if (first < last) {
      expected = std::string_view(text).substr(
          reads[first].offset,
          reads[last - 1].offset + reads[last - 1].length - reads[first].offset);
    }
    EXPECT_EQ(trimBy(text, removes), expected) << text;
  }
}

}  // namespace
}  // namespace quillrank
