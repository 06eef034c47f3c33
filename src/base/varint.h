// Unsigned integers in 7-bit groups, low group first, the high bit of each
// byte set while more follow: small values, the common case of text ids and
// counts, take one or two bytes instead of four. Used for the lists that
// searches never read (recorded tokens, a document's terms), which then
// cost a fraction of their plain size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillrank::varint {

template <class Bytes, class Unsigned = uint32_t>
void append(Bytes& bytes, Unsigned value) {
  while (value >= 0x80) {
    bytes.push_back(static_cast<uint8_t>(value | 0x80));
    value >>= 7;
  }
  bytes.push_back(static_cast<uint8_t>(value));
}

// Writes the value at `out`, which has room for ten bytes; gives the number
// of bytes written.
template <class Unsigned>
std::size_t write(uint8_t* out, Unsigned value) {
  std::size_t size = 0;
  while (value >= 0x80) {
    out[size++] = static_cast<uint8_t>(value | 0x80);
    value >>= 7;
  }
  out[size++] = static_cast<uint8_t>(value);
  return size;
}

// Reads the value at `at` and moves `at` past it.
template <class Unsigned = uint32_t>
Unsigned read(const uint8_t*& at) {
  Unsigned value = *at & 0x7F;
  for (int shift = 7; *at++ & 0x80; shift += 7) value |= static_cast<Unsigned>(*at & 0x7F) << shift;
  return value;
}

// Signed values as unsigned ones, small magnitudes of either sign small.
inline uint32_t fromSigned(int32_t value) {
  return (static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31);
}
inline int32_t toSigned(uint32_t value) {
  return static_cast<int32_t>((value >> 1) ^ (~(value & 1) + 1));
}

}  // namespace quillrank::varint
