#include "tokenize/lowercase.h"

#include <cstddef>

#include "tokenize/ascii.h"
#include "tokenize/code_points.h"
#include "tokenize/unicode_tables.h"
#include "tokenize/utf8.h"

namespace quillrank {
namespace {

bool isAsciiUpper(char byte) { return byte >= 'A' && byte <= 'Z'; }

char asciiLower(char byte) { return isAsciiUpper(byte) ? static_cast<char>(byte + 0x20) : byte; }

ascii::Word upperCaseBytes(ascii::Word word) { return ascii::bytesInRange(word, 'A', 'Z'); }

bool hasAsciiUpper(std::string_view text) {
  ascii::Word upper = 0;
  std::size_t i = 0;
  for (; i + sizeof(ascii::Word) <= text.size(); i += sizeof(ascii::Word)) {
    upper |= upperCaseBytes(ascii::loadWord(text.data() + i));
  }
  for (; i < text.size(); ++i) upper |= isAsciiUpper(text[i]);
  return upper != 0;
}

// True when lower-casing rewrites the code point: it maps elsewhere, or it is
// an invalid byte that becomes U+FFFD.
bool changes(const DecodedCodePoint& decoded) {
  return !decoded.wellFormed || unicode::simpleLowercase(decoded.codePoint) != decoded.codePoint;
}

}  // namespace

std::optional<std::string> lowercase(std::string_view text) {
  return ascii::isAscii(text) ? lowercaseAscii(text) : lowercaseGeneral(text);
}

std::optional<std::string> lowercaseAscii(std::string_view text) {
  if (!hasAsciiUpper(text)) return std::nullopt;
  std::string lowered(text);
  char* at = lowered.data();
  std::size_t i = 0;
  for (; i + sizeof(ascii::Word) <= lowered.size(); i += sizeof(ascii::Word)) {
    ascii::Word word = ascii::loadWord(at + i);
    // 0x80 shifted right by two is 0x20, the distance from 'A' to 'a'.
    ascii::storeWord(at + i, word | (upperCaseBytes(word) >> 2));
  }
  for (; i < lowered.size(); ++i) at[i] = asciiLower(at[i]);
  return lowered;
}

std::optional<std::string> lowercaseGeneral(std::string_view text) {
  // The unchanged prefix is copied in one piece once the first change shows.
  std::size_t firstChange = 0;
  while (firstChange < text.size()) {
    DecodedCodePoint decoded = codePointAt(text, firstChange);
    if (changes(decoded)) break;
    firstChange += decoded.length;
  }
  if (firstChange == text.size()) return std::nullopt;

  std::string lowered;
  lowered.reserve(text.size());
  lowered.append(text.substr(0, firstChange));
  for (std::size_t i = firstChange; i < text.size();) {
    DecodedCodePoint decoded = codePointAt(text, i);
    // An invalid byte decodes to U+FFFD, which maps to itself.
    appendUtf8(lowered, unicode::simpleLowercase(decoded.codePoint));
    i += decoded.length;
  }
  return lowered;
}

}  // namespace quillrank
