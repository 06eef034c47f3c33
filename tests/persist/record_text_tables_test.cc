// The saved record read straight from its text against the general reading:
// for every text, either the straight reading declines (and the general one
// decides), or both take it and give the same index. The ordinary saved
// forms must be taken straight, in runs of any size.
#include "record_readings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "../index/test_corpus.h"
#include "../scratch_folder.h"
#include "index/index.h"
#include "json/writer.h"
#include "persist/file_system.h"
#include "persist/index_data_writer.h"

namespace quillrank {
namespace {

using record_readings::snapshot;

class RecordTextTablesTest : public ::testing::Test {
 protected:
  static std::optional<std::string> loadGenerally(std::string_view text, bool loadCorpus) {
    auto index = NewIndex(1, 1);
    if (!record_readings::loadGenerally(text, loadCorpus, *index)) return std::nullopt;
    return snapshot(*index);
  }

  // A refused load leaves the index as it was.
  std::optional<std::string> loadStraight(const std::string& text, size_t spacing,
                                          bool loadCorpus) {
    std::string file = folder_ / "index.json";
    std::ofstream(file, std::ios::binary) << text;
    Result<FileText> read = readFile(file);
    EXPECT_TRUE(read.ok());
    auto index = exampleIndex();
    std::optional<std::string> before = snapshot(*index);
    if (!record_readings::loadStraight(std::move(read).value(), spacing, loadCorpus, *index)) {
      EXPECT_EQ(snapshot(*index), before);
      return std::nullopt;
    }
    return snapshot(*index);
  }

  // Checks that both readings agree on `text` with runs of every size, and
  // whether the straight one took it.
  void expectAgreement(const std::string& text, bool takenStraight) {
    for (bool loadCorpus : {false, true}) {
      std::optional<std::string> general = loadGenerally(text, loadCorpus);
      for (size_t spacing : {size_t{1}, size_t{200}, size_t{1} << 16}) {
        std::optional<std::string> straight = loadStraight(text, spacing, loadCorpus);
        SCOPED_TRACE(text + "\nspacing " + std::to_string(spacing) + ", corpus " +
                     std::to_string(loadCorpus));
        EXPECT_EQ(straight.has_value(), takenStraight);
        if (straight) {
          ASSERT_TRUE(general.has_value());
          EXPECT_EQ(*straight, *general);
        }
      }
    }
  }

  // The saved form of a small index with its documents: terms of documents
  // of several runs, a term that only the token lists hold, counts beyond a
  // byte.
  static std::string savedText() {
    auto index = NewIndex(20, 20);
    for (int i = 0; i < 12; ++i) {
      std::string text = "t" + std::to_string(i % 5) + " common t" + std::to_string(i % 3);
      EXPECT_TRUE(index->AddDocument("d" + std::to_string(i), text, kTokens).ok());
    }
    std::string many;
    for (int i = 0; i < 300; ++i) many += "many ";
    EXPECT_TRUE(index->AddDocument("d5", many, kTokens).ok());
    index->computeStatistics();
    JsonWriter writer = JsonWriter::indented("", "  ");
    writeIndexData(writer, *index, true);
    return std::move(writer).finish().value();
  }

  // `text` with the first `from` replaced by `to`.
  static std::string replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }

