/*
 * Checks the compact and indented output of the value writer for persisted index records, search
 * results, maps, optionals and packed lists against exact expected texts. compact and indented
 * wrap writeCompact and writeIndented, turn a failed status into a test failure and return an
 * empty string then. OmitAll gives every kind of field the omit-when-empty flag through its
 * JsonRecord specialization, so one record shows which empty values are left out. emptyIndexData
 * builds the smallest index, whose indented text must equal kEmptyIndexText. Its head, up to the
 * term index, is reused as the expected start of larger indexes.
 */
#include "json/value_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "../persist/empty_index_text.h"

#include "index/records.h"
#include "persist/index_data.h"
#include "capi/result_records.h"
#include "persist/json_records.h"

namespace quillrank {

// A record with the omit-when-empty option on a field of every kind.
struct OmitAll {
  std::string Text;
  int32_t Int = 0;
  double Double = 0;
  bool Bool = false;
  std::vector<int32_t> List;
  std::optional<std::vector<int32_t>> MaybeList;
  std::map<std::string, int32_t> Map;
  // Unlike Record, this field is left out when absent, but kept when engaged even if all its
  // values are zero.
  std::optional<BM25Params> Reference;
  // A plain record field is written even when every value in it is zero.
  BM25Params Record;
};

template <>
struct JsonRecord<OmitAll> {
  // The tuple's order sets the key order of the output, and the third argument true turns on
  // omission of empty values for each field.
  static constexpr auto fields = std::make_tuple(
      jsonField("Text", &OmitAll::Text, true), jsonField("Int", &OmitAll::Int, true),
      jsonField("Double", &OmitAll::Double, true), jsonField("Bool", &OmitAll::Bool, true),
      jsonField("List", &OmitAll::List, true), jsonField("MaybeList", &OmitAll::MaybeList, true),
      jsonField("Map", &OmitAll::Map, true), jsonField("Reference", &OmitAll::Reference, true),
      jsonField("Record", &OmitAll::Record, true));
};

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

template <class T>
std::string compact(const T& value) {
  Result<std::string> text = writeCompact(value);
  EXPECT_TRUE(text.ok()) << text.status().text();
  // An empty result after a failure also makes the caller's comparison fail, since none of the
  // expected texts here is empty.
  return text.ok() ? text.value() : "";
}

template <class T>
std::string indented(const T& value) {
  // An empty prefix with a two-space indent is the layout that kEmptyIndexText is written in.
  Result<std::string> text = writeIndented(value, "", "  ");
  EXPECT_TRUE(text.ok()) << text.status().text();
  return text.ok() ? text.value() : "";
}

IndexData emptyIndexData() {
  IndexData data;
  data.Version = "1.0";
  data.Params = DefaultBM25Params;
  // emplace engages both lists as empty, so they are written as [] rather than the null that a
  // reset list gives.
  data.TermIndex.emplace();
  data.DocIndex.emplace();
  data.StatsComputed = true;
  return data;
}

// The first seven lines of every indented index with the default parameters.
const std::string kIndentedIndexHead =
    std::string(kEmptyIndexText).substr(0, std::string_view(kEmptyIndexText).find("  \"term_index\""));

TEST(JsonWrite, WritesTheEmptyIndexAsThirteenIndentedLines) {
  // Version, params, both empty lists, the counts and the stats flag are all written at their
  // defaults, while absent documents and token lists are left out.
  EXPECT_EQ(indented(emptyIndexData()), kEmptyIndexText);
}

TEST(JsonWrite, WritesAListOfTwoTextsAsFourLines) {
  EXPECT_EQ(indented(std::vector<std::string>{"a", "b"}), "[\n  \"a\",\n  \"b\"\n]");
  EXPECT_EQ(compact(std::vector<std::string>{"a", "b"}), "[\"a\",\"b\"]");
}

TEST(JsonWrite, WritesEveryRecordWithItsKeysInDeclaredOrder) {
  // Negative zero keeps its sign and is written as -0.
  EXPECT_EQ(compact(std::vector<SearchResult>{{"d1", 0.5}, {"d2", -0.0}}),
            "[{\"DocID\":\"d1\",\"Score\":0.5},{\"DocID\":\"d2\",\"Score\":-0}]");
  EXPECT_EQ(compact(std::vector<BatchSearchResult>{{"q", {{"d", 1}}}, {"", {}}}),
            "[{\"Query\":\"q\",\"Results\":[{\"DocID\":\"d\",\"Score\":1}]},"
            "{\"Query\":\"\",\"Results\":[]}]");
  EXPECT_EQ(compact(TermIDFPair{"zeta", 0.1, 3}), "{\"Term\":\"zeta\",\"IDF\":0.1,\"DocCount\":3}");
  EXPECT_EQ(compact(TermMatch{"a", 2, 0}), "{\"Term\":\"a\",\"Frequency\":2,\"Position\":0}");
  EXPECT_EQ(compact(DefaultBM25Params), "{\"K1\":1.2,\"B\":0.75,\"Epsilon\":0.25}");
  // A small IDF comes out in exponent form as 1e-7, with no plus sign and no padded exponent.
  EXPECT_EQ(compact(TermEntryRecord{"t", 1, {0}, {2}, 1e-7}),
            "{\"Term\":\"t\",\"DocCount\":1,\"DocIDs\":[0],\"TermCounts\":[2],\"IDF\":1e-7}");
  EXPECT_EQ(
      compact(DocumentEntryRecord{"d", 2, 1, {"t"}, {2}}),
      "{\"DocID\":\"d\",\"TotalTerms\":2,\"UniqueTerms\":1,\"Terms\":[\"t\"],"
      "\"TermFreqs\":[2]}");
}

TEST(JsonWrite, TellsAbsentFromEmptyAtEveryDepth) {
  using TokenLists = std::optional<std::vector<std::optional<std::vector<std::string>>>>;
  // A disengaged optional writes null and an engaged empty one writes [], and the same holds for
  // each inner element.
  EXPECT_EQ(compact(TokenLists()), "null");
  EXPECT_EQ(compact(TokenLists(std::in_place)), "[]");
  EXPECT_EQ(compact(TokenLists(
                {std::nullopt, std::vector<std::string>{}, std::vector<std::string>{"a"}})),
            "[null,[],[\"a\"]]");
  using PackedTokenLists = PackedList<PackedList<std::string>>;
  // PackedList follows the same rule: default-constructed writes null and in_place writes [].
  EXPECT_EQ(compact(PackedTokenLists()), "null");
  EXPECT_EQ(compact(PackedTokenLists(std::in_place)), "[]");
  EXPECT_EQ(compact(PackedTokenLists{std::nullopt, PackedList<std::string>(std::in_place), {"a"}}),
            "[null,[],[\"a\"]]");

  IndexData data = emptyIndexData();
  // Resetting turns term_index into null, and a nullopt pushed into DocIndex shows that the list's
  // elements can be absent too.
  data.TermIndex.reset();
  data.DocIndex.push_back(std::nullopt);
  data.DocIndex.push_back(
      DocumentEntryRecord{"d", 0, 0, std::nullopt, PackedList<int32_t>(std::in_place)});
  EXPECT_EQ(compact(data),
            "{\"version\":\"1.0\",\"params\":{\"K1\":1.2,\"B\":0.75,\"Epsilon\":0.25},"
            "\"term_index\":null,\"doc_index\":[null,{\"DocID\":\"d\",\"TotalTerms\":0,"
            "\"UniqueTerms\":0,\"Terms\":null,\"TermFreqs\":[]}],\"total_documents\":0,"
            "\"avg_doc_length\":0,\"stats_computed\":true}");
}

TEST(JsonWrite, IndentsAWholeIndexWithDocumentsAndTokenLists) {
  IndexData data = emptyIndexData();
  data.TermIndex.push_back(TermEntryRecord{"alpha", 1, {0}, {2}, 0.5});
  data.DocIndex.push_back(DocumentEntryRecord{"d1", 2, 1, {"alpha"}, {2}});
  data.TotalDocuments = 1;
  data.AvgDocLength = 2;
  // The outer lists are non-empty, so they are written, and their empty text, empty token list and
  // absent token list appear as "", [] and null.
  data.Documents = {"alpha alpha", ""};
  data.TokenizedDocs = {PackedList<std::string>(std::in_place), std::nullopt};
  EXPECT_EQ(indented(data), kIndentedIndexHead +
                                "  \"term_index\": [\n"
                                "    {\n"
                                "      \"Term\": \"alpha\",\n"
                                "      \"DocCount\": 1,\n"
                                "      \"DocIDs\": [\n"
                                "        0\n"
                                "      ],\n"
                                "      \"TermCounts\": [\n"
                                "        2\n"
                                "      ],\n"
                                "      \"IDF\": 0.5\n"
                                "    }\n"
                                "  ],\n"
                                "  \"doc_index\": [\n"
                                "    {\n"
                                "      \"DocID\": \"d1\",\n"
                                "      \"TotalTerms\": 2,\n"
                                "      \"UniqueTerms\": 1,\n"
                                "      \"Terms\": [\n"
                                "        \"alpha\"\n"
                                "      ],\n"
                                "      \"TermFreqs\": [\n"
                                "        2\n"
                                "      ]\n"
                                "    }\n"
                                "  ],\n"
                                "  \"total_documents\": 1,\n"
                                "  \"avg_doc_length\": 2,\n"
                                "  \"stats_computed\": true,\n"
                                "  \"documents\": [\n"
                                "    \"alpha alpha\",\n"
                                "    \"\"\n"
                                "  ],\n"
                                "  \"tokenized_docs\": [\n"
                                "    [],\n"
                                "    null\n"
                                "  ]\n"
                                "}");
}

TEST(JsonWrite, LeavesOutDocumentsAndTokenListsOnlyWhenAbsentOrEmpty) {
  IndexData data = emptyIndexData();
  // An empty version and a false flag are still written, so these index keys do not take part in
  // omission.
  data.Version.clear();
  data.StatsComputed = false;
  const std::string kKept =
      "{\"version\":\"\",\"params\":{\"K1\":1.2,\"B\":0.75,\"Epsilon\":0.25},"
      "\"term_index\":[],\"doc_index\":[],\"total_documents\":0,\"avg_doc_length\":0,"
      "\"stats_computed\":false";
  EXPECT_EQ(compact(data), kKept + "}");
  // Engaging the lists without elements still leaves them out, so both absent and empty count as
  // empty here.
  data.Documents.emplace();
  data.TokenizedDocs.emplace();
  EXPECT_EQ(compact(data), kKept + "}");
  // One element is enough to write the lists, even when that element is an empty text or a null
  // list.
  data.Documents.push_back("");
  data.TokenizedDocs.push_back(std::nullopt);
  EXPECT_EQ(compact(data), kKept + ",\"documents\":[\"\"],\"tokenized_docs\":[null]}");
}

TEST(JsonWrite, OmitsOnlyEmptyValuesOfEachKindAndNeverARecord) {
  // With every field at its default only Record remains: empty text, zero int and double, false,
  // empty containers and absent optionals are all left out.
  EXPECT_EQ(compact(OmitAll{}), "{\"Record\":{\"K1\":0,\"B\":0,\"Epsilon\":0}}");
  OmitAll negativeZero;
  // Negative zero counts as empty like 0.0, and an engaged but empty optional list counts as empty
  // like an absent one.
  negativeZero.Double = -0.0;
  negativeZero.MaybeList.emplace();
  EXPECT_EQ(compact(negativeZero), compact(OmitAll{}));
  // Reference is engaged with zero values and is kept, and the Int of -1 shows that non-zero
  // negatives are kept.
  OmitAll full{"t", -1, 0.5, true, {1}, std::vector<int32_t>{2}, {{"k", 3}}, BM25Params{}, {}};
  EXPECT_EQ(compact(full),
            "{\"Text\":\"t\",\"Int\":-1,\"Double\":0.5,\"Bool\":true,\"List\":[1],"
            "\"MaybeList\":[2],\"Map\":{\"k\":3},\"Reference\":{\"K1\":0,\"B\":0,\"Epsilon\":0},"
            "\"Record\":{\"K1\":0,\"B\":0,\"Epsilon\":0}}");
}

TEST(JsonWrite, WritesMapKeysInUnsignedByteOrderWhateverTheMapOrder) {
  std::map<std::string, int32_t, std::greater<>> reversed{{"totalFreq", 7}, {"docCount", 2}};
  // The keys come out in byte order even though this map iterates in descending order.
  EXPECT_EQ(compact(reversed), "{\"docCount\":2,\"totalFreq\":7}");
  std::unordered_map<std::string, int32_t> hashed{{"\xC3\xA9", 1}, {"z", 2}, {"ab", 3},
                                                  {"a", 4},        {"", 5},  {"B", 6}};
  // Compared as unsigned bytes, the empty key comes first, upper case comes before lower case, a
  // comes before ab, and a key starting at or above 0x80 sorts after every ASCII key.
  EXPECT_EQ(compact(hashed), "{\"\":5,\"B\":6,\"a\":4,\"ab\":3,\"z\":2,\"\xC3\xA9\":1}");
  EXPECT_EQ(indented(reversed), "{\n  \"docCount\": 2,\n  \"totalFreq\": 7\n}");
  EXPECT_EQ(compact(std::map<std::string, int32_t>{}), "{}");
  // An absent map writes null rather than {}.
  EXPECT_EQ(compact(std::optional<std::map<std::string, int32_t>>{}), "null");
}

TEST(JsonWrite, FailsWholeWhenANumberDeepInsideIsNaNOrInfinite) {
  std::vector<BatchSearchResult> batch(3, BatchSearchResult{"q", {{"d1", 1}, {"d2", 0.5}}});
  // The NaN sits in the last result of the last query, so the whole call must still fail after
  // most of the text has been written.
  batch[2].Results[1].Score = std::nan("");
  EXPECT_FALSE(writeCompact(batch).ok());
  EXPECT_FALSE(writeIndented(batch, "", "  ").ok());

  IndexData data = emptyIndexData();
  TermEntryRecord term{"t", 0, PackedList<int32_t>(std::in_place),
                       PackedList<int32_t>(std::in_place), 1};
  // The negative-infinite IDF follows four valid term entries.
  for (int i = 0; i < 4; ++i) data.TermIndex.push_back(term);
  term.IDF = -kInfinity;
  data.TermIndex.push_back(term);
  EXPECT_FALSE(writeIndented(data, "", "  ").ok());

  data = emptyIndexData();
  // A non-finite parameter inside the params record fails the write as well.
  data.Params.Epsilon = kInfinity;
  EXPECT_FALSE(writeIndented(data, "", "  ").ok());
  EXPECT_FALSE(writeCompact(std::vector<TermIDFPair>{{"a", 1, 1}, {"b", kInfinity, 1}}).ok());
}

}  // namespace
}  // namespace quillrank
