// Byte classes and fast byte scanning that the JSON check and the JSON
// decoding share.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "text/byte_words.h"

namespace quillrank::json_bytes {

template <class Predicate>
constexpr std::array<bool, 256> tableOf(Predicate predicate) {
  std::array<bool, 256> table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) table[byte] = predicate(byte);
  return table;
}

// Space, tab, line feed and carriage return: nothing else counts, not even a
// byte-order mark or a form feed.
inline constexpr auto kWhitespace = tableOf(
    [](std::size_t byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; });

// The bytes that may continue a number literal once it has begun.
inline constexpr auto kNumberByte = tableOf([](std::size_t byte) {
  return (byte >= '0' && byte <= '9') || byte == '-' || byte == '+' || byte == '.' || byte == 'e' ||
         byte == 'E';
});

inline bool isDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }
inline bool isWhitespace(unsigned char byte) { return kWhitespace[byte]; }
inline bool isNumberByte(unsigned char byte) { return kNumberByte[byte]; }

// Eight bytes at a time on every machine.
using Word = uint64_t;
inline constexpr Word kOnes = byte_words::kEveryByte<Word>;
inline constexpr Word kHighBits = byte_words::kHighBits<Word>;

// Skips the bytes from `at` on that a string holds as they are, eight at a
// time while eight remain: it stops at or before the first quotation mark,
// backslash or byte below 0x20, and, when `asciiOnly`, byte from 0x80.
template <bool asciiOnly>
inline const unsigned char* skipPlainStringBytes(const unsigned char* at,
                                                 const unsigned char* end) {
  using namespace byte_words;
  while (end - at >= 8) {
    Word word = loadLittleEndian<Word>(at);
    Word special = bytesBelow<Word>(word ^ (kOnes * '"'), 1) |
                   bytesBelow<Word>(word ^ (kOnes * '\\'), 1) | bytesBelow<Word>(word, 0x20);
    if constexpr (asciiOnly) special |= word & kHighBits;
    int plain = bytesBeforeFirstNonZero(special);
    at += plain;
    if (plain < 8) break;
  }
  return at;
}

// The first byte from `at` on that is not white space, or `end`. Indented
// texts put a run of spaces after most line feeds: those go eight at a time.
inline const unsigned char* skipWhitespace(const unsigned char* at, const unsigned char* end) {
  while (at < end && isWhitespace(*at)) {
    ++at;
    while (end - at >= 8) {
      // The spaces that begin the word: the zero bytes before the first other one.
      int spaces = byte_words::bytesBeforeFirstNonZero(byte_words::loadLittleEndian<Word>(at) ^
                                                       (kOnes * ' '));
      at += spaces;
      if (spaces < 8) break;
    }
  }
  return at;
}

}  // namespace quillrank::json_bytes