  tests::ScratchFolder folder_;
};

TEST_F(RecordTextTablesTest, TakesSavedFormsAsTheGeneralReadingDoes) {
  const std::string saved = savedText();
  struct Case {
    std::string text;
    bool takenStraight;
  };
  const Case cases[] = {
      {saved, true},
      // Keys that only match folded, members unknown, null values and null
      // elements, which keep their defaults.
      {replaced(replaced(saved, "\"term_index\"", "\"TERM_INDEX\""), "\"DocIDs\"", "\"docids\""),
       true},
      {replaced(saved, "\"Term\": \"common\"", "\"Term\": null, \"Other\": [1, {\"a\": 2}]"), true},
      {replaced(saved, "\"IDF\": ", "\"IDF\": null, \"x\": "), true},
      {replaced(saved, "\"DocID\": \"d0\"", "\"DocID\": \"d\\u00e9\\ud800 \\\"\""), true},
      {replaced(saved, "\"Terms\": [", "\"Terms\": [null, \"\\u0074\\u0030\", "), false},
      {replaced(saved, "\"TermFreqs\": [", "\"TermFreqs\": [null, 1, "), false},
      {replaced(replaced(saved, "\"Terms\": [", "\"Terms\": [null, \"\xff\", "), "\"TermFreqs\": [",
                "\"TermFreqs\": [null, 0, "),
       true},
      {replaced(saved, "\"DocIDs\": [", "\"DocIDs\": null, \"x\": ["), false},
      {replaced(replaced(saved, "\"DocIDs\": [", "\"DocIDs\": null, \"x\": ["), "\"TermCounts\": [",
                "\"TermCounts\": null, \"y\": ["),
       true},
      {replaced(saved, "\"tokenized_docs\": [\n    [", "\"tokenized_docs\": [\n    null, [null, \"\\n\"], ["),
       true},
      {replaced(saved, "\"stats_computed\": true", "\"stats_computed\": false"), true},
      {replaced(saved, "\"documents\": [", "\"documents\": [null, "), true},
      {replaced(saved, "\"tokenized_docs\": [", "\"tokenized_docs\": null, \"z\": ["), true},
      {replaced(saved, "\"doc_index\": [", "\"doc_index\": null, \"z\": ["), false},
      // Repeated keys, read again over earlier values: left to the general
      // reading.
      {replaced(saved, "\"DocCount\": ", "\"DocCount\": 7, \"DOCCOUNT\": "), false},
      {replaced(saved, "\"version\"", "\"params\": {\"K1\": 3}, \"version\""), false},
      // Type errors, numbers out of range, null entries, broken limits.
      {replaced(saved, "\"DocCount\": ", "\"DocCount\": \"1\", \"x\": "), false},
      {replaced(saved, "\"DocCount\": ", "\"DocCount\": 2147483648, \"x\": "), false},
      {replaced(saved, "\"DocCount\": ", "\"DocCount\": 1.5, \"x\": "), false},
      {replaced(saved, "\"TotalTerms\": ", "\"TotalTerms\": 1e2, \"x\": "), false},
      {replaced(saved, "\"IDF\": ", "\"IDF\": 1e999, \"x\": "), false},
      {replaced(saved, "\"IDF\": ", "\"IDF\": true, \"x\": "), false},
      {replaced(saved, "\"Term\": ", "\"Term\": 5, \"x\": "), false},
      {replaced(saved, "\"doc_index\": [", "\"doc_index\": [null, "), false},
      {replaced(saved, "\"term_index\": [", "\"term_index\": [null, "), false},
      {replaced(saved, "\"DocIDs\": [", "\"DocIDs\": [99, "), false},
      {replaced(saved, "\"DocIDs\": [", "\"DocIDs\": [0, "), false},
      {replaced(saved, "\"TotalTerms\": ", "\"TotalTerms\": 0, \"x\": "), false},
      {replaced(saved, "\"documents\": [", "\"documents\": [1, "), false},
      {replaced(saved, "\"tokenized_docs\": [\n    [", "\"tokenized_docs\": [\n    [1], ["), false},
      {replaced(saved, "\"tokenized_docs\": [", "\"tokenized_docs\": {}, \"z\": ["), false},
      {replaced(saved, "\"params\": {", "\"params\": {\"K1\": \"x\", \"y\": "), false},
      // Not the ordinary form: entries too small to be taken straight, or a
      // record that is no object.
      {R"({"term_index": [{}, {}, {}], "doc_index": []})", false},
      {R"({"term_index": [], "doc_index": [], "documents": ["a", null]})", true},
      {"[]", false},
      {"null", false},
  };
  for (const Case& each : cases) expectAgreement(each.text, each.takenStraight);
}

}  // namespace
}  // namespace quillrank
