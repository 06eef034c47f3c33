// Word-at-a-time tests on ASCII text: most indexed text is plain ASCII, and
// its lower-casing and white-space split never decode it.
#pragma once

#include <bit>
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

// For a word of ASCII bytes: 0x80 in each byte from `low` to `high`, else 0.
// Adding at most 0x80 to a byte below 0x80 never carries into its neighbour.
inline Word bytesInRange(Word word, unsigned char low, unsigned char high) {
  Word atLeastLow = word + kEveryByte * (0x80 - low);
  Word aboveHigh = word + kEveryByte * (0x7F - high);
  return atLeastLow & ~aboveHigh & kHighBits;
}

// The number of bytes marked with 0x80 in `mask`, which marks nothing else:
// the multiplication adds up the marks in the top byte.
inline std::size_t countMarkedBytes(Word mask) {
  return static_cast<std::size_t>(((mask >> 7) * kEveryByte) >> (8 * (sizeof(Word) - 1)));
}

// The word whose lowest byte is the first at `at`, on either byte order, so
// that counting trailing zero bits of a mask finds its first byte.
inline Word loadLittleEndian(const char* at) {
  if constexpr (std::endian::native == std::endian::little) return loadWord(at);
  Word word = 0;
  for (std::size_t i = sizeof(Word); i-- > 0;) {
    word = (word << 8) | static_cast<unsigned char>(at[i]);
  }
  return word;
}

}  // namespace quillrank::ascii
