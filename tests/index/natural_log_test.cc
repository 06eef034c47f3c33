#include "index/natural_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "bits.h"

namespace quillrank {
namespace {

struct GoldenLog {
  uint64_t input;
  uint64_t result;
};

// Inputs and results of the procedure computed independently (see
// tools/gen_log_golden.py); several of them differ from the platform's log().
constexpr GoldenLog kGolden[] = {
#include "natural_log_golden.inc"
};

TEST(NaturalLog, MatchesTheIndependentlyComputedResultsBitForBit) {
  for (const GoldenLog& golden : kGolden) {
    double input = std::bit_cast<double>(golden.input);
    EXPECT_EQ(bitsOf(naturalLog(input)), golden.result) << input;
  }
}

TEST(NaturalLog, GivesTheKnownValues) {
  EXPECT_SAME_DOUBLE(naturalLog(1.0), 0.0);
  EXPECT_SAME_DOUBLE(naturalLog(2.0), 0.6931471805599453);
  EXPECT_SAME_DOUBLE(naturalLog(1.2), 0.1823215567939546);
}

TEST(NaturalLog, HandlesSpecialValues) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  EXPECT_SAME_DOUBLE(naturalLog(0.0), -kInfinity);
  EXPECT_SAME_DOUBLE(naturalLog(-0.0), -kInfinity);
  EXPECT_SAME_DOUBLE(naturalLog(kInfinity), kInfinity);
  EXPECT_TRUE(std::isnan(naturalLog(-1.0)));
  EXPECT_TRUE(std::isnan(naturalLog(-kInfinity)));
  EXPECT_TRUE(std::isnan(naturalLog(std::numeric_limits<double>::quiet_NaN())));
}

// Not a reference for the bits, only a guard that the procedure is a
// logarithm everywhere: within one unit in the last place of a wider one.
TEST(NaturalLog, StaysWithinOneUlpOfAWiderLogarithm) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) {
    double x = std::bit_cast<double>(random() & 0x7FEFFFFFFFFFFFFFULL);
    if (x == 0) continue;
    double expected = static_cast<double>(std::log(static_cast<long double>(x)));
    double actual = naturalLog(x);
    double ulp = std::max(std::abs(std::nextafter(expected, 0.0) - expected),
                          std::abs(std::nextafter(expected, 2 * expected) - expected));
    EXPECT_LE(std::abs(actual - expected), ulp) << x;
  }
}

}  // namespace
}  // namespace quillrank
