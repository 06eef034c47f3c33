// The smart tokenizer, which the host creates and names by handle for its
// batch queries and for tokenizing texts: lower-case and split at white space
// like the default tokenizer, cut each field at punctuation (keeping English
// contractions and decimal numbers whole, joining a one-byte piece to a longer
// neighbour), then drop pieces shorter than two bytes and the essential stop
// words.
#pragma once

#include <array>
#include <boost/unordered/unordered_flat_set.hpp>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tokenize/piece_list.h"
#include "tokenize/tokenizer.h"

namespace quillrank {

// The 28 characters at which a field is cut, in this order.
inline constexpr std::string_view structuralPunctuation = "{}[]()\"':;!?@#$%^&*+=|\\/<>~`";

// A field holding one of these anywhere stays whole. The apostrophe is U+0027.
inline constexpr std::array<std::string_view, 6> contractionPatterns = {"n't", "'re", "'ve",
                                                                        "'ll", "'d",  "'m"};

// Compounds of one to three words joined by single spaces.
using CompoundWordSet = boost::unordered_flat_set<std::string>;

// Never changes after creation, so any number of threads may call Tokenize
// on one tokenizer at once. Tokenize needs buildEssentialStopwords() to have
// run. The returned list owns its text.
class SmartTokenizer final : public Tokenizer {
 public:
  SmartTokenizer(std::string language, CompoundWordSet compoundWords);

  TokenList Tokenize(std::string_view text) const override;

  // Punctuation splitting. Pure functions of their arguments; a field is one
  // field of the white-space split of a lower-cased text.

  // Replaces the pieces of `pieces` by those of `field`, written to its text.
  static void splitOnPunctuation(std::string_view field, PieceList& pieces);
  // True when one of contractionPatterns occurs anywhere in `field`.
  static bool isLikelyContraction(std::string_view field);
  // True for exactly one dot among at least one decimal digit (category Nd)
  // and nothing else: "3.14", ".5", "5.".
  static bool isLikelyDecimal(std::string_view token);
  // Joins each one-byte piece with a longer neighbour, in non-overlapping
  // pairs from the start: "x", "yz", "w" become "xyz", "w".
  static void mergeAdjacentLetters(PieceList& pieces);

  // Stored without validation and read by nothing.
  const std::string language;
  // Empty in every tokenizer the host can create.
  const CompoundWordSet compoundWords;

 private:
  // The compound step at field `first`: the compounds of three, two and one
  // fields from there, as far as the fields reach, longest first. On a match
  // appends the compound and its words to `tokens` and returns the number of
  // fields it took; otherwise returns 0. `compound` is scratch space.
  std::size_t appendCompound(const std::vector<std::string_view>& fields, std::size_t first,
                             std::string& compound, TokenList& tokens) const;
};

// A tokenizer with the given language tag and no compound words.
SmartTokenizer NewSmartTokenizer(std::string language);
// NewSmartTokenizer("en").
SmartTokenizer NewEnglishSmartTokenizer();

}  // namespace quillrank
