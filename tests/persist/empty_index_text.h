// The saved form of a new index with the default parameters, statistics
// refreshed and no documents: thirteen indented lines, no line break at the end.
#pragma once

namespace quillrank {

inline constexpr char kEmptyIndexText[] =
    "{\n"
    "  \"version\": \"1.0\",\n"
    "  \"params\": {\n"
    "    \"K1\": 1.2,\n"
    "    \"B\": 0.75,\n"
    "    \"Epsilon\": 0.25\n"
    "  },\n"
    "  \"term_index\": [],\n"
    "  \"doc_index\": [],\n"
    "  \"total_documents\": 0,\n"
    "  \"avg_doc_length\": 0,\n"
    "  \"stats_computed\": true\n"
    "}";

}  // namespace quillrank
