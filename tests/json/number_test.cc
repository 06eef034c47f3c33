#include "json/number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace quillrank {
namespace {

std::string format(double x) {
  char text[kMaxNumberTextLength];
  return std::string(text, formatNumber(text, x));
}

// Reads a decimal text with the correctly rounded standard reader; an
// underflow reads as zero of the text's sign.
double readBack(std::string_view text) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(end, text.data() + text.size()) << text;
  if (error == std::errc::result_out_of_range) return text[0] == '-' ? -0.0 : 0.0;
  EXPECT_EQ(error, std::errc()) << text;
  return value;
}

bool sameBits(double left, double right) {
  return std::bit_cast<uint64_t>(left) == std::bit_cast<uint64_t>(right);
}

TEST(JsonNumber, WritesShortestDigitsPlainlyOrWithAnExponentByMagnitude) {
  struct Row {
    double value;
    const char* text;
  };
  const Row rows[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {1.0, "1"},
      {-2.5, "-2.5"},
      {100.0, "100"},
      {0.1, "0.1"},
      {std::log(1.2), "0.1823215567939546"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e-6, "0.000001"},
      {std::nextafter(1e-6, 0.0), "9.999999999999997e-7"},
      {1e-7, "1e-7"},
      {1.5e-8, "1.5e-8"},
      {1e-10, "1e-10"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {1e20, "100000000000000000000"},
      {std::nextafter(1e21, 0.0), "999999999999999900000"},
      {12345678901234567890.0, "12345678901234567000"},
      {1e21, "1e+21"},
      {1.5e300, "1.5e+300"},
      {DBL_MAX, "1.7976931348623157e+308"},
  };
  for (const Row& row : rows) EXPECT_EQ(format(row.value), row.text);
}

TEST(JsonNumber, WritesNegativeValuesWithTheirSignInBothLayouts) {
  EXPECT_EQ(format(-1e-7), "-1e-7");
  EXPECT_EQ(format(-1e21), "-1e+21");
  EXPECT_EQ(format(-0.000001), "-0.000001");
  EXPECT_EQ(format(-DBL_MAX), "-1.7976931348623157e+308");
  EXPECT_EQ(format(-std::numeric_limits<double>::denorm_min()), "-5e-324");
}

TEST(JsonNumber, LongestTextsFitTheRoomPromised) {
  EXPECT_EQ(format(-0.0000012345678901234567), "-0.0000012345678901234567");
  EXPECT_LE(format(-0.0000012345678901234567).size(), kMaxNumberTextLength);
  EXPECT_EQ(format(-2.2250738585072014e-308), "-2.2250738585072014e-308");
}

// How many significant digits a number text shows: sign, point and exponent
// left out, and leading and trailing zeros too.
int significantDigitCount(std::string_view text) {
  std::string digits;
  for (char c : text.substr(0, text.find('e'))) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  auto first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  return int(digits.find_last_not_of('0') - first + 1);
}

// No decimal with fewer significant digits than `text` reads back as x. It
// is enough to try the shorter decimals nearest to x on either side: the
// correctly rounded one, which the C library's printf gives, its neighbours,
// and, when it rounded up to a power of ten, the nines just below.
void expectNoShorterDigitsReadBack(double x, std::string_view text) {
  int count = significantDigitCount(text);
  if (count <= 1) return;
  char rounded[40];
  int length = std::snprintf(rounded, sizeof rounded, "%.*e", count - 2, std::fabs(x));
  std::string_view roundedText(rounded, length);
  auto e = roundedText.find('e');
  std::string digits;
  for (char c : roundedText.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  int exponent = 0;
  std::string_view exponentText = roundedText.substr(e + 1);
  if (exponentText[0] == '+') exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  int lastDigitExponent = exponent - (count - 2);
  int64_t mantissa = std::stoll(digits);
  auto expectNotX = [&](int64_t candidate, int candidateExponent) {
    std::string shorter = std::to_string(candidate) + "e" + std::to_string(candidateExponent);
    ASSERT_FALSE(sameBits(readBack(shorter), std::fabs(x))) << text << " vs " << shorter;
  };
  for (int64_t candidate : {mantissa - 1, mantissa, mantissa + 1}) {
    expectNotX(candidate, lastDigitExponent);
  }
  if (digits == "1" + std::string(count - 2, '0')) {
    expectNotX(std::stoll(std::string(count - 1, '9')), lastDigitExponent - 1);
  }
}

// Plain: -?(0|[1-9][0-9]*)(.[0-9]*[1-9])?  Exponent: -?[1-9](.[0-9]*[1-9])?e[+-]
// then two or three digits, or one digit for -7, -8 and -9.
void expectLayout(double x, std::string_view text) {
  double magnitude = std::fabs(x);
  bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21);
  std::string_view body = text[0] == '-' ? text.substr(1) : text;
  ASSERT_EQ(text[0] == '-', std::signbit(x)) << text;
  auto e = body.find('e');
  ASSERT_EQ(e == std::string_view::npos, plain) << text;
  std::string_view mantissa = body.substr(0, e);
  auto point = mantissa.find('.');
  std::string_view integerPart = mantissa.substr(0, point);
  ASSERT_FALSE(integerPart.empty()) << text;
  ASSERT_TRUE(integerPart == "0" || integerPart[0] != '0') << text;
  if (!plain) {
    ASSERT_EQ(integerPart.size(), 1u) << text;
  }
  if (point != std::string_view::npos) {
    ASSERT_LT(point + 1, mantissa.size()) << text;
    ASSERT_NE(mantissa.back(), '0') << text;
  }
  if (plain) return;
  std::string_view exponent = body.substr(e + 1);
  ASSERT_TRUE(exponent[0] == '+' || exponent[0] == '-') << text;
  std::string_view magnitudeDigits = exponent.substr(1);
  bool oneDigit = exponent == "-7" || exponent == "-8" || exponent == "-9";
  if (!oneDigit) {
    ASSERT_GE(magnitudeDigits.size(), 2u) << text;
    ASSERT_TRUE(magnitudeDigits.size() == 2 || magnitudeDigits[0] != '0') << text;
  }
}

// Random bit patterns reach every binary exponent; one draw in eight is made
// subnormal, one in eight falls among the plain magnitudes.
double randomFiniteDouble(std::mt19937_64& random, int draw) {
  uint64_t bits = random();
  constexpr uint64_t kExponentMask = 0x7FFull << 52;
  if (draw % 8 == 0) bits &= ~kExponentMask;
  if (draw % 8 == 1) bits = (bits & ~kExponentMask) | (uint64_t(1003 + bits % 90) << 52);
  if ((bits & kExponentMask) == kExponentMask) bits &= ~(1ull << 62);
  return std::bit_cast<double>(bits);
}

TEST(JsonNumber, RandomDoublesReadBackExactlyFromTheShortestDigitsInTheirLayout) {
  std::mt19937_64 random(20240611);
  for (int draw = 0; draw < 1'000'000; ++draw) {
    double x = randomFiniteDouble(random, draw);
    std::string text = format(x);
    ASSERT_TRUE(sameBits(readBack(text), x)) << text;
    expectNoShorterDigitsReadBack(x, text);
    expectLayout(x, text);
  }
}

}  // namespace
}  // namespace quillrank
