// The strict JSON check, as one loop over the text with an explicit stack of
// the open containers, so a text nested 10000 deep is safe on a small thread
// stack.
#include "json/syntax.h"

#include <string>

#include "json/bytes.h"

namespace quillrank {
namespace {

// Bytes that a string may hold as they are: everything from 0x20 up but the
// quotation mark and the backslash.
constexpr auto kStringByte = json_bytes::tableOf(
    [](std::size_t byte) { return byte >= 0x20 && byte != '"' && byte != '\\'; });

constexpr auto kHexDigit = json_bytes::tableOf([](std::size_t byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f') ||
         (byte >= 'A' && byte <= 'F');
});

constexpr auto kEscapeLetter = json_bytes::tableOf([](std::size_t byte) {
  return byte == '"' || byte == '\\' || byte == '/' || byte == 'b' || byte == 'f' || byte == 'n' ||
         byte == 'r' || byte == 't';
});

class SyntaxChecker {
 public:
  explicit SyntaxChecker(std::string_view text)
      : begin_(reinterpret_cast<const unsigned char*>(text.data())),
        at_(begin_),
        end_(begin_ + text.size()) {}

  Status check();

 private:
  bool atByte(unsigned char byte) const { return at_ < end_ && *at_ == byte; }
  void skipWhitespace() { at_ = json_bytes::skipWhitespace(at_, end_); }
  // Each returns false after recording what went wrong.
  bool fail(const char* what);
  bool openContainer();
  bool afterValue();
  bool memberKey();
  bool scalar();
  bool string();
  bool escape();
  bool number();
  bool digits();
  bool literal(std::string_view word);

  const unsigned char* begin_;
  const unsigned char* at_;
  const unsigned char* end_;
  // The closing bracket of every open container, innermost last.
  std::string open_;
  bool done_ = false;
  std::string error_;
};

Status SyntaxChecker::check() {
  skipWhitespace();
  // Each turn reads one value: a scalar, or the opening of a container whose
  // items later turns read.
  while (!done_) {
    if (at_ < end_ && (*at_ == '[' || *at_ == '{')) {
      if (!openContainer()) return Status::failure(error_);
    } else if (!scalar() || !afterValue()) {
      return Status::failure(error_);
    }
  }
  return Status::success();
}

bool SyntaxChecker::fail(const char* what) {
  error_ = "syntax error at byte " + std::to_string(at_ - begin_) + ": " + what;
  return false;
}

bool SyntaxChecker::openContainer() {
  if (open_.size() == kMaxJsonDepth) return fail("arrays and objects nested too deep");
  bool object = *at_ == '{';
  open_.push_back(object ? '}' : ']');
  ++at_;
  skipWhitespace();
  if (atByte(open_.back())) {
    ++at_;
    open_.pop_back();
    return afterValue();
  }
  return !object || memberKey();
}

// Closes the containers that end here and moves on to the next item, or
// checks that only white space follows the outermost value.
bool SyntaxChecker::afterValue() {
  for (;;) {
    skipWhitespace();
    if (open_.empty()) {
      done_ = true;
      return at_ == end_ || fail("text after the value");
    }
    if (atByte(',')) {
      ++at_;
      skipWhitespace();
      return open_.back() == ']' || memberKey();
    }
    if (!atByte(open_.back())) return fail("',' or a closing bracket expected");
    ++at_;
    open_.pop_back();
  }
}

bool SyntaxChecker::memberKey() {
  if (!atByte('"')) return fail("a member key expected");
  if (!string()) return false;
  skipWhitespace();
  if (!atByte(':')) return fail("':' expected");
  ++at_;
  skipWhitespace();
  return true;
}

bool SyntaxChecker::scalar() {
  if (at_ == end_) return fail("a value expected");
  switch (*at_) {
    case '"':
      return string();
    case 't':
      return literal("true");
    case 'f':
      return literal("false");
    case 'n':
      return literal("null");
    default:
      return *at_ == '-' || json_bytes::isDigit(*at_) ? number() : fail("a value expected");
  }
}

bool SyntaxChecker::string() {
  ++at_;
  for (;;) {
    at_ = json_bytes::skipPlainStringBytes<false>(at_, end_);
    while (at_ < end_ && kStringByte[*at_]) ++at_;
    if (at_ == end_) return fail("unterminated string");
    if (*at_ == '"') {
      ++at_;
      return true;
    }
    if (*at_ != '\\') return fail("raw control byte in a string");
    if (!escape()) return false;
  }
}

bool SyntaxChecker::escape() {
  ++at_;
  if (at_ < end_ && kEscapeLetter[*at_]) {
    ++at_;
    return true;
  }
  if (!atByte('u')) return fail("invalid escape");
  ++at_;
  for (int digit = 0; digit < 4; ++digit, ++at_) {
    if (at_ == end_ || !kHexDigit[*at_]) return fail("four hexadecimal digits expected after \\u");
  }
  return true;
}

// An optional '-', "0" or a digit 1 to 9 followed by digits, an optional
// fraction, an optional exponent.
bool SyntaxChecker::number() {
  if (atByte('-')) ++at_;
  if (atByte('0')) {
    ++at_;
  } else if (!digits()) {
    return false;
  }
  if (atByte('.')) {
    ++at_;
    if (!digits()) return false;
  }
  if (atByte('e') || atByte('E')) {
    ++at_;
    if (atByte('+') || atByte('-')) ++at_;
    if (!digits()) return false;
  }
  return true;
}

bool SyntaxChecker::digits() {
  if (at_ == end_ || !json_bytes::isDigit(*at_)) return fail("a digit expected");
  while (at_ < end_ && json_bytes::isDigit(*at_)) ++at_;
  return true;
}

bool SyntaxChecker::literal(std::string_view word) {
  if (static_cast<std::size_t>(end_ - at_) < word.size() ||
      std::string_view(reinterpret_cast<const char*>(at_), word.size()) != word) {
    return fail("invalid literal");
  }
  at_ += word.size();
  return true;
}

}  // namespace

Status checkJsonSyntax(std::string_view text) { return SyntaxChecker(text).check(); }

}  // namespace quillrank
