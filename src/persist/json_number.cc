#include "persist/json_number.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace quillrank {
namespace {

// The shortest round-trip digits of a non-zero double: x = d1.d2...dn times
// 10 to the power `exponent`.
struct ShortestDigits {
  char digits[20];
  int count;
  int exponent;
};

// Lays out the shortest digits in positional notation, for exponents from
// -6 to 20. No exponent, no trailing zero after the point, no bare point.
char* writePlain(char* out, const ShortestDigits& shortest) {
  const char* digits = shortest.digits;
  int count = shortest.count;
  if (shortest.exponent < 0) {
    int leadingZeros = -shortest.exponent - 1;
    *out++ = '0';
    *out++ = '.';
    std::memset(out, '0', leadingZeros);
    out += leadingZeros;
    std::memcpy(out, digits, count);
    return out + count;
  }
  int integerDigits = shortest.exponent + 1;
  if (count <= integerDigits) {
    std::memcpy(out, digits, count);
    std::memset(out + count, '0', integerDigits - count);
    return out + integerDigits;
  }
  std::memcpy(out, digits, integerDigits);
  out += integerDigits;
  *out++ = '.';
  std::memcpy(out, digits + integerDigits, count - integerDigits);
  return out + (count - integerDigits);
}

// `scientific` is the standard library's shortest scientific text of a
// positive double: "d", "d.ddd", then "e", a sign and at least two exponent
// digits.
ShortestDigits parseScientific(const char* scientific, const char* end) {
  ShortestDigits shortest{};
  const char* at = scientific;
  shortest.digits[shortest.count++] = *at++;
  if (*at == '.') {
    for (++at; *at != 'e'; ++at) shortest.digits[shortest.count++] = *at;
  }
  bool negativeExponent = at[1] == '-';
  std::from_chars(at + 2, end, shortest.exponent);
  if (negativeExponent) shortest.exponent = -shortest.exponent;
  return shortest;
}

// Copies the standard library's exponent form, dropping the leading zero of
// a one-digit negative exponent: "1e-07" becomes "1e-7", "1e-10" stays.
char* writeExponent(char* out, const char* scientific, const char* end) {
  std::size_t length = end - scientific;
  std::memcpy(out, scientific, length);
  if (length >= 4 && end[-4] == 'e' && end[-3] == '-' && end[-2] == '0') {
    out[length - 2] = end[-1];
    --length;
  }
  return out + length;
}

}  // namespace

char* formatNumber(char* out, double x) {
  if (std::signbit(x)) *out++ = '-';
  double magnitude = std::fabs(x);
  if (magnitude == 0) {
    *out++ = '0';
    return out;
  }
  char scientific[kMaxNumberTextLength];
  const char* end = std::to_chars(scientific, scientific + sizeof scientific, magnitude,
                                  std::chars_format::scientific)
                        .ptr;
  if (magnitude < 1e-6 || magnitude >= 1e21) return writeExponent(out, scientific, end);
  return writePlain(out, parseScientific(scientific, end));
}

}  // namespace quillrank
