// Number literals into ints and doubles. The standard conversion is correctly
// rounded but reports overflow and underflow alike, leaving the value
// unwritten; the literal's decimal magnitude tells the two apart.
#include "json/number_literal.h"

#include <charconv>
#include <system_error>

namespace quillrank {
namespace {

// Exponent digits saturate here: far beyond any double, far below overflow
// of the sums below.
constexpr int64_t kExponentCap = 1'000'000'000;

// The power of ten just above the magnitude of a non-zero literal: k such
// that 10^(k-1) <= |value| < 10^k.
int64_t decimalMagnitude(std::string_view literal) {
  std::size_t at = literal.front() == '-' ? 1 : 0;
  std::size_t integerStart = at;
  while (at < literal.size() && json_bytes::isDigit(literal[at])) ++at;
  int64_t magnitude = static_cast<int64_t>(at - integerStart);
  if (literal[integerStart] == '0') {
    // "0.000123": each leading fraction zero lowers the magnitude by one.
    magnitude = 0;
    if (at < literal.size() && literal[at] == '.') {
      ++at;
      while (at < literal.size() && literal[at] == '0') ++at, --magnitude;
    }
  }
  while (at < literal.size() && literal[at] != 'e' && literal[at] != 'E') ++at;
  if (at == literal.size()) return magnitude;
  ++at;
  bool negative = literal[at] == '-';
  if (literal[at] == '-' || literal[at] == '+') ++at;
  int64_t exponent = 0;
  for (; at < literal.size(); ++at) {
    if (exponent < kExponentCap) exponent = exponent * 10 + (literal[at] - '0');
  }
  return negative ? magnitude - exponent : magnitude + exponent;
}

}  // namespace

std::optional<double> readDoubleLiteral(std::string_view literal) {
  double value = 0;
  auto [end, error] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
  if (error == std::errc()) return value;
  if (error != std::errc::result_out_of_range) return std::nullopt;
  // Out of range is either beyond the largest double (about 1.8e308) or
  // below half the smallest one (about 4.9e-324): magnitude 1 splits them.
  if (decimalMagnitude(literal) > 0) return std::nullopt;
  return literal.front() == '-' ? -0.0 : 0.0;
}

}  // namespace quillrank
