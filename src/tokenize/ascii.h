// Word-at-a-time tests on ASCII text: most indexed text is plain ASCII, and
// its lower-casing and white-space split never decode it.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace quillrank::ascii {

using Word = std::size_t;

// 0x01 in every byte of a word, and 0x80 in every byte.
inline constexpr Word kEveryByte = ~Word{0} / 0xFF;
inline constexpr Word kHighBits = kEveryByte * 0x80;

inline Word loadWord(const char* at) {
  Word word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

inline void storeWord(char* at, Word word) { std::memcpy(at, &word, sizeof word); }

// True when every byte of the text is below 0x80.
inline bool isAscii(std::string_view text) {
  const char* at = text.data();
  std::size_t size = text.size();
  Word seen = 0;
  std::size_t i = 0;
  for (; i + sizeof(Word) <= size; i += sizeof(Word)) seen |= loadWord(at + i);
  for (; i < size; ++i) seen |= static_cast<unsigned char>(at[i]);
  return (seen & kHighBits) == 0;
}

// For a word of ASCII bytes: 0x80 in each byte that is 'A' to 'Z', else 0.
// No byte below 0x80 carries into its neighbour when 0x3F or 0x25 is added.
inline Word upperCaseBytes(Word word) {
  Word atLeastA = word + kEveryByte * (0x80 - 'A');
  Word aboveZ = word + kEveryByte * (0x80 - 'Z' - 1);
  return atLeastA & ~aboveZ & kHighBits;
}

}  // namespace quillrank::ascii
