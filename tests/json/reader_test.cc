/*
 * Tests `readJson`, which reads a JSON text into a list of texts or into `IndexData` and returns a
 * `Status` whose text starts with "syntax error" or "type error". A syntax error stores nothing. A
 * type error skips the offending value, keeps reading, and reports the first such error with its
 * byte offset. null makes lists absent but leaves texts, bools and records alone; member keys
 * match exactly or after case folding; a repeated key is read over what the earlier one stored.
 * Strings decode lone surrogate escapes and invalid bytes to U+FFFD. Each "i_" file of the
 * conformance suite is given an outcome, and deep nesting is read on a 64 KiB stack.
 */
#include "json/reader.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "json_test_suite.h"
#include "json/syntax.h"
#include "persist/index_data.h"

namespace quillrank {
namespace {

using Texts = std::optional<std::vector<std::string>>;
using PackedTexts = PackedList<std::string>;
using TokenLists = PackedList<PackedTexts>;
using Ints = PackedList<int32_t>;
using json_suite::suiteFile;
using json_suite::suiteFiles;

// Expected in place of each lone surrogate escape and each invalid raw byte.
const std::string kReplacement = "\xEF\xBF\xBD";

// Bits are compared so that -0.0 and 0.0 are told apart.
uint64_t bitsOf(double value) { return std::bit_cast<uint64_t>(value); }

// The elements of a packed list, to look at one by one.
template <class Element>
std::vector<Element> elementsOf(const PackedList<Element>& list) {
  // Copied through the list's iterators so elements can be indexed.
  return {list.begin(), list.end()};
}

// The two kinds of failure are told apart only by the start of the status text.
bool isSyntaxError(const Status& status) { return status.text().starts_with("syntax error"); }
bool isTypeError(const Status& status) { return status.text().starts_with("type error"); }

TEST(JsonReader, ReadsNullAsAnAbsentListAndAsAnIndexOfDefaults) {
  Texts texts = std::vector<std::string>{"earlier"};
  // A top-level null replaces the earlier list with an absent one.
  EXPECT_TRUE(readJson(" null ", texts).ok());
  EXPECT_FALSE(texts.has_value());

  IndexData data;
  // A null index leaves every field at its default.
  EXPECT_TRUE(readJson("null", data).ok());
  EXPECT_EQ(data.Version, "");
  EXPECT_FALSE(data.TermIndex.has_value());
  EXPECT_FALSE(data.Documents.has_value());
  EXPECT_EQ(data.TotalDocuments, 0);
}

TEST(JsonReader, KeepsTextsBoolsAndRecordsOnNullButMakesListsAbsent) {
  IndexData data;
  // Every key is given twice, the second time null: only the list field `documents` is affected.
  Status status = readJson(R"({"version": "1.0", "stats_computed": true, "params": {"K1": 2},
      "documents": ["a"], "version": null, "stats_computed": null, "params": null,
      "documents": null})",
                           data);
  ASSERT_TRUE(status.ok()) << status.text();
  EXPECT_EQ(data.Version, "1.0");
  EXPECT_TRUE(data.StatsComputed);
  // The integer literal 2 is read into the double field K1.
  EXPECT_EQ(data.Params.K1, 2.0);
  EXPECT_FALSE(data.Documents.has_value());
}

TEST(JsonReader, ReadsNullElementsOfTextsAsEmptyTexts) {
  Texts texts;
  // A null element is not an error; it gives an empty text.
  EXPECT_TRUE(readJson("[\"a\", null]", texts).ok());
  EXPECT_EQ(texts, (std::vector<std::string>{"a", ""}));
  EXPECT_TRUE(readJson("[]", texts).ok());
  EXPECT_EQ(texts, std::vector<std::string>{});
}

TEST(JsonReader, StoresNothingOnASyntaxError) {
  // Unterminated array, byte-order mark, trailing comma, two top-level values, single quotes and
  // empty input. The list keeps "earlier", so a syntax error is found before anything is stored.
  const std::string cases[] = {"[", "\xEF\xBB\xBF[\"a\"]", "[\"a\",]", "[\"a\"] [\"b\"]", "['a']",
                               ""};
  for (const std::string& text : cases) {
    Texts texts = std::vector<std::string>{"earlier"};
    Status status = readJson(text, texts);
    EXPECT_TRUE(isSyntaxError(status)) << text << ": " << status.text();
    EXPECT_EQ(texts, std::vector<std::string>{"earlier"}) << text;
  }
}

