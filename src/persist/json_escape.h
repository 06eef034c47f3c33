// Texts as JSON strings. Any bytes may occur in a text; the string written
// is always valid UTF-8 and safe to embed in HTML: control bytes, the quote
// and the backslash are escaped, "<", ">" and "&" become \u003c, \u003e and
// \u0026, U+2028 and U+2029 become \u2028 and \u2029, and each byte that does
// not begin a well-formed UTF-8 sequence becomes \ufffd on its own.
#pragma once

#include <string>
#include <string_view>

namespace quillrank {

// Appends `text` to `out` as a JSON string, quotation marks included.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace quillrank
