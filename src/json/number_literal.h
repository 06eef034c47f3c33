// What a checked JSON number literal gives an int field and a double field.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "json/bytes.h"

namespace quillrank {

// The literal's value when it is an integer literal (no fraction, no
// exponent) from -2147483648 to 2147483647; "-0" gives 0. Nothing otherwise.
// Inline: saved postings are long lists of ints.
inline std::optional<int32_t> readIntLiteral(std::string_view literal) {
  bool negative = !literal.empty() && literal.front() == '-';
  std::string_view digits = literal.substr(negative ? 1 : 0);
  // No leading zeros in a literal: more than ten digits is out of range.
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  int64_t value = 0;
  for (char digit : digits) {
    if (!json_bytes::isDigit(digit)) return std::nullopt;
    value = value * 10 + (digit - '0');
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

// The double nearest to the literal's exact value (ties to even). A literal
// that rounds to zero gives zero with the literal's sign; one whose magnitude
// rounds beyond the largest double gives nothing.
std::optional<double> readDoubleLiteral(std::string_view literal);

}  // namespace quillrank
