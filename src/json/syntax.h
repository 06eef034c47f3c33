// The strict check that every JSON text passes before anything is read from
// it: exactly one value with only space, tab, line feed and carriage return
// around it, the number and escape grammar, no raw control byte in a string,
// and arrays and objects nested at most kMaxJsonDepth deep together. Bytes of
// 0x80 and above pass as they are; decoding turns broken UTF-8 into U+FFFD.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/status.h"

namespace quillrank {

inline constexpr int kMaxJsonDepth = 10000;

// Where the outermost array or object of a text and the containers directly
// in it have their items, as the check finds them on its way: for a caller
// that reads those items on several threads, each from its own place.
struct JsonOutline {
  struct Item {
    std::size_t begin = 0;  // the item's key in an object, else its value
    std::size_t end = 0;    // one past the last byte of its value
    // When the value is an array or an object: its number of items, and
    // where some of them begin (their key in an object): the first, then
    // each first one that begins at least `spacing` bytes after the last
    // one noted.
    std::size_t count = 0;
    std::vector<std::size_t> splits;
  };
  std::size_t spacing = std::size_t{1} << 16;
  // The outermost container's items, the first `maxItems` of them; whether
  // that was all of them. Nothing for a text whose value is no container.
  std::size_t maxItems = 64;
  std::vector<Item> items;
  bool complete = true;
};

// Success, or a syntax error naming the byte offset where the text went
// wrong. Iterative: the nesting depth of the text costs no stack. With an
// outline, also fills it (meaningful only when the text is accepted).
Status checkJsonSyntax(std::string_view text, JsonOutline* outline = nullptr);

}  // namespace quillrank
