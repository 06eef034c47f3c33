#include "tokenize/code_points.h"

namespace quillrank {
namespace {

bool isContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// A sequence is at most four bytes and only its first byte is no
// continuation byte, so the nearest such byte at most three bytes back begins
// the code point if its sequence ends exactly at `end`; otherwise the last
// byte is an invalid byte of its own, as decoding forwards finds it.
DecodedCodePoint nonAsciiCodePointBefore(std::string_view text, std::size_t end) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t lead = end - 1;
  while (lead > 0 && end - lead < 4 && isContinuationByte(bytes[lead])) --lead;
  DecodedCodePoint decoded = decodeUtf8(bytes + lead, bytes + end);
  if (decoded.wellFormed && lead + decoded.length == end) return decoded;
  return {kReplacementCharacter, 1, false};
}

}  // namespace quillrank
