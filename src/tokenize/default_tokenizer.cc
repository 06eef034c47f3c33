/*
 * Lower-cases the text, splits it at white space, edge-trims each field and records each token of
 * at least two bytes as an offset and length into the list's text.
 */
#include "tokenize/default_tokenizer.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tokenize/lowercase.h"
#include "tokenize/token_length.h"
#include "tokenize/trim.h"
#include "tokenize/white_space_split.h"

namespace quillrank {

TokenList DefaultTokenizer::Tokenize(std::string_view text) const {
  TokenList tokens;
  std::string_view lowered = text;
  if (std::optional<std::string> changed = lowercase(text)) {
    tokens.own(std::move(*changed));
    // Offsets are taken against the list's owned copy, not `text`, because lower-casing can change
    // byte lengths.
    lowered = tokens.ownedText();
  } else {
    tokens.borrow(text);
  }
  std::vector<std::string_view> fields = splitWhiteSpace(lowered);
  tokens.reserve(fields.size());
  for (std::string_view field : fields) {
    std::string_view token = edgeTrim(field);
    if (isLongEnough(token)) tokens.add(token.data() - lowered.data(), token.size());
  }
  return tokens;
}

}  // namespace quillrank
