/*
 * Builds JSON text in one string from a stream of begin/end, key and value calls, each call
 * writing its own separator according to `place_`, what was written last. In the indented form,
 * `lineStart_` holds a newline, the prefix and one indent per level of the deepest level opened so
 * far, and each line break copies only the leading part it needs. A NaN or infinity just sets
 * `failed_`, and finish() then returns an error in place of the text.
 */
#include "persist/json_writer.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "persist/json_escape.h"
#include "persist/json_number.h"

namespace quillrank {

JsonWriter JsonWriter::compact() { return JsonWriter(false, {}, {}); }

JsonWriter JsonWriter::indented(std::string_view prefix, std::string_view indent) {
  return JsonWriter(true, prefix, indent);
}

JsonWriter::JsonWriter(bool indented, std::string_view prefix, std::string_view indent)
    : indented_(indented), indent_(indent), prefixLength_(prefix.size()) {
  lineStart_.push_back('\n');
  lineStart_.append(prefix);
}

void JsonWriter::lineBreak() {
  if (!indented_) return;
  // With a 2-byte prefix and a 4-byte indent at depth 3, this appends 1 + 2 + 12 = 15 bytes: the
  // newline, the prefix and three indents.
  text_.append(lineStart_, 0, 1 + prefixLength_ + depth_ * indent_.size());
}

void JsonWriter::beforeValue() {
  switch (place_) {
    case Place::kAfterKey:
      break;
    case Place::kAfterValue:
      text_.push_back(',');
      lineBreak();
      break;
    case Place::kFirst:
      // Inside a container that was empty so far; the top-level value has
      // no line before it.
      if (depth_ > 0) lineBreak();
      break;
  }
  place_ = Place::kAfterValue;
}

void JsonWriter::open(char bracket) {
  beforeValue();
  text_.push_back(bracket);
  ++depth_;
  // Grows only when a depth is reached for the first time, so later opens at that depth reuse the
  // bytes already there.
  if (indented_ && lineStart_.size() < 1 + prefixLength_ + depth_ * indent_.size()) {
    lineStart_.append(indent_);
  }
  place_ = Place::kFirst;
}

void JsonWriter::close(char bracket) {
  // Depth drops first, so the closing bracket is indented like the line that opened it.
  --depth_;
  // An empty container closes on its own line: "[]", "{}".
  if (place_ != Place::kFirst) lineBreak();
  text_.push_back(bracket);
  place_ = Place::kAfterValue;
}

void JsonWriter::beginObject() { open('{'); }
void JsonWriter::endObject() { close('}'); }
void JsonWriter::beginArray() { open('['); }
void JsonWriter::endArray() { close(']'); }

void JsonWriter::key(std::string_view name) {
  beforeValue();
  appendJsonString(text_, name);
  text_.push_back(':');
  if (indented_) text_.push_back(' ');
  place_ = Place::kAfterKey;
}

void JsonWriter::string(std::string_view text) {
  beforeValue();
  appendJsonString(text_, text);
}

void JsonWriter::integer(int32_t value) {
  beforeValue();
  // Twelve bytes hold the longest int32 text, "-2147483648", which takes 11.
  char digits[12];
  text_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void JsonWriter::number(double value) {
  beforeValue();
  // The separator is already written and the value is left out; finish() then returns the failure
  // instead of this text.
  if (!std::isfinite(value)) {
    failed_ = true;
    return;
  }
  char digits[kMaxNumberTextLength];
  text_.append(digits, formatNumber(digits, value));
}

void JsonWriter::boolean(bool value) {
  beforeValue();
  text_.append(value ? "true" : "false");
}

void JsonWriter::null() {
  beforeValue();
  text_.append("null");
}

Result<std::string> JsonWriter::finish() && {
  if (failed_) return Status::failure("unsupported value: a NaN or infinite number");
  return std::move(text_);
}

}  // namespace quillrank
