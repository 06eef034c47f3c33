/*
 * Keeps the essential stop words in one heap-allocated set, built from a fixed list and only read
 * afterwards. buildEssentialStopwords must run before essentialStopwords, which reads through the
 * pointer that building sets.
 */
#include "tokenize/stopwords.h"

#include <array>

namespace quillrank {
namespace {

constexpr std::array<std::string_view, 67> kEssentialStopwords = {
    "a",    "an",    "the",   "and",   "or",    "but",   "nor",    "yet",
    "so",   "of",    "in",    "to",    "for",   "with",  "by",     "over",
    "on",   "at",    "from",  "it",    "its",   "this",  "that",   "these",
    "those", "i",    "you",   "he",    "she",   "we",    "they",   "is",
    "are",  "was",   "were",  "be",    "been",  "being", "have",   "has",
    "had",  "do",    "does",  "did",   "will",  "would", "could",  "should",
    "may",  "might", "how",   "what",  "when",  "where", "why",    "who",
    "all",  "any",   "each",  "every", "no",    "some",  "very",   "too",
    "as",   "just",  "only"};

// Never destroyed: the set serves until the process ends.
StopwordSet* stopwordSet = nullptr;

}  // namespace

void buildEssentialStopwords() {
  if (stopwordSet != nullptr) return;
  auto* set = new StopwordSet();
  set->reserve(kEssentialStopwords.size());
  for (std::string_view word : kEssentialStopwords) set->insert(word);
  // The pointer is published only after every word is inserted, so a non-null pointer means a
  // complete set.
  stopwordSet = set;
}

const StopwordSet& essentialStopwords() { return *stopwordSet; }

}  // namespace quillrank
