// Lower-casing, the first step of every tokenization. An ASCII text only has
// its A to Z replaced; any other text is decoded and each code point replaced
// by its simple lower-case mapping, with every invalid byte written as U+FFFD,
// so the result is always valid UTF-8 and its byte length may differ (U+212A
// KELVIN SIGN becomes "k"). No special casing and no language rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillrank {

// The lower-cased text, or nullopt when lower-casing changes nothing, so that
// the caller goes on with its own text and nothing is copied.
std::optional<std::string> lowercase(std::string_view text);

// The two paths of lowercase(), public so that tests can hold them against
// each other. lowercaseAscii() needs every byte of `text` below 0x80 and never
// decodes; lowercaseGeneral() takes any text.
std::optional<std::string> lowercaseAscii(std::string_view text);
std::optional<std::string> lowercaseGeneral(std::string_view text);

}  // namespace quillrank
