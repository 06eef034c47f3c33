#include "index/natural_log.h"

#include <cmath>
#include <limits>

namespace quillrank {
namespace {

// ln(2) split in a high part with trailing zero bits and the rest.
constexpr double kLn2High = 0.6931471803691238;
constexpr double kLn2Low = 1.9082149292705877e-10;
// Minimax coefficients of the series in s = f / (2 + f).
constexpr double kC1 = 0.6666666666666735;
constexpr double kC2 = 0.3999999999940942;
constexpr double kC3 = 0.2857142874366239;
constexpr double kC4 = 0.22222198432149784;
constexpr double kC5 = 0.1818357216161805;
constexpr double kC6 = 0.15313837699209373;
constexpr double kC7 = 0.14798198605116586;
constexpr double kHalfSqrt2 = 0.7071067811865476;

}  // namespace

// Every line is one rounded double operation in this exact grouping; the
// build forbids fused multiply-add. Do not "simplify" the brackets.
double naturalLog(double x) {
  if (std::isnan(x)) return x;
  if (x == std::numeric_limits<double>::infinity()) return x;
  if (x < 0) return std::numeric_limits<double>::quiet_NaN();
  if (x == 0) return -std::numeric_limits<double>::infinity();

  int exponent;
  double m = std::frexp(x, &exponent);  // exact: x = m * 2^exponent, 0.5 <= m < 1
  if (m < kHalfSqrt2) {
    m = m + m;
    exponent = exponent - 1;
  }
  double f = m - 1.0;
  double k = static_cast<double>(exponent);
  double s = f / (2.0 + f);
  double s2 = s * s;
  double s4 = s2 * s2;
  double t1 = s2 * (kC1 + s4 * (kC3 + s4 * (kC5 + s4 * kC7)));
  double t2 = s4 * (kC2 + s4 * (kC4 + s4 * kC6));
  double r = t1 + t2;
  double hfsq = (0.5 * f) * f;
  return k * kLn2High - ((hfsq - ((s * (hfsq + r)) + (k * kLn2Low))) - f);
}

}  // namespace quillrank
