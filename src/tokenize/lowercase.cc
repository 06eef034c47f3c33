#include "tokenize/lowercase.h"

#include <cstddef>

#include "text/byte_words.h"
#include "text/unicode_tables.h"
#include "text/utf8.h"
#include "tokenize/code_points.h"

namespace quillrank {
namespace {

bool isAsciiUpper(char byte) { return byte >= 'A' && byte <= 'Z'; }

char asciiLower(char byte) { return isAsciiUpper(byte) ? static_cast<char>(byte + 0x20) : byte; }

byte_words::Word upperCaseBytes(byte_words::Word word) {
  return byte_words::bytesInRange(word, 'A', 'Z');
}

bool hasAsciiUpper(std::string_view text) {
  byte_words::Word upper = 0;
  std::size_t i = 0;
  for (; i + sizeof(byte_words::Word) <= text.size(); i += sizeof(byte_words::Word)) {
    upper |= upperCaseBytes(byte_words::load<byte_words::Word>(text.data() + i));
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
  return byte_words::isAscii(text) ? lowercaseAscii(text) : lowercaseGeneral(text);
}

std::optional<std::string> lowercaseAscii(std::string_view text) {
  if (!hasAsciiUpper(text)) return std::nullopt;
  std::string lowered(text);
  char* at = lowered.data();
  std::size_t i = 0;
  for (; i + sizeof(byte_words::Word) <= lowered.size(); i += sizeof(byte_words::Word)) {
    byte_words::Word word = byte_words::load<byte_words::Word>(at + i);
    // 0x80 shifted right by two is 0x20, the distance from 'A' to 'a'.
    byte_words::store(at + i, word | (upperCaseBytes(word) >> 2));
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
