// What a loaded index must satisfy for searches, matches and saves to work:
// an index built by adding documents always does; a file may not.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

#include "base/status.h"
#include "index/loaded_tables.h"
#include "persist/index_data.h"

namespace quillrank {

// The most bytes that the rebuilt texts of all documents may take together,
// as a save with documents writes them: what a 32-bit count can measure,
// like every text the library hands out. Without it, a few bytes of counts
// could make a later save build a text of many gigabytes.
inline constexpr int64_t kMaxDocumentTextBytes = INT32_MAX;

// Refuses a record with a null term or document; with a term whose DocIDs
// and TermCounts differ in length or whose DocIDs name no document; with a
// document whose Terms and TermFreqs differ in length, or whose positive
// TermFreqs add up to more than its TotalTerms; and a record whose rebuilt
// document texts would together pass kMaxDocumentTextBytes (a rebuilt text
// is as long as the counts claim).
Status checkIndexDataLimits(const IndexData& data);

// The same of single entries: the term at `position` of a record of
// `documents` documents; the document at `position`, whose rebuilt text is
// added to `textBytes`, the bytes of the texts before it.
Status checkTerm(const LoadedTerm& term, size_t position, size_t documents);
Status checkDocument(const LoadedDocument& document, size_t position, int64_t& textBytes);

}  // namespace quillrank
