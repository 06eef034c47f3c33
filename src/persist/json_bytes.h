// Byte classes that the JSON check and the JSON decoding share.
#pragma once

#include <array>
#include <cstddef>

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
  return (byte >= '0' && byte <= '9') || byte == '-' || byte == '+' || byte == '.' ||
         byte == 'e' || byte == 'E';
});

inline bool isWhitespace(unsigned char byte) { return kWhitespace[byte]; }
inline bool isNumberByte(unsigned char byte) { return kNumberByte[byte]; }

}  // namespace quillrank::json_bytes
