/*
 * Checks writeRankedHits, which writes hits as a JSON array of objects with a DocID and a Score.
 * Its output must equal the same array built through JsonWriter's beginArray, key, string and
 * number calls, for ids that need escaping and for ids of many lengths. A NaN or infinite score
 * must make the writer's finish fail.
 */
#include "persist/ranked_hits_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tokenize/default_tokenizer.h"

namespace quillrank {
namespace {

// Ids that the string rule leaves alone or changes, at lengths around the
// eight-byte words the escaping reads, and longer than one hit's room.
std::vector<std::string> sampleIds() {
  // The ids cover an empty id, quotes and backslashes, HTML characters, control bytes, and valid,
  // separator, invalid and cut-off UTF-8.
  std::vector<std::string> ids = {"d1", "", "a\"b\\c", "<tag>&amp;", "tab\there\n", "\x01\x1f",
                                  "caf\xc3\xa9", "line\xe2\x80\xa8sep", "bad \xff byte", "\xe2\x82"};
  // Each length gives a plain run of 'p' and a copy with a quote in the middle, so an escape must
  // be found inside long ids, not only at their edges.
  for (size_t length : {7, 8, 9, 15, 16, 17, 1024, 1025, 5000}) {
    std::string plain(length, 'p');
    ids.push_back(plain);
    std::string special = plain;
    special[length / 2] = '"';
    ids.push_back(special);
  }
  return ids;
}

std::unique_ptr<Index> indexWithIds(const std::vector<std::string>& ids) {
  // Every document gets the same one-word text, so only the ids differ between hits.
  auto index = NewIndex(static_cast<int32_t>(ids.size()), 0);
  for (const std::string& id : ids) EXPECT_TRUE(index->AddDocument(id, "word", DefaultTokenizer()).ok());
  return index;
}

// The hits written member by member through the writer's general calls.
std::string memberByMember(const Index& index, const std::vector<ScoredDocument>& ranked) {
  JsonWriter writer = JsonWriter::compact();
  writer.beginArray();
  for (const ScoredDocument& hit : ranked) {
    writer.beginObject();
    writer.key("DocID");
    writer.string(index.docIdText(static_cast<size_t>(hit.position)));
    writer.key("Score");
    writer.number(hit.Score);
    writer.endObject();
  }
  writer.endArray();
  // value() assumes the finish succeeded, which holds only for finite scores.
  return std::move(writer).finish().value();
}

TEST(RankedHitsWriter, WritesTheSameTextAsTheWritersGeneralCalls) {
  std::vector<std::string> ids = sampleIds();
  auto index = indexWithIds(ids);
  // The scores hold ties, very large and very small magnitudes, both signed zeros and an inexact
  // sum, so both paths must format numbers alike.
  const double scores[] = {2.5, 2.5, 1e21, 1e-7, 0.0, -0.0, 0.1 + 0.2, -1.75};
  std::vector<ScoredDocument> ranked;
  for (size_t i = 0; i < ids.size(); ++i) {
    // Positions run in reverse, so the hits do not follow the order the documents were added.
    ranked.push_back({scores[i % std::size(scores)], static_cast<int32_t>(ids.size() - 1 - i)});
  }
  // Counts of zero, one and all hits cover the empty array and the commas between objects.
  for (size_t count : {size_t{0}, size_t{1}, ranked.size()}) {
    std::vector<ScoredDocument> hits(ranked.begin(), ranked.begin() + count);
    JsonWriter writer = JsonWriter::compact();
    writeRankedHits(writer, *index, hits);
    EXPECT_EQ(std::move(writer).finish().value(), memberByMember(*index, hits)) << count;
  }
}

TEST(RankedHitsWriter, FailsOnANaNOrInfiniteScore) {
  auto index = indexWithIds({"d1", "d2"});
  // Only the second hit is bad, so the failure must follow a hit that was already written.
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    JsonWriter writer = JsonWriter::compact();
    writeRankedHits(writer, *index, std::vector<ScoredDocument>{{1.0, 0}, {bad, 1}});
    // The call itself is not checked; the failure shows when finish is called.
    EXPECT_FALSE(std::move(writer).finish().ok());
  }
}

}  // namespace
}  // namespace quillrank
