// Trimming a text at its edges: code points are removed from the start while
// a predicate holds for them, then from the end; everything between the first
// and the last code point that fail it stays untouched.
#pragma once

#include <cstddef>
#include <string_view>

#include "tokenize/code_points.h"

namespace quillrank {

// The part of `text` that trimming leaves; empty when `removes(codePoint)`
// holds for every code point.
template <class Removes>
std::string_view trimBy(std::string_view text, Removes removes) {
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

// The edge trim: removes the code points that are neither a letter nor a
// number, so a token begins and ends with a letter or a number.
std::string_view edgeTrim(std::string_view text);

// The edge trim keeping dots: as edgeTrim(), but U+002E FULL STOP stays, so
// that ".5" and "5." reach the decimal test whole.
std::string_view edgeTrimKeepingDots(std::string_view text);

}  // namespace quillrank
