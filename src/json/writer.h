// The one JSON writer of the library: result texts for the host (compact) and
// saved files (indented). It writes straight into one growing text, so
// a caller can stream a value of any size from its own tables, with no
// document tree in between.
//
// The caller drives it with a well-nested sequence of calls, one value at
// the top, a key before every member of an object:
//
//   JsonWriter writer = JsonWriter::compact();
//   writer.beginObject();
//   writer.key("DocID");
//   writer.string("d1");
//   writer.key("Score");
//   writer.number(0.5);
//   writer.endObject();
//   Result<std::string> text = std::move(writer).finish();  // {"DocID":"d1","Score":0.5}
//
// A NaN or infinite number has no JSON form: the writer remembers it and
// finish() then fails, so a caller never sees part of a text.
//
// A writer is used by one thread; separate writers share nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/status.h"
#include "json/number.h"

namespace quillrank {

// A text in a buffer from malloc: `size` bytes and a NUL after them.
struct MallocText {
  char* bytes;
  std::size_t size;
};

class JsonWriter {
 public:
  // No white space outside strings.
  static JsonWriter compact();
  // One member or element per line; every line after the first starts with
  // `prefix` and `indent` once per nesting level, a space follows each colon,
  // empty containers stay "[]" and "{}", and no line break ends the text.
  static JsonWriter indented(std::string_view prefix, std::string_view indent);

  void beginObject();
  void endObject();
  void beginArray();
  void endArray();
  // The key of the next member of the current object.
  void key(std::string_view name);
  void string(std::string_view text);
  void integer(int64_t value);
  // A NaN or infinite value makes finish() fail.
  void number(double value);
  void boolean(bool value);
  void null();
  // A value whose text the caller makes itself, for one who writes many
  // values of one shape: `fill(out)` writes at most `size` bytes of JSON text
  // at `out`, as they stand whatever the layout, and returns their end.
  template <class Fill>
  void value(std::size_t size, Fill fill) {
    beforeValue();
    advanceTo(fill(room(size)));
  }

  // Makes room for a text of `bytes` bytes in all, so that a caller who
  // knows roughly how long the text gets spares the writer its growing.
  void reserve(std::size_t bytes) {
    if (capacity_ < bytes) grow(bytes - length_);
  }

  // From here on, hands the text to `sink` a piece at a time as it grows
  // rather than keeping it whole, so that a text of any size goes straight
  // to a file through a small buffer; the pieces in order are the text.
  // flush() hands over the last piece.
  void streamTo(std::function<void(std::string_view)> sink);
  // Success once the whole text is with the sink, or the unsupported-value
  // failure (the sink may then hold part of a text, for the caller to drop).
  Status flush();

  // The whole text, or the unsupported-value failure.
  Result<std::string> finish() &&;
  // The same, where the writer keeps it: valid while the writer lives and
  // writes nothing more.
  Result<std::string_view> text() const;
  // The same, handed over without a copy: a malloc buffer of exactly the
  // text's length plus a terminating NUL, which the caller releases with
  // free().
  Result<MallocText> finishAsMallocText() &&;

 private:
  // What the next value or key follows.
  enum class Place : unsigned char { kFirst, kAfterValue, kAfterKey };

  JsonWriter(bool indented, std::string_view prefix, std::string_view indent);
  void beforeValue();
  void open(char bracket);
  void close(char bracket);
  void lineBreak();

  // At least `size` writable bytes after the text; a write then advances
  // length_ past what it wrote.
  char* room(std::size_t size) {
    if (capacity_ - length_ < size) grow(size);
    return buffer_.get() + length_;
  }
  void grow(std::size_t size);
  static Status unsupportedValue();
  void put(char byte) {
    *room(1) = byte;
    ++length_;
  }
  void put(std::string_view bytes);
  void advanceTo(const char* end) { length_ = end - buffer_.get(); }

  struct Free {
    void operator()(char* bytes) const { std::free(bytes); }
  };

  // The text is buffer_'s first length_ bytes; the rest, up to capacity_, is
  // room to write into, so a write is a plain store rather than a checked
  // append. A malloc buffer grows by realloc, which can move a large text's
  // pages rather than copy its bytes, and is never filled before use.
  std::unique_ptr<char, Free> buffer_;
  std::size_t capacity_ = 0;
  std::size_t length_ = 0;
  // When set, takes the text from the buffer whenever it runs out of room.
  std::function<void(std::string_view)> sink_;
  bool indented_;
  bool failed_ = false;
  Place place_ = Place::kFirst;
  std::size_t depth_ = 0;
  std::string indent_;
  // "\n", the prefix, then the indent once per level reached so far, or
  // more: a line break at depth d is the first 1 + prefix + d * indent bytes.
  std::string lineStart_;
  std::size_t prefixLength_;
  NumberFormatter numbers_;
};

}  // namespace quillrank
