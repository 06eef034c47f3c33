#include "persist/json_escape.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quillrank {
namespace {

// Starting from an empty string makes the result exactly the quoted text, so each case can compare
// it whole.
std::string asJsonString(std::string_view text) {
  std::string out;
  appendJsonString(out, text);
  return out;
}

TEST(JsonEscape, WritesTheEdgeCaseTextWithEachEscape) {
  // The adjacent literals end the \x01 and \x7f escapes before a letter that is a hex digit, which
  // would otherwise be read into the escape.
  std::string text = "a\nb\tc\x01" "d\x7f" "e/f<g&h\xE2\x80\xA8i\xC3(";
  EXPECT_EQ(asJsonString(text),
            "\"a\\nb\\tc\\u0001d\x7f" "e/f\\u003cg\\u0026h\\u2028i\\ufffd(\"");
}

TEST(JsonEscape, EscapesEveryByteBelowSpaceAndTheCharactersUnsafeInHtml) {
  struct Row {
    std::string_view byte;
    const char* text;
  };
  const Row rows[] = {
      {{"\0", 1}, "\"\\u0000\""}, {"\x1b", "\"\\u001b\""}, {"\x1f", "\"\\u001f\""},
      {"\b", "\"\\b\""},          {"\f", "\"\\f\""},       {"\n", "\"\\n\""},
      {"\r", "\"\\r\""},          {"\t", "\"\\t\""},       {"\x0b", "\"\\u000b\""},
      {"\"", "\"\\\"\""},         {"\\", "\"\\\\\""},      {"<", "\"\\u003c\""},
      {">", "\"\\u003e\""},       {"&", "\"\\u0026\""},    {"'", "\"'\""},
      {" ", "\" \""},             {"~", "\"~\""},          {"/", "\"/\""},
  };
  // Printing the first byte as an int names the failing row.
  for (const Row& row : rows) EXPECT_EQ(asJsonString(row.byte), row.text) << int(row.byte[0]);
  // Empty input still gives the two quotes.
  EXPECT_EQ(asJsonString(""), "\"\"");
}

// A lead byte counts only with a full run of allowed continuations; overlongs, surrogates and
// values above U+10FFFF lose every byte.
TEST(JsonEscape, CopiesWellFormedSequencesAndReplacesEachBadByteOnItsOwn) {
  struct Row {
    std::string_view bytes;
    const char* text;
  };
  const Row rows[] = {
      {"\xC3\xA9", "\"\xC3\xA9\""},                      // é, two bytes
      {"\xE2\x82\xAC", "\"\xE2\x82\xAC\""},              // €, three bytes
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},      // four bytes
      {"\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\""},      // U+10FFFF
      {"\xEF\xBF\xBD", "\"\xEF\xBF\xBD\""},              // U+FFFD kept as it is
      {"\xE2\x80\xA9", "\"\\u2029\""},                   // paragraph separator
      {"\xE2\x80\xA7\xE2\x80\xAA", "\"\xE2\x80\xA7\xE2\x80\xAA\""},  // its neighbours
      {"\xC3(", "\"\\ufffd(\""},
      {"\xE2\x82", "\"\\ufffd\\ufffd\""},  // cut off at the end
      {"\xC0\x80", "\"\\ufffd\\ufffd\""},  // overlong
      {"\xE0\x80\xAF", "\"\\ufffd\\ufffd\\ufffd\""},   // overlong, three bytes
      {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},   // surrogate
      {"\xF4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // above U+10FFFF
      {"\xFF\xFEx", "\"\\ufffd\\ufffdx\""},
      {"\x80\xC3\xA9", "\"\\ufffd\xC3\xA9\""},  // a stray continuation byte
  };
  for (const Row& row : rows) EXPECT_EQ(asJsonString(row.bytes), row.text);
}

// The text is appended after what the string holds, so a caller can build an array piece by piece.
TEST(JsonEscape, AppendsAfterWhatIsThere) {
  std::string out = "[";
  appendJsonString(out, "a<b");
  out += ',';
  appendJsonString(out, "plain text");
  EXPECT_EQ(out, "[\"a\\u003cb\",\"plain text\"");
}

}  // namespace
}  // namespace quillrank
