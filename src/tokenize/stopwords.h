// The essential stop words: the 67 English function words that the smart
// tokenizer drops. Built once at library start-up, before any export can run,
// and only read afterwards.
#pragma once

#include <string_view>

#include <boost/unordered/unordered_flat_set.hpp>

namespace quillrank {

using StopwordSet = boost::unordered_flat_set<std::string_view>;

// Builds the process-wide set. Called once by start-up (and by test set-up)
// before any reader exists; a second call does nothing.
void buildEssentialStopwords();

// The process-wide set; buildEssentialStopwords() must have run.
const StopwordSet& essentialStopwords();

}  // namespace quillrank
