#include "tokenize/smart_tokenizer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "tokenize/lowercase.h"
#include "tokenize/stopwords.h"
#include "tokenize/token_length.h"
#include "tokenize/trim.h"
#include "tokenize/white_space_split.h"

namespace quillrank {
namespace {

// The longest compound tried, in fields.
constexpr std::size_t kMaxCompoundLength = 3;

// Writes `token` to the end of the list's own text and adds it.
void appendToken(TokenList& tokens, std::string_view token) {
  std::string& text = tokens.ownedText();
  tokens.add(text.size(), token.size());
  text.append(token);
}

bool isKept(std::string_view piece, const StopwordSet& stopwords) {
  return isLongEnough(piece) && !stopwords.contains(piece);
}

}  // namespace

SmartTokenizer::SmartTokenizer(std::string language, CompoundWordSet compoundWords)
    : language(std::move(language)), compoundWords(std::move(compoundWords)) {}

SmartTokenizer NewSmartTokenizer(std::string language) {
  return SmartTokenizer(std::move(language), CompoundWordSet());
}

SmartTokenizer NewEnglishSmartTokenizer() { return NewSmartTokenizer("en"); }

TokenList SmartTokenizer::Tokenize(std::string_view text) const {
  std::optional<std::string> changed = lowercase(text);
  std::string_view lowered = changed ? std::string_view(*changed) : text;
  std::vector<std::string_view> fields = splitWhiteSpace(lowered);

  // Tokens are written to the list's own text: pieces joined across removed
  // punctuation are no byte range of the lower-cased text.
  TokenList tokens;
  tokens.own(std::string());
  tokens.ownedText().reserve(lowered.size());
  tokens.reserve(3 * fields.size());
  PieceList pieces{tokens.ownedText(), {}};
  std::string compound;
  const StopwordSet& stopwords = essentialStopwords();

  std::size_t i = 0;
  while (i < fields.size()) {
    // Membership in an empty set never holds: skip building the candidates.
    if (!compoundWords.empty()) {
      if (std::size_t length = appendCompound(fields, i, compound, tokens)) {
        i += length;
        continue;
      }
    }
    splitOnPunctuation(fields[i], pieces);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      if (isKept(pieces[k], stopwords)) {
        tokens.add(pieces.ranges[k].offset, pieces.ranges[k].length);
      }
    }
    ++i;
  }
  return tokens;
}

std::size_t SmartTokenizer::appendCompound(const std::vector<std::string_view>& fields,
                                           std::size_t first, std::string& compound,
                                           TokenList& tokens) const {
  std::array<std::string_view, kMaxCompoundLength> potentialCompound;
  std::size_t longest = std::min(kMaxCompoundLength, fields.size() - first);
  for (std::size_t length = longest; length > 0; --length) {
    compound.clear();
    for (std::size_t k = 0; k < length; ++k) {
      potentialCompound[k] = edgeTrim(fields[first + k]);
      if (k > 0) compound += ' ';
      compound += potentialCompound[k];
    }
    if (!compoundWords.contains(compound)) continue;
    // The compound itself is kept whatever its length; its words are filtered.
    appendToken(tokens, compound);
    for (std::size_t k = 0; k < length; ++k) {
      if (isKept(potentialCompound[k], essentialStopwords())) {
        appendToken(tokens, potentialCompound[k]);
      }
    }
    return length;
  }
  return 0;
}

}  // namespace quillrank
