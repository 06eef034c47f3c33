// Reading steps over a JSON text that has passed checkJsonSyntax: they rely
// on its grammar (every string closed, every bracket matched, every literal
// whole) instead of checking it a second time, which keeps decoding fast.
// Nothing here recurses; skipping a value of any depth uses one counter.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "json/bytes.h"

namespace quillrank {

class JsonScanner {
 public:
  // `checkedText` must have passed checkJsonSyntax and outlive the scanner.
  explicit JsonScanner(std::string_view checkedText)
      : begin_(reinterpret_cast<const unsigned char*>(checkedText.data())),
        at_(begin_),
        end_(begin_ + checkedText.size()) {
    skipWhitespace();
  }

  // The byte offset of the value about to be read, for error texts.
  std::size_t offset() const { return static_cast<std::size_t>(at_ - begin_); }

  // The first byte of the value about to be read: '"', '[', '{', 't', 'f',
  // 'n', '-' or a digit.
  unsigned char peek() const { return *at_; }

  // Consumes the opening bracket of the array or object about to be read.
  void enter() { ++at_; }

  // Before each item of an entered array or object: true when an item
  // follows (the scanner then stands at its value, or at its key in an
  // object), false when the container has ended (its closing bracket read).
  bool nextItem() {
    skipWhitespace();
    if (*at_ == ']' || *at_ == '}') {
      ++at_;
      return false;
    }
    if (*at_ == ',') {
      ++at_;
      skipWhitespace();
    }
    return true;
  }

  // Reads a member key and the colon after it. The view is valid until the
  // next call.
  std::string_view readKey();

  // Reads the string about to be read into `out`, replacing its contents:
  // escapes resolved, surrogate pairs joined, every other surrogate escape
  // and every byte that does not begin a well-formed UTF-8 sequence U+FFFD.
  void readText(std::string& out);

  // Reads the number literal about to be read, as it stands in the text.
  std::string_view readNumberLiteral() {
    const unsigned char* start = at_;
    do ++at_;
    while (at_ < end_ && json_bytes::isNumberByte(*at_));
    return {reinterpret_cast<const char*>(start), static_cast<std::size_t>(at_ - start)};
  }

  // Reads the literal true or false about to be read.
  bool readBool() {
    bool value = *at_ == 't';
    at_ += value ? 4 : 5;
    return value;
  }

  // Reads the literal null about to be read.
  void skipNull() { at_ += 4; }

  // Skips the value about to be read, however deeply it nests.
  void skipValue();

 private:
  void skipWhitespace() { at_ = json_bytes::skipWhitespace(at_, end_); }
  // Past the closing quotation mark of the string whose opening one is at
  // `from`; the string may hold escapes.
  static const unsigned char* stringEnd(const unsigned char* from);
  // Appends the string whose opening quotation mark is at `at_`, decoded.
  void appendDecoded(std::string& out);
  // Appends the escape at `escape` decoded, returning the byte after it.
  static const unsigned char* appendEscape(std::string& out, const unsigned char* escape);

  const unsigned char* begin_;
  const unsigned char* at_;
  const unsigned char* end_;
  std::string keyBuffer_;
};

}  // namespace quillrank
