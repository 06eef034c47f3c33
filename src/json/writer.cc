#include "json/writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "base/large_pages.h"
#include "json/escape.h"
#include "json/number.h"

namespace quillrank {
namespace {

// A long text is escaped in pieces of this many bytes, so the room it needs
// stays small however long the text is.
constexpr std::size_t kTextPiece = 4096;

// A streamed text passes through a buffer of this many bytes: small enough
// to stay in the processor's cache and to be allocated once, large enough
// that handing it over costs little.
constexpr std::size_t kStreamPiece = std::size_t{1} << 18;

// Line starts up to this long are copied as one fixed-size block, with no
// call to a copy of any length: an indented saved index is largely short
// lines.
constexpr std::size_t kShortLine = 32;

}  // namespace

JsonWriter JsonWriter::compact() { return JsonWriter(false, {}, {}); }

JsonWriter JsonWriter::indented(std::string_view prefix, std::string_view indent) {
  return JsonWriter(true, prefix, indent);
}

JsonWriter::JsonWriter(bool indented, std::string_view prefix, std::string_view indent)
    : indented_(indented), indent_(indent), prefixLength_(prefix.size()) {
  lineStart_.push_back('\n');
  lineStart_.append(prefix);
  // Deeper levels ahead of need, so that a short line start can be copied
  // as a whole block.
  while (!indent_.empty() && lineStart_.size() < kShortLine) lineStart_.append(indent_);
}

void JsonWriter::grow(std::size_t size) {
  if (sink_) {
    if (length_ > 0) sink_(std::string_view(buffer_.get(), std::exchange(length_, 0)));
    if (capacity_ >= size) return;
  }
  std::size_t capacity = std::max(2 * capacity_, length_ + std::max<std::size_t>(size, 256));
  char* bytes = static_cast<char*>(std::realloc(buffer_.get(), capacity));
  if (bytes == nullptr) throw std::bad_alloc();
  buffer_.release();
  buffer_.reset(bytes);
  capacity_ = capacity;
  // A saved index is hundreds of megabytes of text written once.
  preferLargePages(bytes, capacity);
}

void JsonWriter::put(std::string_view bytes) {
  std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
  length_ += bytes.size();
}

void JsonWriter::lineBreak() {
  if (!indented_) return;
  std::size_t size = 1 + prefixLength_ + depth_ * indent_.size();
  if (size <= kShortLine && lineStart_.size() >= kShortLine) {
    std::memcpy(room(kShortLine), lineStart_.data(), kShortLine);
    length_ += size;
    return;
  }
  put(std::string_view(lineStart_).substr(0, size));
}

void JsonWriter::beforeValue() {
  switch (place_) {
    case Place::kAfterKey:
      break;
    case Place::kAfterValue:
      put(',');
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
  put(bracket);
  ++depth_;
  if (indented_ && lineStart_.size() < 1 + prefixLength_ + depth_ * indent_.size()) {
    lineStart_.append(indent_);
  }
  place_ = Place::kFirst;
}

void JsonWriter::close(char bracket) {
  --depth_;
  // An empty container closes at once: "[]", "{}".
  if (place_ != Place::kFirst) lineBreak();
  put(bracket);
  place_ = Place::kAfterValue;
}

void JsonWriter::beginObject() { open('{'); }
void JsonWriter::endObject() { close('}'); }
void JsonWriter::beginArray() { open('['); }
void JsonWriter::endArray() { close(']'); }

void JsonWriter::key(std::string_view name) {
  string(name);
  put(':');
  if (indented_) put(' ');
  place_ = Place::kAfterKey;
}

void JsonWriter::string(std::string_view text) {
  beforeValue();
  put('"');
  do {
    std::size_t limit = std::min(text.size(), kTextPiece);
    EscapedPiece piece = escapeJsonText(room(escapedRoom(limit)), text, limit);
    advanceTo(piece.end);
    text.remove_prefix(piece.consumed);
  } while (!text.empty());
  put('"');
}

void JsonWriter::integer(int64_t value) {
  beforeValue();
  constexpr std::size_t kMaxDigits = 20;  // "-9223372036854775808"
  char* out = room(kMaxDigits);
  advanceTo(std::to_chars(out, out + kMaxDigits, value).ptr);
}

void JsonWriter::number(double value) {
  beforeValue();
  if (!std::isfinite(value)) {
    failed_ = true;
    return;
  }
  advanceTo(numbers_.format(room(kMaxNumberTextLength), value));
}

void JsonWriter::boolean(bool value) {
  beforeValue();
  put(value ? "true" : "false");
}

void JsonWriter::null() {
  beforeValue();
  put("null");
}

void JsonWriter::streamTo(std::function<void(std::string_view)> sink) {
  sink_ = std::move(sink);
  reserve(kStreamPiece);
}

Status JsonWriter::flush() {
  if (failed_) return unsupportedValue();
  if (length_ > 0) sink_(std::string_view(buffer_.get(), std::exchange(length_, 0)));
  return Status::success();
}

Result<std::string> JsonWriter::finish() && {
  if (failed_) return unsupportedValue();
  return std::string(buffer_.get(), length_);
}

Result<std::string_view> JsonWriter::text() const {
  if (failed_) return unsupportedValue();
  return std::string_view(buffer_.get(), length_);
}

Result<MallocText> JsonWriter::finishAsMallocText() && {
  if (failed_) return unsupportedValue();
  put('\0');
  // Shrinking in place; should it fail, the larger buffer serves as well.
  char* bytes = static_cast<char*>(std::realloc(buffer_.get(), length_));
  if (bytes != nullptr) {
    buffer_.release();
    buffer_.reset(bytes);
  }
  return MallocText{buffer_.release(), length_ - 1};
}

Status JsonWriter::unsupportedValue() {
  return Status::failure("unsupported value: a NaN or infinite number");
}

}  // namespace quillrank
