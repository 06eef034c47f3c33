#include "capi/result_texts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

#include "capi/boundary.h"
#include "capi/result_records.h"
#include "json/escape.h"
#include "json/number.h"
#include "json/value_writer.h"
#include "json/writer.h"

namespace quillrank {
namespace {

// The result text of what a writer wrote, handed over without a copy; the
// empty text when it could not be written.
char* finishedText(JsonWriter&& writer) {
  Result<MallocText> text = std::move(writer).finishAsMallocText();
  if (!text.ok()) return resultText("");
  checkResultLength(text.value().size);
  return text.value().bytes;
}

template <class T>
char* compactText(const T& value) {
  JsonWriter writer = JsonWriter::compact();
  writeValue(writer, value);
  return finishedText(std::move(writer));
}

// The bytes of one hit around its id and its score, as JsonRecord<SearchResult>
// declares them.
constexpr std::string_view kBeforeId = R"({"DocID":")";
constexpr std::string_view kBeforeScore = R"(","Score":)";
// Ids longer than this are written in pieces, member by member, so that the
// room one hit asks for stays small.
constexpr std::size_t kLongId = 1024;

char* put(char* out, std::string_view bytes) {
  std::memcpy(out, bytes.data(), bytes.size());
  return out + bytes.size();
}

// A hit with a long id or a score that has no text, written as its record:
// rare, so kept out of the loop over the hits.
[[gnu::noinline]] void writeHitRecord(JsonWriter& writer, std::string_view id, double score) {
  writeValue(writer, SearchResult{std::string(id), score});
}

}  // namespace

char* rankedHitsText(const Index& index, std::span<const ScoredDocument> ranked) {
  JsonWriter writer = JsonWriter::compact();
  // The members' fixed bytes, a score's usual 18 digits and a path-like id
  // of some 40 bytes; a list of longer ids makes the writer grow.
  constexpr size_t kHitBytes = 80;
  writer.reserve(2 + kHitBytes * ranked.size());
  writer.beginArray();
  // Every hit has the same shape: its text is made in one piece, the same
  // bytes as the record's general writing gives.
  NumberFormatter numbers;
  size_t i = 0;
  index.visitDocIdTexts(ranked, [&](std::string_view id) {
    const double score = ranked[i++].score;
    if (id.size() > kLongId || !std::isfinite(score)) {
      // A NaN or infinite score has no text: the writer then fails.
      writeHitRecord(writer, id, score);
      return;
    }
    constexpr size_t kFixedBytes = kBeforeId.size() + kBeforeScore.size() + 1;
    writer.value(kFixedBytes + escapedRoom(id.size()) + kMaxNumberTextLength, [&](char* out) {
      out = put(out, kBeforeId);
      out = escapeJsonText(out, id, id.size()).end;
      out = put(out, kBeforeScore);
      out = numbers.format(out, score);
      *out++ = '}';
      return out;
    });
  });
  writer.endArray();
  return finishedText(std::move(writer));
}

char* tokensText(const TokenList& tokens) {
  return compactText(std::vector<std::string_view>(tokens.begin(), tokens.end()));
}

char* termIDFsText(const std::vector<TermIDFPair>& listing) { return compactText(listing); }

char* matchesText(const std::optional<std::vector<TermMatch>>& matches) {
  return compactText(matches);
}

char* termStatsText(const TermStats& stats) { return compactText(stats); }

char* tokenizedDocumentsText(const Index& index) {
  const TokenListTable& table = index.GetTokenizedDocuments();
  JsonWriter writer = JsonWriter::compact();
  if (!table.present()) {
    writer.null();
  } else {
    writer.beginArray();
    for (size_t position = 0; position < table.size(); ++position) {
      writeValue(writer, index.tokenTexts(position));
    }
    writer.endArray();
  }
  return finishedText(std::move(writer));
}

void BatchResultText::add(size_t resultIdx, const BatchSearchResult& result) {
  Result<std::string> text = writeCompact(result);
  if (text.ok()) pieces_[resultIdx] = std::move(text).value();
}

char* BatchResultText::finish() const {
  // A compact array is its elements joined by commas, written straight into
  // the buffer handed to the host.
  size_t size = 2 + (pieces_.empty() ? 0 : pieces_.size() - 1);
  for (const std::optional<std::string>& piece : pieces_) {
    if (!piece) return resultText("");
    size += piece->size();
  }
  char* buffer = resultBuffer(size);
  char* out = buffer;
  *out++ = '[';
  for (size_t i = 0; i < pieces_.size(); ++i) {
    if (i > 0) *out++ = ',';
    out = std::copy(pieces_[i]->begin(), pieces_[i]->end(), out);
  }
  *out = ']';
  return buffer;
}

}  // namespace quillrank
