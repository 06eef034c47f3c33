#include "persist/ranked_hits_writer.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "persist/json_escape.h"
#include "persist/json_number.h"

namespace quillrank {
namespace {

constexpr std::string_view kBeforeId = R"({"DocID":")";
constexpr std::string_view kBeforeScore = R"(","Score":)";
// Ids longer than this are written in pieces, member by member, so that the
// room one hit asks for stays small.
constexpr std::size_t kLongId = 1024;

char* put(char* out, std::string_view bytes) {
  std::memcpy(out, bytes.data(), bytes.size());
  return out + bytes.size();
}

// The object of one hit, member by member.
void writeHitMembers(JsonWriter& writer, std::string_view id, double score) {
  writer.beginObject();
  writer.key("DocID");
  writer.string(id);
  writer.key("Score");
  writer.number(score);
  writer.endObject();
}

}  // namespace

void writeRankedHits(JsonWriter& writer, const Index& index,
                     std::span<const ScoredDocument> ranked) {
  // The members' fixed bytes, a score's usual 18 digits and a path-like id
  // of some 40 bytes; a list of longer ids makes the writer grow.
  constexpr size_t kHitBytes = 80;
  writer.reserve(2 + kHitBytes * ranked.size());
  writer.beginArray();
  // Every hit has the same shape: its text is made in one piece, the same
  // bytes as writeHitMembers writes.
  NumberFormatter numbers;
  size_t i = 0;
  index.visitDocIdTexts(ranked, [&](std::string_view id) {
    const double score = ranked[i++].Score;
    if (id.size() > kLongId || !std::isfinite(score)) {
      // A NaN or infinite score has no text: the writer then fails.
      writeHitMembers(writer, id, score);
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
}

}  // namespace quillrank
