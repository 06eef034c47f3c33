/*
 * Names a JSON value's kind from its first byte and keeps only the first type error of a decode,
 * skipping the mismatched value so the read goes on.
 */
#include "json/reader.h"

#include <string>

namespace quillrank::json_reader_internal {

const char* valueName(unsigned char first) {
  switch (first) {
    case '"':
      return "a string";
    case '[':
      return "an array";
    case '{':
      return "an object";
    case 't':
    case 'f':
      return "a bool";
    default:
      // Null never gets here, since decode consumes it first; what remains is a minus sign or a
      // digit.
      return "a number";
  }
}

void JsonDecoder::mismatch(const char* expected) {
  noteTypeError(scanner_.offset(), valueName(scanner_.peek()), expected);
  scanner_.skipValue();
}

void JsonDecoder::noteTypeError(std::size_t offset, const char* found, const char* expected) {
  // Later errors are dropped.
  if (!firstError_.ok()) return;
  firstError_ = Status::failure("type error at byte " + std::to_string(offset) + ": " + found +
                                " cannot be read into " + expected);
}

}  // namespace quillrank::json_reader_internal
