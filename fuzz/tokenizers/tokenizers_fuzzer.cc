// Tokenizes any bytes with the default tokenizer and with smart tokenizers
// (with and without compound words). The ASCII fast paths must agree with
// the general paths: lower-casing, the white-space split, reading code
// points backwards, and the default tokenizer as a whole against the same
// steps taken on the general paths only. Every token must be valid UTF-8,
// without white space; smart tokens must be kept tokens.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "tokenize/code_points.h"
#include "tokenize/default_tokenizer.h"
#include "tokenize/lowercase.h"
#include "tokenize/smart_tokenizer.h"
#include "tokenize/stopwords.h"
#include "tokenize/token_length.h"
#include "tokenize/trim.h"
#include "text/unicode_tables.h"
#include "tokenize/white_space_split.h"

using namespace quillrank;

namespace {

std::vector<std::string> tokensOf(const TokenList& list) {
  return std::vector<std::string>(list.begin(), list.end());
}

// Fields are byte ranges of the text: the same ranges, not only equal bytes.
bool sameRanges(const std::vector<std::string_view>& left,
                const std::vector<std::string_view>& right) {
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (left[i].data() != right[i].data() || left[i].size() != right[i].size()) return false;
  }
  return true;
}

bool hasWhiteSpace(std::string_view token) {
  for (std::size_t at = 0; at < token.size();) {
    DecodedCodePoint decoded = codePointAt(token, at);
    if (unicode::isWhiteSpace(decoded.codePoint)) return true;
    at += decoded.length;
  }
  return false;
}

// The default tokenizer taken step by step on the general paths.
std::vector<std::string> defaultTokensOnGeneralPaths(std::string_view text) {
  std::optional<std::string> lowered = lowercaseGeneral(text);
  std::string_view lower = lowered ? std::string_view(*lowered) : text;
  std::vector<std::string> tokens;
  for (std::string_view field : splitGeneralWhiteSpace(lower)) {
    std::string_view token = edgeTrim(field);
    if (isLongEnough(token)) tokens.emplace_back(token);
  }
  return tokens;
}

// Reading back from the end of each code point gives what reading forward
// gave there.
void checkBackwardReading(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    DecodedCodePoint forward = codePointAt(text, at);
    at += forward.length;
    DecodedCodePoint backward = codePointBefore(text, at);
    FUZZ_CHECK(backward.codePoint == forward.codePoint && backward.length == forward.length);
  }
}

void checkAsciiPathsAgree(std::string_view text) {
  std::string ascii(text);
  for (char& byte : ascii) byte &= 0x7F;
  FUZZ_CHECK(lowercaseAscii(ascii) == lowercaseGeneral(ascii));
  FUZZ_CHECK(sameRanges(splitAsciiWhiteSpace(ascii), splitGeneralWhiteSpace(ascii)));
}

// A compound keeps the spaces between its words, and is kept whatever its
// length; other tokens are long enough and no stop word.
void checkSmartTokens(const TokenList& tokens, bool hasCompounds) {
  for (std::string_view token : tokens) {
    FUZZ_CHECK(!token.empty() && fuzz::isValidUtf8(token));
    if (hasCompounds) continue;
    FUZZ_CHECK(!hasWhiteSpace(token) && isLongEnough(token) &&
               !essentialStopwords().contains(token));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  buildEssentialStopwords();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  checkAsciiPathsAgree(text);
  FUZZ_CHECK(lowercase(text) == lowercaseGeneral(text));
  FUZZ_CHECK(sameRanges(splitWhiteSpace(text), splitGeneralWhiteSpace(text)));
  checkBackwardReading(text);

  std::vector<std::string> tokens = tokensOf(DefaultTokenizer().Tokenize(text));
  FUZZ_CHECK(tokens == defaultTokensOnGeneralPaths(text));
  for (const std::string& token : tokens)
    FUZZ_CHECK(fuzz::isValidUtf8(token) && !hasWhiteSpace(token));

  static const SmartTokenizer english = NewEnglishSmartTokenizer();
  static const SmartTokenizer compounds("en", {"new york", "ab", "a b c", "the"});
  checkSmartTokens(english.Tokenize(text), false);
  checkSmartTokens(compounds.Tokenize(text), true);
  return 0;
}
