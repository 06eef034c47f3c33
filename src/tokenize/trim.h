// Trimming a text at its edges: code points are removed from the start while
// a predicate holds for them, then from the end; everything between the first
// and the last code point that fail it stays untouched.
#pragma once

#include <string_view>

namespace quillrank {

// True for a code point that trimming removes.
using TrimPredicate = bool (*)(char32_t codePoint);

// The part of `text` that trimming by `removes` leaves; empty when every code
// point satisfies it.
std::string_view trimBy(std::string_view text, TrimPredicate removes);

// The edge trim: removes the code points that are neither a letter nor a
// number, so a token begins and ends with a letter or a number.
std::string_view edgeTrim(std::string_view text);

// The edge trim keeping dots: as edgeTrim(), but U+002E FULL STOP stays, so
// that ".5" and "5." reach the decimal test whole.
std::string_view edgeTrimKeepingDots(std::string_view text);

}  // namespace quillrank
