/*
 * Binds trimBy() to two predicates: edgeTrim drops code points that are neither a letter nor a
 * number, and edgeTrimKeepingDots also spares full stops.
 */
#include "tokenize/trim.h"

#include "text/unicode_tables.h"

namespace quillrank {

std::string_view edgeTrim(std::string_view text) {
  return trimBy(text, [](char32_t codePoint) { return !unicode::isLetterOrNumber(codePoint); });
}

std::string_view edgeTrimKeepingDots(std::string_view text) {
  return trimBy(text, [](char32_t codePoint) {
    return codePoint != U'.' && !unicode::isLetterOrNumber(codePoint);
  });
}

}  // namespace quillrank
