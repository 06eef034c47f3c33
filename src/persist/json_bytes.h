// Byte classes and fast byte scanning that the JSON check and the JSON
// decoding share.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// Eight bytes at a time, in the byte order of x86-64 and ARM.
namespace swar {
static_assert(std::endian::native == std::endian::little);

constexpr uint64_t kOnes = 0x0101010101010101;
constexpr uint64_t kHighBits = 0x8080808080808080;

inline uint64_t load(const unsigned char* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// High bit set in the first byte of `word` that is below `limit` (<= 0x80),
// and possibly in bytes after it; clear in every byte before it.
inline uint64_t bytesBelow(uint64_t word, unsigned char limit) {
  return (word - kOnes * limit) & ~word & kHighBits;
}

// The number of bytes at the start of `word` (in memory order) before its
// first non-zero byte; 8 when all are zero.
inline int bytesBefore(uint64_t word) { return std::countr_zero(word) / 8; }
}  // namespace swar

// Skips the bytes from `at` on that a string holds as they are, eight at a
// time while eight remain: it stops at or before the first quotation mark,
// backslash or byte below 0x20, and, when `asciiOnly`, byte from 0x80.
template <bool asciiOnly>
inline const unsigned char* skipPlainStringBytes(const unsigned char* at,
                                                 const unsigned char* end) {
  using namespace swar;
  while (end - at >= 8) {
    uint64_t word = load(at);
    uint64_t special = bytesBelow(word ^ (kOnes * '"'), 1) | bytesBelow(word ^ (kOnes * '\\'), 1) |
                       bytesBelow(word, 0x20);
    if constexpr (asciiOnly) special |= word & kHighBits;
    int plain = bytesBefore(special);
    at += plain;
    if (plain < 8) break;
  }
  return at;
}

// The first byte from `at` on that is not white space, or `end`. Indented
// texts put a run of spaces after most line feeds: those go eight at a time.
inline const unsigned char* skipWhitespace(const unsigned char* at, const unsigned char* end) {
  using namespace swar;
  while (at < end && isWhitespace(*at)) {
    ++at;
    while (end - at >= 8) {
      // The spaces that begin the word: the zero bytes before the first other one.
      int spaces = bytesBefore(load(at) ^ (kOnes * ' '));
      at += spaces;
      if (spaces < 8) break;
    }
  }
  return at;
}

}  // namespace quillrank::json_bytes
