/*
 * Checks the UTF-8 decoder and encoder against fixed byte strings. decodeAll walks a string
 * through decodeUtf8 one code point at a time, and the tests compare the decoded code points, the
 * wellFormed flag, the consumed length and the encoded bytes with expected values.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillrank {
namespace {

std::vector<char32_t> decodeAll(const std::string& bytes) {
  std::vector<char32_t> codePoints;
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = at + bytes.size();
  while (at < end) {
    DecodedCodePoint decoded = decodeUtf8(at, end);
    codePoints.push_back(decoded.codePoint);
    // The decoded length, not the code point, moves the walk on. In the case "truncated then
    // ASCII", a cut three-byte sequence followed by 'A' gives two replacements and then 'A', so a
    // bad sequence is skipped one byte at a time.
    at += decoded.length;
  }
  return codePoints;
}

// A one-letter name keeps the rows of replacement characters in the case table readable.
constexpr char32_t R = kReplacementCharacter;

TEST(Utf8, DecodesEachBadByteAsItsOwnReplacement) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<char32_t> codePoints;
  };
  const Case cases[] = {
      {"one to four bytes", "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", {'a', 0xE9, 0x4E2D, 0x1F600}},
      {"truncated then ASCII", "\xE2\x82\x41", {R, R, 'A'}},
      {"truncated at the end", "\xE2\x82", {R, R}},
      {"lone continuation", "\x80\xBF", {R, R}},
      {"overlong two bytes", "\xC0\x80\xC1\xBF", {R, R, R, R}},
      {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", {R, R, R, R}},
      {"surrogate", "\xED\xA0\x80", {R, R, R}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"lead bytes F5 to FF", "\xF5\xFE\xFF", {R, R, R}},
      {"limits", "\x7F\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF", {0x7F, 0x80, 0xFFFF, 0x10FFFF}},
      {"last before surrogates", "\xED\x9F\xBF", {0xD7FF}},
      {"replacement character itself", "\xEF\xBF\xBD", {R}},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeAll(c.bytes), c.codePoints) << c.what;
}

TEST(Utf8, FlagsOnlyBadBytesAsIllFormed) {
  const auto* valid = reinterpret_cast<const unsigned char*>("\xEF\xBF\xBD");
  EXPECT_TRUE(decodeUtf8(valid, valid + 3).wellFormed);
  const auto* invalid = reinterpret_cast<const unsigned char*>("\xFF");
  // The replacement character decoded from its own valid bytes still counts as well formed. A
  // caller must read wellFormed rather than compare the code point with R; a lone bad byte is
  // flagged and consumes exactly one byte.
  DecodedCodePoint decoded = decodeUtf8(invalid, invalid + 1);
  EXPECT_FALSE(decoded.wellFormed);
  EXPECT_EQ(decoded.length, 1);
}

TEST(Utf8, EncodesEveryLength) {
  std::string out;
  // Covers each encoded length from one to four bytes, up to the highest code point, U+10FFFF.
  for (char32_t c : {0x61u, 0xE9u, 0x4E2Du, 0x10FFFFu}) appendUtf8(out, c);
  EXPECT_EQ(out, "a\xC3\xA9\xE4\xB8\xAD\xF4\x8F\xBF\xBF");
}

}  // namespace
}  // namespace quillrank
