#include "json/number.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace quillrank {
namespace {

// The standard library's shortest scientific text of a positive double is
// "d", "d.ddd", then "e", a sign and at least two exponent digits. Both
// layouts below rearrange that text where it stands.

// Drops the leading zero of a one-digit negative exponent: "1e-07" becomes
// "1e-7"; "1e-10" and "1e+21" stay.
char* cleanExponent(char* end) {
  if (end[-4] == 'e' && end[-3] == '-' && end[-2] == '0') {
    end[-2] = end[-1];
    return end - 1;
  }
  return end;
}

// Rewrites the scientific text at [begin, end), whose exponent lies from -6
// to 20 and so has exactly two digits, in positional notation with the same
// digits: no exponent, no trailing zero after the point, no bare point.
char* rewritePlain(char* begin, char* end) {
  int exponent = (end[-2] - '0') * 10 + (end[-1] - '0');
  if (end[-3] == '-') exponent = -exponent;
  char* digitsEnd = end - 4;
  int fractionDigits = digitsEnd - begin > 1 ? static_cast<int>(digitsEnd - begin) - 2 : 0;
  if (exponent < 0) {
    // "d.fff" becomes "0.", the zeros, "d" and "fff".
    int zeros = -exponent - 1;
    char first = begin[0];
    std::memmove(begin + 3 + zeros, begin + 2, fractionDigits);
    begin[2 + zeros] = first;
    std::memset(begin + 2, '0', zeros);
    begin[0] = '0';
    begin[1] = '.';
    return begin + 3 + zeros + fractionDigits;
  }
  if (fractionDigits <= exponent) {
    // All digits belong to the integer part, padded with zeros.
    std::memmove(begin + 1, begin + 2, fractionDigits);
    std::memset(begin + 1 + fractionDigits, '0', exponent - fractionDigits);
    return begin + 1 + exponent;
  }
  // The point moves right by `exponent` digits.
  std::memmove(begin + 1, begin + 2, exponent);
  begin[1 + exponent] = '.';
  return digitsEnd;
}

}  // namespace

char* formatNumber(char* out, double x) {
  if (std::signbit(x)) *out++ = '-';
  double magnitude = std::fabs(x);
  if (magnitude == 0) {
    *out++ = '0';
    return out;
  }
  char* end =
      std::to_chars(out, out + kMaxNumberTextLength - 1, magnitude, std::chars_format::scientific)
          .ptr;
  if (magnitude < 1e-6 || magnitude >= 1e21) return cleanExponent(end);
  return rewritePlain(out, end);
}

char* NumberFormatter::format(char* out, double x) {
  uint64_t bits = std::bit_cast<uint64_t>(x);
  if (lastLength_ == 0 || bits != lastBits_) {
    lastBits_ = bits;
    lastLength_ = static_cast<std::size_t>(formatNumber(last_, x) - last_);
  }
  // The whole room, a copy of fixed length: what follows the text is room
  // still.
  std::memcpy(out, last_, kMaxNumberTextLength);
  return out + lastLength_;
}

}  // namespace quillrank