TEST(JsonReader, SkipsValuesOfTheWrongKindAndReadsOn) {
  struct Case {
    std::string text;
    Texts texts;
  };
  // A wrong-kind element is stored as "" and reading goes on to "c"; a wrong kind at the top level
  // leaves the list as it started, absent.
  const Case cases[] = {
      {"[1]", std::vector<std::string>{""}},
      {"[\"a\", 1, [\"deep\"], {\"b\": 2}, true, \"c\"]",
       std::vector<std::string>{"a", "", "", "", "", "c"}},
      {"{}", std::nullopt},
      {"\"a\"", std::nullopt},
      {"true", std::nullopt},
  };
  for (const Case& c : cases) {
    Texts texts;
    Status status = readJson(c.text, texts);
    EXPECT_TRUE(isTypeError(status)) << c.text << ": " << status.text();
    EXPECT_EQ(texts, c.texts) << c.text;
  }
}

TEST(JsonReader, ReportsTheFirstTypeErrorAndReadsTheRest) {
  IndexData data;
  Status status = readJson(
      R"({"total_documents": "3", "version": 1, "params": [1], "documents": {"a": 1},
          "avg_doc_length": 2.5, "stats_computed": true, "tokenized_docs": [["a", 1], "b", null]})",
      data);
  // Byte 20 is the zero-based offset of the opening quotation mark of "3", the first bad value;
  // later errors are not reported.
  EXPECT_EQ(status.text(), "type error at byte 20: a string cannot be read into an int");
  EXPECT_EQ(data.TotalDocuments, 0);
  EXPECT_EQ(data.Version, "");
  EXPECT_FALSE(data.Documents.has_value());
  EXPECT_EQ(bitsOf(data.AvgDocLength), bitsOf(2.5));
  EXPECT_TRUE(data.StatsComputed);
  // ["a", 1] gives {"a", ""}, while "b" where a list is expected and null both give absent lists.
  EXPECT_EQ(data.TokenizedDocs, (TokenLists{{"a", ""}, std::nullopt, std::nullopt}));
}

// Reads {"key": earlier, "key": later}: the later value over the earlier one.
Status readOver(const std::string& key, const std::string& earlier, const std::string& later,
                IndexData& data) {
  // For example, key "total_documents" with 7 and 3.0 gives {"total_documents": 7,
  // "total_documents": 3.0}.
  return readJson("{\"" + key + "\": " + earlier + ", \"" + key + "\": " + later + "}", data);
}

TEST(JsonReader, ReadsIntFieldsOnlyFromIntegerLiteralsWithin32Bits) {
  struct Case {
    std::string literal;
    std::optional<int32_t> value;  // nothing: a type error that keeps the earlier 7
  };
  // null counts as success yet keeps the earlier 7, and "-0" is accepted as 0.
  const Case cases[] = {
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"2147483647", 2147483647},
      {"-0", 0},
      {"null", 7},
      {"3.0", std::nullopt},
      {"1e2", std::nullopt},
      {"\"3\"", std::nullopt},
      {"2147483648", std::nullopt},
      {"true", std::nullopt},
      {"[3]", std::nullopt},
  };
  for (const Case& c : cases) {
    IndexData data;
    Status status = readOver("total_documents", "7", c.literal, data);
    EXPECT_EQ(status.ok(), c.value.has_value()) << c.literal;
    // A type error leaves the 7 from the first member.
    EXPECT_EQ(data.TotalDocuments, c.value.value_or(7)) << c.literal;
  }
}

TEST(JsonReader, ReadsDoubleFieldsWithinTheDoubleRange) {
  struct Case {
    std::string literal;
    std::optional<double> value;  // nothing: a type error that keeps the earlier 1.5
  };
  // An underflow is not an error and gives zero of the literal's sign; an overflow is a type
  // error.
  const Case cases[] = {
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"5e-324", std::numeric_limits<double>::denorm_min()},
      {"0.1823215567939546", 0.1823215567939546},
      {"-7", -7.0},
      {"null", 1.5},
      {"1e400", std::nullopt},
      {"\"1\"", std::nullopt},
  };
  for (const Case& c : cases) {
    IndexData data;
    Status status = readOver("avg_doc_length", "1.5", c.literal, data);
    EXPECT_EQ(status.ok(), c.value.has_value()) << c.literal;
    EXPECT_EQ(bitsOf(data.AvgDocLength), bitsOf(c.value.value_or(1.5))) << c.literal;
  }
}

