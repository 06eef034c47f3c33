// Reading code points out of a text by byte offset, forwards and backwards,
// with ASCII bytes taken as they are and only other bytes decoded.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/utf8.h"

namespace quillrank {

// The code point that begins at byte `offset` of `text`; offset < size.
inline DecodedCodePoint codePointAt(std::string_view text, std::size_t offset) {
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  if (begin[offset] < 0x80) return {begin[offset], 1, true};
  return decodeUtf8(begin + offset, begin + text.size());
}

// codePointBefore() for a last byte of 0x80 or above.
DecodedCodePoint nonAsciiCodePointBefore(std::string_view text, std::size_t end);

// The code point that ends at byte `end` of `text` (0 < end <= size), the
// same one that decoding from the start of the text reads there.
inline DecodedCodePoint codePointBefore(std::string_view text, std::size_t end) {
  auto last = static_cast<unsigned char>(text[end - 1]);
  if (last < 0x80) return {last, 1, true};
  return nonAsciiCodePointBefore(text, end);
}

}  // namespace quillrank
