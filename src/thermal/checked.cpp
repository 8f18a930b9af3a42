/*
 * Raises the faults of checked arithmetic as RunError exceptions, and builds the rounding to
 * single and the elementary functions on them. Results are tested here before they are wrapped,
 * because the Checked constructor tests nothing. A caller may catch the exception, as C_EQU_S does
 * to change to bisection.
 */
#include "thermal/checked.h"

#include <string>

#include "base/run_error.h"

namespace heatcap {

void raise_float_fault(FloatFault fault) {
  switch (fault) {
    case FloatFault::invalid:
      throw RunError{'M', 6101, "MATH", "floating-point error: invalid"};
    case FloatFault::divide_by_zero:
      throw RunError{'M', 6103, "MATH", "floating-point error: divide by zero"};
    case FloatFault::overflow:
      throw RunError{'M', 6104, "MATH", "floating-point error: overflow"};
    case FloatFault::square_root:
      throw RunError{'M', 6108, "MATH", "floating-point error: square root"};
  }
  // Reached only with a value outside the enumerators; a [[noreturn]] function must not run off
  // its end.
  throw RunError{'M', 6101, "MATH", "floating-point error: invalid"};
}

void raise_function_error(const char* function, int number) {
  static const char* const kKinds[] = {"DOMAIN", "SING", "OVERFLOW", "UNDERFLOW", "TLOSS", "PLOSS"};
  // 6203 gives index 2, OVERFLOW; a number outside 6201 to 6206 is worded as DOMAIN but still
  // reported as itself.
  const int index = number >= 6201 && number <= 6206 ? number - 6201 : 0;
  throw RunError{'M', number, "MATH", std::string(function) + ": " + kKinds[index] + " error"};
}

// The bound itself faults too, since a tie rounds to even, here the infinity. Values too small for
// a single become zero or subnormal without a fault.
float to_single(Checked value) {
  const double x = value.value();
  if (std::isnan(x)) raise_float_fault(FloatFault::invalid);
  // Beyond the midpoint between the largest single and 2^128 the rounding
  // to nearest gives an infinity: an overflow.
  if (std::fabs(x) >= 0x1.ffffffp127) raise_float_fault(FloatFault::overflow);
  return static_cast<float>(x);
}

Checked checked_abs(Checked value) { return Checked(std::fabs(value.value())); }

Checked checked_sqrt(Checked value) {
  if (value.value() < 0) raise_float_fault(FloatFault::square_root);
  return Checked(std::sqrt(value.value()));
}

namespace {

// cosh and sinh leave the double range beyond about 710 and end as 6203.
Checked function_result(const char* function, double result) {
  if (std::isinf(result)) raise_function_error(function, 6203);
  if (std::isnan(result)) raise_function_error(function, 6201);
  return Checked(result);
}

}  // namespace

Checked checked_cosh(Checked value) { return function_result("cosh", std::cosh(value.value())); }
Checked checked_sinh(Checked value) { return function_result("sinh", std::sinh(value.value())); }
Checked checked_cos(Checked value) { return function_result("cos", std::cos(value.value())); }
Checked checked_sin(Checked value) { return function_result("sin", std::sin(value.value())); }
Checked checked_atan(Checked value) { return function_result("atan", std::atan(value.value())); }

}  // namespace heatcap
