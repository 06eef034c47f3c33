// Reading code points out of a text by byte offset, with ASCII bytes taken
// as they are and only other bytes handed to the UTF-8 decoder.
#pragma once

#include <cstddef>
#include <string_view>

#include "tokenize/utf8.h"

namespace quillrank {

// The code point that begins at byte `offset` of `text`; offset < size.
inline DecodedCodePoint codePointAt(std::string_view text, std::size_t offset) {
  const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  if (begin[offset] < 0x80) return {begin[offset], 1, true};
  return decodeUtf8(begin + offset, begin + text.size());
}

}  // namespace quillrank