TEST(JsonReader, MatchesMemberKeysExactlyThenFoldedAndSkipsUnknownOnes) {
  struct Case {
    std::string key;
    bool reachesK1;
  };
  const Case cases[] = {
      {"K1", true},
      {"k1", true},
      {"\\u004b1", true},
      {"\xE2\x84\xAA"
       "1",
       true},
      {"\\u212a1", true},
      {"K 1", false},
      {"K_1", false},
      {"K1\\u0000", false},
  };
  for (const Case& c : cases) {
    IndexData data;
    // "PARAMS" itself reaches the record by folding. "B" and "Epsilon" after the tried key show
    // that reading goes on past it.
    std::string text =
        R"({"PARAMS": {"B": 0.5, ")" + c.key + R"(": [{"K1": 3}], "Epsilon": 0.25}})";
    Status status = readJson(text, data);
    // An array into a double: a type error exactly when the key reaches K1.
    EXPECT_EQ(status.ok(), !c.reachesK1) << c.key;
    // K1 stays 0.0 in every case: an array is never stored into it, and otherwise the key is
    // skipped.
    EXPECT_EQ(data.Params.K1, 0.0) << c.key;
    EXPECT_EQ(data.Params.B, 0.5) << c.key;
    EXPECT_EQ(data.Params.Epsilon, 0.25) << c.key;
  }
}

TEST(JsonReader, ReadsSnakeCaseKeysOfTheIndexAndFieldNamesOfItsRecords) {
  IndexData data;
  // "termindex" lacks the underscore, so it is an unknown key and its record is dropped. Record
  // fields match regardless of case, and the unknown "Extra" member is skipped with its nested
  // value.
  Status status = readJson(R"({
  "VERSION": "1.0",
  "termindex": [{"Term": "lost"}],
  "term_index": [{"term": "alpha", "DOCCOUNT": 2, "DocIDs": [0, 1], "TermCounts": [3, 1], "IDF": 0.5}],
  "doc_index": [{"docid": "d1", "TotalTerms": 4, "UniqueTerms": 2, "Terms": ["alpha", "beta"],
                 "TermFreqs": [3, 1], "Extra": {"a": [1, {"b": null}]}}, null],
  "stats_computed": true
})",
                           data);
  ASSERT_TRUE(status.ok()) << status.text();
  EXPECT_EQ(data.Version, "1.0");
  auto terms = elementsOf(data.TermIndex);
  ASSERT_EQ(terms.size(), 1u);
  const TermEntryRecord& term = *terms[0];
  EXPECT_EQ(term.Term, "alpha");
  EXPECT_EQ(term.DocCount, 2);
  EXPECT_EQ(term.DocIDs, (Ints{0, 1}));
  EXPECT_EQ(term.TermCounts, (Ints{3, 1}));
  EXPECT_EQ(term.IDF, 0.5);
  auto documents = elementsOf(data.DocIndex);
  ASSERT_EQ(documents.size(), 2u);
  const DocumentEntryRecord& document = *documents[0];
  EXPECT_EQ(document.DocID, "d1");
  EXPECT_EQ(document.TotalTerms, 4);
  EXPECT_EQ(document.UniqueTerms, 2);
  EXPECT_EQ(document.Terms, (PackedTexts{"alpha", "beta"}));
  EXPECT_EQ(document.TermFreqs, (Ints{3, 1}));
  EXPECT_FALSE(documents[1].has_value());
  EXPECT_TRUE(data.StatsComputed);
  // No key names the total, so it stays at its default.
  EXPECT_EQ(data.TotalDocuments, 0);
}

