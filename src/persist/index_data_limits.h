// What a loaded index must satisfy for searches, matches and saves to work:
// an index built by adding documents always does; a file may not.
#pragma once

#include "base/status.h"
#include "persist/index_data.h"

namespace quillrank {

// Refuses a record with a null term or document; with a term whose DocIDs
// and TermCounts differ in length or whose DocIDs name no document; with a
// document whose Terms and TermFreqs differ in length, or whose positive
// TermFreqs add up to more than its TotalTerms; and a record whose rebuilt
// document texts would together pass 2^31 - 1 bytes (a rebuilt text is as
// long as the counts claim).
Status checkIndexDataLimits(const IndexData& data);

}  // namespace quillrank
