// Saving an index as one indented JSON file (a path ending in ".json") or as
// a directory holding "index.json" and, when document texts are saved,
// "documents.json"; and loading it back, reading and decoding everything
// before the index is touched so that a failed load changes nothing.
//
// These are the index's Save and Load, kept with the file formats: the index
// files stand above the index and reach it through its public interface
// only, its readers for a save and its one entry point for loaded tables.
#pragma once

#include <string>

#include "base/status.h"
#include "index/index.h"

namespace quillrank {

// Refreshes the statistics, then saves; `includeDocuments` adds the rebuilt
// document texts and the recorded token lists. A failed save leaves an
// earlier save at the same path whole.
Status Save(Index& index, const std::string& path, bool includeDocuments);

// Replaces the index's contents from a saved index; `loadCorpus` also
// restores the token lists and, in the directory form, reads the documents
// file. A failed load leaves the index as it was.
Status Load(Index& index, const std::string& path, bool loadCorpus);

}  // namespace quillrank
