/*
 * Tests the two JSON number-literal readers. `readIntLiteral` gives an int32 only for a literal
 * with no fraction or exponent whose value fits in 32 bits, and nothing otherwise.
 * `readDoubleLiteral` gives the correctly rounded double, nothing when the value is past the
 * finite double range, and zero of the literal's sign on underflow.
 */
#include "json/number_literal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace quillrank {
namespace {

TEST(JsonLiteral, ReadsOnlyIntegerLiteralsWithin32BitsAsInts) {
  struct Case {
    std::string literal;
    std::optional<int32_t> value;
  };
  // The form decides, not the value: "-0" reads as 0 but "-0.0" and "3.0" give nothing;
  // "2147483648" is one past INT32_MAX.
  const Case cases[] = {
      {"0", 0},
      {"-0", 0},
      {"7", 7},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"10000000000", std::nullopt},
      {"100000000000000000000", std::nullopt},
      {"3.0", std::nullopt},
      {"1e2", std::nullopt},
      {"-0.0", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(readIntLiteral(c.literal), c.value) << c.literal;
}

// Bits are compared so that -0.0 differs from 0.0 and a neighbouring double is not taken as equal.
uint64_t bitsOf(double value) { return std::bit_cast<uint64_t>(value); }

TEST(JsonLiteral, ReadsTheNearestDoubleAndTellsOverflowFromUnderflow) {
  constexpr double kSmallest = std::numeric_limits<double>::denorm_min();
  constexpr double kLargest = std::numeric_limits<double>::max();
  struct Case {
    std::string literal;
    std::optional<double> value;  // nothing: beyond the double range
  };
  // Literals with huge exponent digits must not overflow while the exponent is read: "0e99999" is
  // still 0, and a tiny mantissa with a huge negative exponent is a signed zero. The ...58e308 and
  // ...59e308 pair sits on either side of the overflow threshold.
  const Case cases[] = {
      {"0.1", 0.1},
      {"-2.5", -2.5},
      {"-0", -0.0},
      {"-0.0e0", -0.0},
      {"0e99999", 0.0},
      {"100000000000000000000", 1e20},
      {"0.30000000000000004", 0.1 + 0.2},
      {"5e-324", kSmallest},
      {"2.4703282292062328e-324", kSmallest},  // just above half the smallest double
      {"2.4703282292062327e-324", 0.0},        // half of it, tie to even: zero
      {"1.7976931348623157e308", kLargest},
      {"1.7976931348623158e308", kLargest},
      {"1.7976931348623159e308", std::nullopt},
      {"1e400", std::nullopt},
      {"-1e400", std::nullopt},
      {"123123e100000", std::nullopt},
      {"0.4e00669999999999999999999999999999999999999", std::nullopt},
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"123.456e-789", 0.0},
      {"0.000000000000000000000000000000000000001e-300", 0.0},
      {"-1e-99999999999999999999999999999", -0.0},
      {"100000000000000000000000e-10000", 0.0},
  };
  for (const Case& c : cases) {
    std::optional<double> value = readDoubleLiteral(c.literal);
    // ASSERT stops the loop before a missing value would be dereferenced.
    ASSERT_EQ(value.has_value(), c.value.has_value()) << c.literal;
    if (value) {
      EXPECT_EQ(bitsOf(*value), bitsOf(*c.value)) << c.literal;
    }
  }
}

}  // namespace
}  // namespace quillrank
