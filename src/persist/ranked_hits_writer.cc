#include "persist/ranked_hits_writer.h"

namespace quillrank {

void writeRankedHits(JsonWriter& writer, const Index& index,
                     std::span<const ScoredDocument> ranked) {
  std::vector<std::string_view> ids = index.docIdTexts(ranked);
  // The members' fixed bytes, a score's usual 18 digits, and the id.
  constexpr size_t kHitBytes = 48;
  size_t idBytes = 0;
  for (std::string_view id : ids) idBytes += id.size();
  writer.reserve(2 + kHitBytes * ranked.size() + idBytes);
  writer.beginArray();
  for (size_t i = 0; i < ranked.size(); ++i) {
    Index::prefetchText(ids, i);
    writer.beginObject();
    writer.key("DocID");
    writer.string(ids[i]);
    writer.key("Score");
    writer.number(ranked[i].Score);
    writer.endObject();
  }
  writer.endArray();
}

}  // namespace quillrank