TEST(JsonReader, ReadsARepeatedKeyOverWhatTheEarlierOneStored) {
  IndexData data;
  Status status = readJson(R"({
  "params": {"K1": 1.2, "B": 0.75},
  "params": {"B": 0.5},
  "term_index": [{"Term": "a", "DocIDs": [1, 2, 3]}, {"Term": "b"}, {"Term": "c"}],
  "term_index": [{"DocIDs": [null, 9]}, null],
  "documents": ["a"],
  "documents": [null, "y", "z"],
  "tokenized_docs": [["a", "b"], ["c"]],
  "tokenized_docs": [[null], null, []],
  "doc_index": [{"DocID": "x"}],
  "doc_index": null
})",
                           data);
  ASSERT_TRUE(status.ok()) << status.text();
  // A later record fills in only the members it names.
  EXPECT_EQ(data.Params.K1, 1.2);
  EXPECT_EQ(data.Params.B, 0.5);
  // A later array is read over the earlier list element by element, then the
  // list takes its length: shorter here...
  auto terms = elementsOf(data.TermIndex);
  ASSERT_EQ(terms.size(), 2u);
  EXPECT_EQ(terms[0]->Term, "a");
  // The null element kept the earlier 1, 9 replaced 2, and the list was cut to two elements.
  EXPECT_EQ(terms[0]->DocIDs, (Ints{1, 9}));
  // A null element over the earlier record {"Term": "b"} makes it absent.
  EXPECT_FALSE(terms[1].has_value());
  // ...longer here, a null element keeping the earlier text.
  EXPECT_EQ(data.Documents, (PackedTexts{"a", "y", "z"}));
  // [null] over ["a", "b"] keeps "a" and cuts to one; null makes the second list absent; [] gives
  // a present, empty third list.
  EXPECT_EQ(data.TokenizedDocs, (TokenLists{{"a"}, std::nullopt, PackedTexts(std::in_place)}));
  // A null list overrides the earlier array entirely.
  EXPECT_FALSE(data.DocIndex.has_value());
}

// Each new list starts from nothing, whatever lists were read before it: an
// element skipped for its kind or for null stays 0 or "".
TEST(JsonReader, StartsEveryNewListEmpty) {
  IndexData data;
  Status status = readJson(R"({
  "term_index": [{"DocIDs": [5, 6, 7]}, {"DocIDs": ["x", null]}, {"DocIDs": []}],
  "tokenized_docs": [["p", "q", "r"], [1, null], ["s"]]
})",
                           data);
  // Byte 54 is the zero-based offset of "x", inside the second `DocIDs` array.
  EXPECT_EQ(status.text(), "type error at byte 54: a string cannot be read into an int");
  auto terms = elementsOf(data.TermIndex);
  ASSERT_EQ(terms.size(), 3u);
  EXPECT_EQ(terms[0]->DocIDs, (Ints{5, 6, 7}));
  // 0, 0 rather than 6, 7: the second list does not reuse the first list's elements.
  EXPECT_EQ(terms[1]->DocIDs, (Ints{0, 0}));
  EXPECT_EQ(terms[2]->DocIDs, Ints(std::in_place));
  // Likewise [1, null] gives two empty texts, not "q" and "r".
  EXPECT_EQ(data.TokenizedDocs, (TokenLists{{"p", "q", "r"}, {"", ""}, {"s"}}));
}

