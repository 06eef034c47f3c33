// Word-at-a-time tests on bytes: a word of 4 or 8 bytes is tested with a few
// arithmetic steps rather than a branch per byte. Most indexed text is plain
// ASCII, which the lower-casing and the white-space split never decode, and
// most JSON text is plain bytes that the writer copies and the reader skips
// in whole words.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace quillrank::byte_words {

// The machine's natural word; a caller that wants eight bytes on every
// machine says uint64_t.
using Word = std::size_t;

// 0x01 in every byte of a word, and 0x80 in every byte.
template <class W>
inline constexpr W kEveryByte = ~W{0} / 0xFF;
template <class W>
inline constexpr W kHighBits = kEveryByte<W> * 0x80;

// The bytes at `at` as they lie in memory.
template <class W>
inline W load(const void* at) {
  W word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

template <class W>
inline void store(void* at, W word) {
  std::memcpy(at, &word, sizeof word);
}

// The word whose lowest byte is the first at `at`, on either byte order, so
// that counting trailing zero bits of a mask finds its first byte.
template <class W>
inline W loadLittleEndian(const void* at) {
  if constexpr (std::endian::native == std::endian::little) return load<W>(at);
  const auto* bytes = static_cast<const unsigned char*>(at);
  W word = 0;
  for (std::size_t i = sizeof(W); i-- > 0;) word = (word << 8) | bytes[i];
  return word;
}

// High bit set in the first byte of `word` that is below `limit` (<= 0x80),
// and possibly in bytes after it; clear in every byte before it. Any bytes.
template <class W>
inline W bytesBelow(W word, unsigned char limit) {
  return (word - kEveryByte<W> * limit) & ~word & kHighBits<W>;
}

// For a word of ASCII bytes: 0x80 in each byte from `low` to `high`, else 0.
// Adding at most 0x80 to a byte below 0x80 never carries into its neighbour.
template <class W>
inline W bytesInRange(W word, unsigned char low, unsigned char high) {
  W atLeastLow = word + kEveryByte<W> * (0x80 - low);
  W aboveHigh = word + kEveryByte<W> * (0x7F - high);
  return atLeastLow & ~aboveHigh & kHighBits<W>;
}

// The number of bytes marked with 0x80 in `mask`, which marks nothing else:
// the multiplication adds up the marks in the top byte.
template <class W>
inline std::size_t countMarkedBytes(W mask) {
  return static_cast<std::size_t>(((mask >> 7) * kEveryByte<W>) >> (8 * (sizeof(W) - 1)));
}

// For a word loaded little-endian: the number of bytes before the first
// non-zero one; sizeof(W) when all are zero.
template <class W>
inline int bytesBeforeFirstNonZero(W word) {
  return std::countr_zero(word) / 8;
}

// True when every byte of the text is below 0x80.
inline bool isAscii(std::string_view text) {
  const char* at = text.data();
  std::size_t size = text.size();
  Word seen = 0;
  std::size_t i = 0;
  for (; i + sizeof(Word) <= size; i += sizeof(Word)) seen |= load<Word>(at + i);
  for (; i < size; ++i) seen |= static_cast<unsigned char>(at[i]);
  return (seen & kHighBits<Word>) == 0;
}

}  // namespace quillrank::byte_words
