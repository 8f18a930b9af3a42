/*
 * Checks where arithmetic on Checked values ends in a RunError: invalid operations, division by
 * zero and overflow, including the rounding to a single, the square root, cosh and sinh. One table
 * of faults drives a loop that compares the fields of the error and its report text byte for byte.
 * The remaining tests pin results that raise no error, such as underflow and the largest values
 * that still round to a single.
 */
#include "thermal/checked.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "text/run_end.h"

namespace heatcap {
namespace {

struct FaultCase {
  const char* what;
  std::function<void()> operation;
  int number;
  const char* report;  // the bytes on the error stream
};

const char kInvalid[] = "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n";
const char kDivideByZero[] = "\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by zero\r\n";
const char kOverflow[] = "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n";
const char kSquareRoot[] = "\r\nrun-time error M6108: MATH\r\n- floating-point error: square root\r\n";
// cosh and sinh share the number 6203, so only the report text tells which function failed.
const char kCoshOverflow[] = "\r\nrun-time error M6203: MATH\r\n- cosh: OVERFLOW error\r\n";
const char kSinhOverflow[] = "\r\nrun-time error M6203: MATH\r\n- sinh: OVERFLOW error\r\n";

// The midpoint between the largest single and 2^128: from there on the
// rounding to a single gives an infinity (the tie goes to the even 2^128).
constexpr double kSingleMidpoint = 0x1.ffffffp127;

// Each operation is a lambda, so its fault arises inside the try block of the test and not while
// this table is initialised. NaN / 0 expects invalid: the NaN takes precedence over the zero
// divisor. 1e300 / 1e-300 expects overflow, because the divisor is not zero and the quotient 1e600
// exceeds DBL_MAX.
const FaultCase kFaults[] = {
    {"0 / 0", [] { (void)(Checked(0) / Checked(0)); }, 6101, kInvalid},
    {"NaN / 0", [] { (void)(Checked(std::nan("")) / Checked(0)); }, 6101, kInvalid},
    {"inf - inf", [] { (void)(Checked(HUGE_VAL) - Checked(HUGE_VAL)); }, 6101, kInvalid},
    {"1 / 0", [] { (void)(Checked(1) / Checked(0)); }, 6103, kDivideByZero},
    {"-1 / 0", [] { (void)(Checked(-1) / Checked(0)); }, 6103, kDivideByZero},
    {"max * 2", [] { (void)(Checked(DBL_MAX) * Checked(2)); }, 6104, kOverflow},
    {"max + max", [] { (void)(Checked(DBL_MAX) + Checked(DBL_MAX)); }, 6104, kOverflow},
    {"-max - max", [] { (void)(Checked(-DBL_MAX) - Checked(DBL_MAX)); }, 6104, kOverflow},
    {"1e300 / 1e-300", [] { (void)(Checked(1e300) / Checked(1e-300)); }, 6104, kOverflow},
    {"single of 3.5e38", [] { (void)to_single(Checked(3.5e38)); }, 6104, kOverflow},
    {"single of -3.5e38", [] { (void)to_single(Checked(-3.5e38)); }, 6104, kOverflow},
    {"single of the midpoint", [] { (void)to_single(Checked(kSingleMidpoint)); }, 6104, kOverflow},
    {"single of NaN", [] { (void)to_single(Checked(std::nan(""))); }, 6101, kInvalid},
    {"sqrt(-1)", [] { (void)checked_sqrt(-1); }, 6108, kSquareRoot},
    {"cosh(800)", [] { (void)checked_cosh(800); }, 6203, kCoshOverflow},
    {"cosh(-800)", [] { (void)checked_cosh(-800); }, 6203, kCoshOverflow},
    {"sinh(800)", [] { (void)checked_sinh(800); }, 6203, kSinhOverflow},
};

TEST(CheckedArithmetic, FaultsEndTheRunWithTheirReport) {
  for (const FaultCase& c : kFaults) {
    try {
      c.operation();
      ADD_FAILURE() << c.what << ": no run-time error";
    } catch (const RunError& error) {
      EXPECT_EQ('M', error.letter) << c.what;
      EXPECT_EQ(c.number, error.number) << c.what;
      EXPECT_EQ("MATH", error.source) << c.what;
      EXPECT_EQ(c.report, run_error_text(error)) << c.what;
    }
  }
}

TEST(CheckedArithmetic, UnderflowAndDenormalsGiveTheDefaultResults) {
  EXPECT_EQ(0.0, (Checked(1e-300) * Checked(1e-300)).value());
  // 2^-1073 / 2 is 2^-1074, the smallest positive denormal double; it must be kept, not flushed to
  // 0.
  EXPECT_EQ(0x1p-1074, (Checked(0x1p-1073) / Checked(2)).value());
  EXPECT_EQ(0.0F, to_single(Checked(1e-50)));
  // Minus zero does not count as a negative argument: it gives a zero, not error 6108.
  EXPECT_EQ(0.0, checked_sqrt(-0.0).value());
  EXPECT_EQ(1.0, checked_cosh(0).value());
}

TEST(ToSingle, LargestValuesThatStillRoundToASingle) {
  EXPECT_EQ(FLT_MAX, to_single(Checked(FLT_MAX)));
  // The double next below the midpoint is nearer to FLT_MAX than to 2^128 and rounds down, whereas
  // the midpoint itself is an overflow in kFaults.
  EXPECT_EQ(FLT_MAX, to_single(Checked(std::nextafter(kSingleMidpoint, 0.0))));
  EXPECT_EQ(-FLT_MAX, to_single(Checked(-std::nextafter(kSingleMidpoint, 0.0))));
}

TEST(ToSingle, RoundsToNearest) {
  EXPECT_EQ(0.1F, to_single(Checked(0.1)));
  EXPECT_EQ(1.0F, to_single(Checked(1 + 0x1p-24)));               // tie to even
  EXPECT_EQ(1.0F + 0x1p-23F, to_single(Checked(1 + 0x1.8p-24)));  // above the tie
  EXPECT_EQ(16777216.0F, to_single(std::int32_t{16777217}));      // seconds beyond 2^24
  EXPECT_EQ(86400.0F, to_single(std::int32_t{86400}));
}

}  // namespace
}  // namespace heatcap
