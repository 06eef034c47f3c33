#include "tokenize/trim.h"

#include <cstddef>

#include "tokenize/code_points.h"
#include "tokenize/unicode_tables.h"
#include "tokenize/utf8.h"

namespace quillrank {
namespace {

bool isContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point that ends at byte `end` of `text` (0 < end <= size), read as
// decoding from the start of the text would read it: the nearest byte that
// can begin a sequence, at most three bytes back, begins it if its sequence
// ends exactly at `end`; otherwise the last byte is an invalid byte of its own.
DecodedCodePoint codePointBefore(std::string_view text, std::size_t end) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  if (bytes[end - 1] < 0x80) return {bytes[end - 1], 1, true};
  std::size_t lead = end - 1;
  while (lead > 0 && end - lead < 4 && isContinuationByte(bytes[lead])) --lead;
  DecodedCodePoint decoded = decodeUtf8(bytes + lead, bytes + end);
  if (decoded.wellFormed && lead + decoded.length == end) return decoded;
  return {kReplacementCharacter, 1, false};
}

bool isNeitherLetterNorNumber(char32_t codePoint) { return !unicode::isLetterOrNumber(codePoint); }

bool isNeitherLetterNorNumberNorDot(char32_t codePoint) {
  return codePoint != U'.' && isNeitherLetterNorNumber(codePoint);
}

}  // namespace

std::string_view trimBy(std::string_view text, TrimPredicate removes) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    DecodedCodePoint decoded = codePointAt(text, begin);
    if (!removes(decoded.codePoint)) break;
    begin += decoded.length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    DecodedCodePoint decoded = codePointBefore(text, end);
    if (!removes(decoded.codePoint)) break;
    end -= decoded.length;
  }
  return text.substr(begin, end - begin);
}

std::string_view edgeTrim(std::string_view text) { return trimBy(text, isNeitherLetterNorNumber); }

std::string_view edgeTrimKeepingDots(std::string_view text) {
  return trimBy(text, isNeitherLetterNorNumberNorDot);
}

}  // namespace quillrank
