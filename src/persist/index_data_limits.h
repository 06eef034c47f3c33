// What a loaded index must satisfy for searches, matches and saves to work:
// an index built by adding documents always does; a file may not.
#pragma once

#include "base/status.h"
#include "persist/index_data.h"

namespace quillrank {

// Refuses a record with a null term or document; with a term whose DocIDs
// and TermCounts differ in length or whose DocIDs name no document; with a
// document whose Terms and TermFreqs differ in length, or whose positive
// TermFreqs add up to more than its TotalTerms (a rebuilt document text
// would otherwise be as long as the counts claim).
Status checkIndexDataLimits(const IndexData& data);

}  // namespace quillrank
