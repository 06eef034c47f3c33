/*
 * Tests the JSON string escaper. `escapeJsonText` writes the escaped form of up to a given number
 * of input bytes into a caller's buffer sized by `escapedRoom`. It returns an `EscapedPiece`
 * holding the end of what it wrote and how many input bytes it consumed. Most tests escape a whole
 * text in one call, wrap it in quotation marks and compare it with a literal or with a
 * byte-by-byte reference. One test feeds a long text in pieces of 1 to 9 bytes and checks that the
 * joined pieces equal the whole-text result.
 */
#include "json/escape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace quillrank {
namespace {

// The text between quotation marks, escaped in one piece.
std::string asJsonString(std::string_view text) {
  // `escapedRoom(n)` is the room a call with limit n may need, so the string is made that large
  // first and trimmed to what was written below.
  std::string out(escapedRoom(text.size()), '\0');
  // The limit is the whole size, so one call must consume every byte; the next line checks that.
  EscapedPiece piece = escapeJsonText(out.data(), text, text.size());
  EXPECT_EQ(piece.consumed, text.size());
  // `piece.end` points just past the last byte written into `out`, so the difference is the
  // escaped length.
  out.resize(piece.end - out.data());
  return '"' + out + '"';
}

TEST(JsonEscape, WritesTheEdgeCaseTextWithEachEscape) {
  std::string text =
      "a\nb\tc\x01"
      "d\x7f"
      "e/f<g&h\xE2\x80\xA8i\xC3(";
  EXPECT_EQ(asJsonString(text),
            "\"a\\nb\\tc\\u0001d\x7f"
            "e/f\\u003cg\\u0026h\\u2028i\\ufffd(\"");
}

TEST(JsonEscape, EscapesEveryByteBelowSpaceAndTheCharactersUnsafeInHtml) {
  struct Row {
    char byte;
    const char* text;
  };
  const Row namedEscapes[] = {{'\b', "\"\\b\""},   {'\f', "\"\\f\""},    {'\n', "\"\\n\""},
                              {'\r', "\"\\r\""},   {'\t', "\"\\t\""},    {'"', "\"\\\"\""},
                              {'\\', "\"\\\\\""},  {'<', "\"\\u003c\""}, {'>', "\"\\u003e\""},
                              {'&', "\"\\u0026\""}};
  // Each named escape is checked alone, the one-byte text taken straight from the row's byte.
  for (const Row& row : namedEscapes) EXPECT_EQ(asJsonString({&row.byte, 1}), row.text) << row.byte;
  for (int byte = 0; byte < 0x80; ++byte) {
    const char text[] = {static_cast<char>(byte)};
    bool named = false;
    for (const Row& row : namedEscapes) named |= row.byte == byte;
    if (named) continue;
    char expected[16];
    std::snprintf(expected, sizeof expected, byte < 0x20 ? "\"\\u%04x\"" : "\"%c\"", byte);
    EXPECT_EQ(asJsonString({text, 1}), expected) << byte;
  }
  // An empty text writes nothing between the quotation marks.
  EXPECT_EQ(asJsonString(""), "\"\"");
}

TEST(JsonEscape, CopiesWellFormedSequencesAndReplacesEachBadByteOnItsOwn) {
  struct Row {
    std::string_view bytes;
    const char* text;
  };
  const Row rows[] = {
      {"\xC3\xA9", "\"\xC3\xA9\""},                                  // é, two bytes
      {"\xE2\x82\xAC", "\"\xE2\x82\xAC\""},                          // €, three bytes
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},                  // four bytes
      {"\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\""},                  // U+10FFFF
      {"\xEF\xBF\xBD", "\"\xEF\xBF\xBD\""},                          // U+FFFD kept as it is
      {"\xE2\x80\xA9", "\"\\u2029\""},                               // paragraph separator
      {"\xE2\x80\xA7\xE2\x80\xAA", "\"\xE2\x80\xA7\xE2\x80\xAA\""},  // its neighbours
      {"\xC3(", "\"\\ufffd(\""},
      {"\xE2\x82", "\"\\ufffd\\ufffd\""},                        // cut off at the end
      {"\xC0\x80", "\"\\ufffd\\ufffd\""},                        // overlong
      {"\xE0\x80\xAF", "\"\\ufffd\\ufffd\\ufffd\""},             // overlong, three bytes
      {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},             // surrogate
      {"\xF4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // above U+10FFFF
      {"\xFF\xFEx", "\"\\ufffd\\ufffdx\""},
      {"\x80\xC3\xA9", "\"\\ufffd\xC3\xA9\""},  // a stray continuation byte
  };
  for (const Row& row : rows) EXPECT_EQ(asJsonString(row.bytes), row.text);
}

// Short texts go in whole words: every length around the word sizes, with
// one byte that needs the rule at each place, against the rule byte by byte.
TEST(JsonEscape, WritesShortTextsWithAnyByteAnywhereAsByteByByte) {
  const std::map<char, std::string> escapes = {
      {'"', "\\\""},    {'\\', "\\\\"},      {'\n', "\\n"},     {'<', "\\u003c"},
      {'&', "\\u0026"}, {'\x01', "\\u0001"}, {'\0', "\\u0000"}, {'\xFF', "\\ufffd"}};
  auto byByte = [&](std::string_view text) {
    std::string out = "\"";
    for (char byte : text) {
      auto escape = escapes.find(byte);
      out += escape == escapes.end() ? std::string(1, byte) : escape->second;
    }
    return out + "\"";
  };
  // Sizes up to 18 cover two full eight-byte words plus a partial one, and the all-plain text
  // comes first.
  for (std::size_t size = 0; size <= 18; ++size) {
    EXPECT_EQ(asJsonString(std::string(size, 'x')), byByte(std::string(size, 'x')));
    for (std::size_t place = 0; place < size; ++place) {
      // 0x7F and space are in the list as bytes that must come through unchanged wherever they
      // fall.
      for (char byte : {'"', '\\', '\n', '<', '&', '\x01', '\0', '\xFF', '\x7F', ' '}) {
        std::string text(size, 'x');
        text[place] = byte;
        EXPECT_EQ(asJsonString(text), byByte(text)) << size << " " << place << " " << int(byte);
      }
    }
  }
}

TEST(JsonEscape, WritesALongTextInPiecesAsItWouldWhole) {
  std::string text;
  // Each repetition holds three- and four-byte sequences, a bad lead byte right before an escaped
  // U+2028, and ASCII escapes, so the piece limits cut through sequences at many offsets.
  for (int i = 0; i < 40; ++i) text += "ab\xE2\x82\xAC<\xF0\x9F\x98\x80\xC3\xE2\x80\xA8\n";
  const std::string whole = asJsonString(text);
  for (std::size_t limit = 1; limit <= 9; ++limit) {
    // Each call consumes at least min(limit, rest) bytes, so there are at most size / limit + 1
    // calls, each writing at most `escapedRoom(limit)` bytes.
    std::string out(escapedRoom(limit) * (text.size() / limit + 1), '\0');
    char* end = out.data();
    std::string_view rest = text;
    while (!rest.empty()) {
      EscapedPiece piece = escapeJsonText(end, rest, limit);
      ASSERT_GE(piece.consumed, std::min(limit, rest.size()));
      // A call may run at most three bytes past its limit, the tail of a four-byte UTF-8 sequence.
      ASSERT_LE(piece.consumed, limit + 3);
      // Even with those extra bytes, a call's output stays within `escapedRoom(limit)`.
      ASSERT_LE(static_cast<std::size_t>(piece.end - end), escapedRoom(limit));
      end = piece.end;
      rest.remove_prefix(piece.consumed);
    }
    out.resize(end - out.data());
    // Equality with the whole result shows that no escape or replacement depends on where a piece
    // boundary falls.
    EXPECT_EQ('"' + out + '"', whole) << limit;
  }
}

TEST(JsonEscape, FindsAByteToEscapeAtEveryPlaceOfAWord) {
  // Plain bytes are copied eight at a time: each special byte must be seen
  // wherever it falls in a word, in the padded last word included.
  const std::pair<std::string, std::string> cases[] = {
      {"\"", "\\\""}, {"\\", "\\\\"}, {"<", "\\u003c"}, {">", "\\u003e"}, {"&", "\\u0026"},
      {"\x1f", "\\u001f"}, {"\n", "\\n"}, {"\xC3\xA9", "\xC3\xA9"}, {"\xFF", "\\ufffd"}};
  for (const auto& [special, escaped] : cases) {
    // Placing 0 to 17 bytes before the special one puts it at every offset of the first three
    // words.
    for (size_t before = 0; before <= 17; ++before) {
      // The trailing run sizes vary how the last word is padded.
      for (size_t after : {0, 1, 7, 8, 9}) {
        std::string text = std::string(before, 'a') + special + std::string(after, '~');
        EXPECT_EQ(asJsonString(text),
                  '"' + std::string(before, 'a') + escaped + std::string(after, '~') + '"')
            << before << " " << after;
      }
    }
  }
}

}  // namespace
}  // namespace quillrank
