// What a checked JSON number literal gives an int field and a double field.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quillrank {

// The literal's value when it is an integer literal (no fraction, no
// exponent) from -2147483648 to 2147483647; "-0" gives 0. Nothing otherwise.
std::optional<int32_t> readIntLiteral(std::string_view literal);

// The double nearest to the literal's exact value (ties to even). A literal
// that rounds to zero gives zero with the literal's sign; one whose magnitude
// rounds beyond the largest double gives nothing.
std::optional<double> readDoubleLiteral(std::string_view literal);

}  // namespace quillrank
