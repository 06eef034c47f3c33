// The default tokenizer, used for every added document and every single
// query: lower-case, split at white space, trim each field to its first and
// last letter or number, and keep what is at least two bytes long. No stop
// words, no stemming, repeats kept.
#pragma once

#include <string_view>

#include "tokenize/tokenizer.h"

namespace quillrank {

// Has no state: any number of threads may call Tokenize at once.
class DefaultTokenizer final : public Tokenizer {
 public:
  // When lower-casing changes nothing, the returned list borrows `text` (the
  // caller keeps it alive and unchanged while using the list); otherwise the
  // list owns the lower-cased text.
  TokenList Tokenize(std::string_view text) const override;
};

}  // namespace quillrank