TEST(JsonReader, DecodesEscapesSurrogatesAndInvalidBytes) {
  struct Case {
    std::string string;  // as it stands between the quotation marks
    std::string text;
  };
  const Case cases[] = {
      {R"(\"\\\/\b\f\n\r\t)", "\"\\/\b\f\n\r\t"},
      {R"(a\u0000b)", std::string("a\0b", 3)},
      {R"(\u00e9\u00E9\u20ac)", "\xC3\xA9\xC3\xA9\xE2\x82\xAC"},
      {R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},
      {R"(\ud83d)", kReplacement},
      {R"(\ude00)", kReplacement},
      {R"(\ud83dx)", kReplacement + "x"},
      {R"(\ud83d\u0041)", kReplacement + "A"},
      {R"(\ud83d\ud83d\ude00)", kReplacement + "\xF0\x9F\x98\x80"},
      {R"(\ude00\ud83d)", kReplacement + kReplacement},
      {"\xE2\x80\xA8\xE2\x80\xA9", "\xE2\x80\xA8\xE2\x80\xA9"},  // raw U+2028 and U+2029 stay
      {"\xC3\xA9\xF0\x9F\x98\x80\x7F", "\xC3\xA9\xF0\x9F\x98\x80\x7F"},
      {"a\xFF"
       "b",
       "a" + kReplacement + "b"},
      {"\xE2\x82"
       "A",
       kReplacement + kReplacement + "A"},
      {"\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
      {"\xF0\x9F\x98", kReplacement + kReplacement + kReplacement},
  };
  for (const Case& c : cases) {
    Texts texts;
    // Each string is read as the single element of an array.
    Status status = readJson("[\"" + c.string + "\"]", texts);
    ASSERT_TRUE(status.ok()) << c.string << ": " << status.text();
    EXPECT_EQ(texts, std::vector<std::string>{c.text}) << c.string;
  }
}

// Long strings are scanned eight bytes at a time: every offset of a special
// byte must still be found.
TEST(JsonReader, FindsEscapesAndInvalidBytesAtEveryOffsetOfALongString) {
  const std::string plain = "abcdefghijklmnopqrstu";
  struct Special {
    std::string raw;
    std::string decoded;  // empty: a syntax error
  };
  // A raw control byte such as 0x1F inside a string is a syntax error, while 0x7F is allowed.
  const Special specials[] = {
      {"\\\"", "\""},           {"\\\\", "\\"},   {"\\n", "\n"}, {"\xFF", kReplacement},
      {"\xC3\xA9", "\xC3\xA9"}, {"\x7F", "\x7F"}, {"\x1F", ""},
  };
  // Offsets 0 to 21 of the 21-byte plain text put the special byte at every place of the first
  // words and of the tail.
  for (std::size_t offset = 0; offset <= plain.size(); ++offset) {
    for (const Special& special : specials) {
      std::string string = plain.substr(0, offset) + special.raw + plain.substr(offset);
      Texts texts;
      Status status = readJson("[\"" + string + "\"]", texts);
      SCOPED_TRACE("offset " + std::to_string(offset) + ": " + string);
      if (special.decoded.empty()) {
        EXPECT_TRUE(isSyntaxError(status));
      } else {
        EXPECT_TRUE(status.ok()) << status.text();
        EXPECT_EQ(texts, std::vector<std::string>{plain.substr(0, offset) + special.decoded +
                                                  plain.substr(offset)});
      }
    }
  }
}

// Runs of spaces are skipped eight at a time.
TEST(JsonReader, SkipsWhiteSpaceRunsOfEveryLength) {
  for (int length = 0; length <= 20; ++length) {
    for (char other : std::string("\t\n\r\f")) {
      std::string run(length, ' ');
      // One byte in the middle of the run is swapped for another kind of space.
      if (length > 0) run[length / 2] = other;
      Texts texts;
      Status status =
          readJson(run + "[" + run + "\"a\"" + run + "," + run + "null" + run + "]" + run, texts);
      SCOPED_TRACE("length " + std::to_string(length) + ", byte " + std::to_string(other));
      // Form feed is not JSON white space, so any run holding one fails, while tab, newline and
      // carriage return are accepted.
      if (other == '\f' && length > 0) {
        EXPECT_TRUE(isSyntaxError(status));
      } else {
        EXPECT_TRUE(status.ok()) << status.text();
        EXPECT_EQ(texts, (std::vector<std::string>{"a", ""}));
      }
    }
  }
}

// The conformance texts whose outcome JSON leaves open ("i_" files): each
// with what this reader makes of it and the rule that decides it.
struct OpenSyntaxCase {
  const char* file;
  const char* rule;
};
// These files are only run through `checkJsonSyntax`, which must reject each one.
const OpenSyntaxCase kOpenSyntaxErrors[] = {
    {"i_string_UTF-16LE_with_BOM.json", "a byte-order mark is not white space"},
    {"i_structure_UTF-8_BOM_empty_object.json", "a byte-order mark is not white space"},
    {"i_string_utf16BE_no_BOM.json", "a NUL byte is not white space"},
    {"i_string_utf16LE_no_BOM.json", "a NUL byte is not white space"},
};

// Read into a list of texts, each file gives one text.
struct OpenTextCase {
  const char* file;
  std::string text;
  const char* rule;
};
// U+FFFD, short for the table.
const std::string R = kReplacement;
// Each file's string is read as the one element of a list and must give exactly `text`.
const OpenTextCase kOpenTexts[] = {
    {"i_string_1st_surrogate_but_2nd_missing.json", R, "lone surrogate escape"},
    {"i_string_1st_valid_surrogate_2nd_invalid.json", R + "\xE1\x88\xB4",
     "high surrogate escape without a low one; the next escape read on its own"},
    {"i_string_incomplete_surrogate_and_escape_valid.json", R + "\n",
     "lone surrogate escape; the next escape read on its own"},
    {"i_string_incomplete_surrogate_pair.json", R + "a", "lone surrogate escape"},
    {"i_string_incomplete_surrogates_escape_valid.json", R + R + "\n",
     "two lone surrogate escapes"},
    {"i_string_invalid_lonely_surrogate.json", R, "lone surrogate escape"},
    {"i_string_invalid_surrogate.json", R + "abc", "lone surrogate escape"},
    {"i_string_inverted_surrogates_U+1D11E.json", R + R, "low before high: two lone surrogates"},
    {"i_string_lone_second_surrogate.json", R, "lone surrogate escape"},
    {"i_string_UTF-8_invalid_sequence.json", "\xE6\x97\xA5\xD1\x88" + R, "invalid raw byte"},
    {"i_string_UTF8_surrogate_U+D800.json", R + R + R, "encoded surrogate: three invalid bytes"},
    {"i_string_invalid_utf-8.json", R, "invalid raw byte"},
    {"i_string_iso_latin_1.json", R, "invalid raw byte"},
    {"i_string_lone_utf8_continuation_byte.json", R, "invalid raw byte"},
    {"i_string_not_in_unicode_range.json", R + R + R + R, "beyond U+10FFFF: four invalid bytes"},
    {"i_string_overlong_sequence_2_bytes.json", R + R, "overlong form: invalid bytes"},
    {"i_string_overlong_sequence_6_bytes.json", R + R + R + R + R + R, "invalid bytes"},
    {"i_string_overlong_sequence_6_bytes_null.json", R + R + R + R + R + R, "invalid bytes"},
    {"i_string_truncated-utf-8.json", R + R, "invalid raw bytes"},
};

// Each file holds one number in an array: read as a list of ints it is a
// type error (none is an integer literal within 32 bits); its number read
// into a double field gives `value`, or a type error when there is none.
struct OpenNumberCase {
  const char* file;
  std::optional<double> value;
  const char* rule;
};
// `value` is compared bit for bit, so the underflow cases must give positive zero.
const OpenNumberCase kOpenNumbers[] = {
    {"i_number_double_huge_neg_exp.json", 0.0, "underflow reads as zero"},
    {"i_number_real_underflow.json", 0.0, "underflow reads as zero"},
    {"i_number_huge_exp.json", std::nullopt, "overflow is a type error"},
    {"i_number_neg_int_huge_exp.json", std::nullopt, "overflow is a type error"},
    {"i_number_pos_double_huge_exp.json", std::nullopt, "overflow is a type error"},
    {"i_number_real_neg_overflow.json", std::nullopt, "overflow is a type error"},
    {"i_number_real_pos_overflow.json", std::nullopt, "overflow is a type error"},
    {"i_number_too_big_neg_int.json", -1.2312312312312312e29, "the nearest double"},
    {"i_number_too_big_pos_int.json", 1e20, "the nearest double"},
    {"i_number_very_big_negative_int.json", -2.374623746732769e47, "the nearest double"},
};

TEST(JsonReader, DecidesEveryOpenCaseOfTheConformanceSuiteByItsRule) {
  // Collects every file given an outcome, for the completeness check at the end.
  std::set<std::string> decided;
  for (const OpenSyntaxCase& c : kOpenSyntaxErrors) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.rule);
    decided.insert(c.file);
    EXPECT_FALSE(checkJsonSyntax(suiteFile(c.file)).ok());
  }
  for (const OpenTextCase& c : kOpenTexts) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.rule);
    decided.insert(c.file);
    Texts texts;
    Status status = readJson(suiteFile(c.file), texts);
    EXPECT_TRUE(status.ok()) << status.text();
    EXPECT_EQ(texts, std::vector<std::string>{c.text});
  }
  for (const OpenNumberCase& c : kOpenNumbers) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.rule);
    decided.insert(c.file);
    std::string text = suiteFile(c.file);
    IndexData ints;
    // The file's array becomes a list of ints under `TermFreqs`.
    EXPECT_TRUE(isTypeError(readJson(R"({"doc_index": [{"TermFreqs": )" + text + "}]}", ints)));
    IndexData data;
    // Drops the first and last byte, the brackets around the number.
    std::string number = text.substr(1, text.size() - 2);
    Status status = readJson(R"({"avg_doc_length": )" + number + "}", data);
    EXPECT_EQ(status.ok(), c.value.has_value()) << status.text();
    // A type error leaves the field at its default 0.0.
    EXPECT_EQ(bitsOf(data.AvgDocLength), bitsOf(c.value.value_or(0.0)));
  }
  // A lone surrogate escape in a key is U+FFFD: the key reaches no field.
  IndexData data;
  EXPECT_TRUE(readJson(suiteFile("i_object_key_lone_2nd_surrogate.json"), data).ok());
  // 500 deep is well within the limit; the inner arrays are not texts.
  Texts texts;
  EXPECT_TRUE(isTypeError(readJson(suiteFile("i_structure_500_nested_arrays.json"), texts)));
  // These two files are decided by the checks just above.
  decided.insert({"i_object_key_lone_2nd_surrogate.json", "i_structure_500_nested_arrays.json"});

  // Any "i_" file in the folder without an outcome here makes the test fail.
  for (const std::string& file : suiteFiles("i_")) {
    EXPECT_TRUE(decided.contains(file)) << file << " has no expected outcome";
  }
}

