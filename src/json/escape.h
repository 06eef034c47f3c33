// The string rule: how the bytes of a text are written inside a JSON
// string. Any bytes may occur in a text; what is written is always valid
// UTF-8 and safe to embed in HTML: control bytes, the quote and the backslash
// are escaped, "<", ">" and "&" become \u003c, \u003e and \u0026, U+2028 and
// U+2029 become \u2028 and \u2029, and each byte that does not begin a
// well-formed UTF-8 sequence becomes \ufffd on its own. The quotation marks
// around the string are the writer's.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillrank {

struct EscapedPiece {
  std::size_t consumed;  // bytes of the text that were escaped
  char* end;             // end of what was written
};

// Escapes the text from its start until at least min(limit, text.size())
// bytes are consumed; a UTF-8 sequence is never split, so up to three bytes
// more may be. Writing a long text in pieces gives the same bytes as writing
// it whole, with bounded room for each piece. Bytes after the returned end,
// within the room below, may be overwritten.
EscapedPiece escapeJsonText(char* out, std::string_view text, std::size_t limit);

// The room escapeJsonText needs with a given limit: at most six bytes are
// written per byte consumed, and never more than this in all.
constexpr std::size_t escapedRoom(std::size_t limit) { return 6 * (limit + 3); }

}  // namespace quillrank
