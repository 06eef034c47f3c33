// Doubles as JSON numbers: the shortest digits that read back to the same
// double, laid out plainly for zero and for magnitudes from 1e-6 up to but
// excluding 1e21, and in exponent form otherwise (1e-7, 1.5e-8, 1e-10,
// 1e+21). Saved IDFs and scores must read back bit for bit, and a reader
// must see the same text for the same double on every machine.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillrank {

// The longest text formatNumber gives is 25 bytes ("-0.000001" and 16 more
// digits); room for this many is always enough.
inline constexpr std::size_t kMaxNumberTextLength = 32;

// Writes the finite double `x` at `out`, which has room for
// kMaxNumberTextLength bytes, and returns the end of the text. NaN and the
// infinities have no JSON form: the caller must keep them away.
char* formatNumber(char* out, double x);

// formatNumber that remembers the last number's text: ranked scores and saved
// IDFs come in runs of equal values, and a repeat copies that text rather
// than formatting the number again.
class NumberFormatter {
 public:
  // As formatNumber; bytes after the text, within the room, may change too.
  char* format(char* out, double x);

 private:
  uint64_t lastBits_ = 0;
  std::size_t lastLength_ = 0;  // 0: nothing formatted yet
  char last_[kMaxNumberTextLength] = {};
};

}  // namespace quillrank
