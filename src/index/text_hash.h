// A fast, well-mixed 64-bit hash of a byte string for the index's hash tables.
// Interning every token of every added document runs through it, so it reads
// eight bytes at a time; it uses only 64-bit arithmetic so that 32-bit ARM
// runs it as well.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace quillrank {

inline uint64_t hashText(std::string_view text) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
  const char* at = text.data();
  size_t remaining = text.size();
  uint64_t state = 0x243F6A8885A308D3ULL ^ text.size();
  uint64_t word;
  while (remaining >= 8) {
    std::memcpy(&word, at, 8);
    state = (state ^ word) * kMultiplier;
    state ^= state >> 29;
    at += 8;
    remaining -= 8;
  }
  word = 0;
  if (remaining != 0) std::memcpy(&word, at, remaining);
  state = (state ^ word) * kMultiplier;
  // Final avalanche, so that every input bit reaches the bits the tables use.
  state ^= state >> 30;
  state *= 0xBF58476D1CE4E5B9ULL;
  state ^= state >> 27;
  state *= 0x94D049BB133111EBULL;
  state ^= state >> 31;
  return state;
}

}  // namespace quillrank
