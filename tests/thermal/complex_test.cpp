#include "thermal/complex.h"

#include <gtest/gtest.h>

#include <cmath>

#include "text/run_end.h"

namespace heatcap {
namespace {

struct QuotientCase {
  const char* what;
  Complex a;
  Complex b;
  double re;
  double im;
};

// The expected parts are the scaled quotient worked out operation by
// operation in double precision; the two long cases differ in their last
// bits both from the other branch and from the textbook formula.
const QuotientCase kQuotients[] = {
    // |br| > |bi| divides by the real part; the other branch would divide by 0.
    {"real divisor", {1, 2}, {2, 0}, 0.5, 1},
    // |br| < |bi| divides by the imaginary part; the other branch would divide by 0.
    {"imaginary divisor", {1, 2}, {0, 2}, 1, -0.5},
    {"larger real part", {-4.717, 0.796}, {-2.341, 1.871}, 0x1.6537b9ed44565p+0, 0x1.8ce7e4d9a2b58p-1},
    {"larger imaginary part", {2.427, 6.625}, {0.417, 4.343}, 0x1.908e8d99961cep+0, -0x1.a266dec713636p-2},
    {"equal parts", {3, 1}, {2, 2}, 1, -0.5},
};

TEST(ComplexQuotient, ScaledByTheLargerPartOfTheDivisor) {
  for (const QuotientCase& c : kQuotients) {
    const Complex q = quotient(c.a, c.b);
    EXPECT_EQ(c.re, q.re.value()) << c.what;
    EXPECT_EQ(c.im, q.im.value()) << c.what;
  }
}

// (1 + i) / (1 - i) = i. Parts of equal size take the second branch, whose
// real part comes out as (1 * -1 + 1) * -0.5 = -0; the first branch would
// give +0.
TEST(ComplexQuotient, EqualPartsTakeTheSecondBranch) {
  const Complex q = quotient({1, 1}, {1, -1});
  EXPECT_EQ(0.0, q.re.value());
  EXPECT_TRUE(std::signbit(q.re.value()));
  EXPECT_EQ(1.0, q.im.value());
}

TEST(ComplexQuotient, ZeroDivisorIsAnInvalidOperation) {
  try {
    quotient({1, 2}, {0, 0});
    FAIL() << "no run-time error";
  } catch (const RunError& error) {
    EXPECT_EQ('M', error.letter);
    EXPECT_EQ(6101, error.number);
    EXPECT_EQ("floating-point error: invalid", error.message);
  }
}

struct ModulusCase {
  Complex z;
  double expected;
};

const ModulusCase kModuli[] = {
    {{3, 4}, 5},
    {{4, -3}, 5},
    {{0, -3}, 3},  // a zero part gives the other part as it is
    {{-4, 0}, 4},
    {{0, 0}, 0},
    {{2, 2}, 0x1.6a09e667f3bcdp+1},  // equal parts: 2 * sqrt(2)
    // Larger part times the root of 1 + ratio^2: one bit away from hypot.
    {{4.318, 7.602}, 0x1.17c489b5c07f3p+3},
    {{-8.478, -0.619}, 0x1.1004a5c9204c2p+3},
    // The squares of the parts would overflow; the scaled form does not.
    {{1e300, -1e300}, 0x1.0e4d50f99b211p+997},
};

TEST(ComplexModulus, LargerPartTimesRootOfOnePlusSquaredRatio) {
  for (const ModulusCase& c : kModuli) {
    EXPECT_EQ(c.expected, modulus(c.z).value()) << c.z.re.value() << " + " << c.z.im.value() << "i";
  }
}

}  // namespace
}  // namespace heatcap
