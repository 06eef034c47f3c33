// The strict check that every JSON text passes before anything is read from
// it: exactly one value with only space, tab, line feed and carriage return
// around it, the number and escape grammar, no raw control byte in a string,
// and arrays and objects nested at most kMaxJsonDepth deep together. Bytes of
// 0x80 and above pass as they are; decoding turns broken UTF-8 into U+FFFD.
#pragma once

#include <string_view>

#include "base/status.h"

namespace quillrank {

inline constexpr int kMaxJsonDepth = 10000;

// Success, or a syntax error naming the byte offset where the text went
// wrong. Iterative: the nesting depth of the text costs no stack.
Status checkJsonSyntax(std::string_view text);

}  // namespace quillrank
