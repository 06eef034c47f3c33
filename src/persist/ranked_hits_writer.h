// The hits of a search written straight from the index: the same text as the
// list of SearchResult records they stand for, with each document's id text
// read where the index keeps it rather than copied into a record first.
#pragma once

#include <span>

#include "index/index.h"
#include "persist/json_writer.h"

namespace quillrank {

// Writes `ranked` (positions of `index`'s documents, best first) as a JSON
// array of {"DocID", "Score"} objects.
void writeRankedHits(JsonWriter& writer, const Index& index,
                     std::span<const ScoredDocument> ranked);

}  // namespace quillrank