// Runs `body` on a thread whose stack is 64 KiB, as a host thread may be.
template <class Body>
void runOnSmallStack(Body body) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  // The body's recursion must fit in 64 KiB, or the thread overflows its stack.
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 64 * 1024), 0);
  pthread_t thread;
  // A lambda without captures converts to the plain function pointer `pthread_create` takes; the
  // body is passed by address and lives until the join.
  auto run = [](void* argument) -> void* {
    (*static_cast<Body*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, &body), 0);
  // Joining before returning keeps `body`, and the statuses it writes, alive while the thread
  // runs.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// For example, depth 3 gives "[[[]]]".
std::string nestedArrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// For example, depth 2 gives {"a":{"a":null}}.
std::string nestedObjects(int depth) {
  std::string text;
  for (int level = 0; level < depth; ++level) text += "{\"a\":";
  return text + "null" + std::string(depth, '}');
}

TEST(JsonReader, ReadsTenThousandLevelsOnASmallStack) {
  Status deepTexts = Status::success();
  Status tooDeep = Status::success();
  Status skippedMember = Status::success();
  Status deepObjects = Status::success();
  Status deepInList = Status::success();
  IndexData skippedData;
  runOnSmallStack([&] {
    Texts texts;
    // A type error, not a syntax error: exactly `kMaxJsonDepth` levels are accepted, and only the
    // innermost arrays are not texts.
    deepTexts = readJson(nestedArrays(kMaxJsonDepth), texts);
    // One level more is a syntax error.
    tooDeep = readJson(nestedArrays(kMaxJsonDepth + 1), texts);
    skippedMember =
        readJson(R"({"unknown": )" + nestedArrays(kMaxJsonDepth - 1) + R"(, "version": "1.0"})",
                 skippedData);
    IndexData data;
    deepObjects = readJson(nestedObjects(kMaxJsonDepth), data);
    deepInList =
        readJson(R"({"doc_index": [{"Terms": [)" + nestedArrays(kMaxJsonDepth - 4) + "]}]}", data);
  });
  EXPECT_TRUE(isTypeError(deepTexts)) << deepTexts.text();
  EXPECT_TRUE(isSyntaxError(tooDeep)) << tooDeep.text();
  EXPECT_TRUE(skippedMember.ok()) << skippedMember.text();
  EXPECT_EQ(skippedData.Version, "1.0");
  EXPECT_TRUE(deepObjects.ok()) << deepObjects.text();
  EXPECT_TRUE(isTypeError(deepInList)) << deepInList.text();
}

}  // namespace
}  // namespace quillrank
