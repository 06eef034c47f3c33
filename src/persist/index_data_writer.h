// The saved form of an index written straight from its live tables through
// the index's readers: the record of "index.json" (or the index file) and the
// documents file, with no copy of the tables in between. The keys and their
// order are those that IndexData declares, which a test holds this writing
// to.
#pragma once

#include "index/index.h"
#include "json/writer.h"

namespace quillrank {

// The IndexData record of `index`; `includeDocuments` adds the document texts
// and the token lists when the index holds a document.
void writeIndexData(JsonWriter& writer, const Index& index, bool includeDocuments);

// The documents file: the rebuilt text of every document.
void writeDocumentTexts(JsonWriter& writer, const Index& index);

}  // namespace quillrank
