#pragma once

#include <cmath>
#include <cstdint>

namespace heatcap {

/// The floating-point faults that end a run: the report follows IEEE, so
/// 0/0 is an invalid operation and a non-zero x/0 a division by zero.
enum class FloatFault { invalid, divide_by_zero, overflow, square_root };

/// Ends the run with the run-time error report of the fault (throws).
[[noreturn]] void raise_float_fault(FloatFault fault);

/// Ends the run with the report of a failing elementary function, such as
/// cosh overflowing the double range (throws).
[[noreturn]] void raise_function_error(const char* function, int number);

/// A double whose every operation is checked: a result that is not a number
/// is an invalid operation, an infinite one an overflow, a division by zero
/// is reported as such. No infinity and no NaN survives an operation, so
/// none can reach a printed field. Singles and integers widen exactly.
class Checked {
 public:
  constexpr Checked(double value) : value_(value) {}  // NOLINT(google-explicit-constructor): exact widening

  constexpr double value() const { return value_; }

  friend Checked operator+(Checked a, Checked b) { return result(a.value_ + b.value_); }
  friend Checked operator-(Checked a, Checked b) { return result(a.value_ - b.value_); }
  friend Checked operator*(Checked a, Checked b) { return result(a.value_ * b.value_); }
  friend Checked operator/(Checked a, Checked b) {
    if (b.value_ == 0) {
      raise_float_fault(a.value_ == 0 || std::isnan(a.value_) ? FloatFault::invalid : FloatFault::divide_by_zero);
    }
    return result(a.value_ / b.value_);
  }
  friend Checked operator-(Checked a) { return Checked(-a.value_); }

 private:
  static Checked result(double value) {
    if (std::isnan(value)) raise_float_fault(FloatFault::invalid);
    if (std::isinf(value)) raise_float_fault(FloatFault::overflow);
    return Checked(value);
  }
  double value_;
};

/// Rounds to a 32-bit single, the way a value is stored in a REAL; a double
/// too large for a single is an overflow, never an infinity.
float to_single(Checked value);

/// An integer number of seconds as a single (rounded when above 2^24).
inline float to_single(std::int32_t value) { return static_cast<float>(value); }

Checked checked_abs(Checked value);
Checked checked_sqrt(Checked value);  // a negative operand is M6108
Checked checked_cosh(Checked value);
Checked checked_sinh(Checked value);
Checked checked_cos(Checked value);
Checked checked_sin(Checked value);
Checked checked_atan(Checked value);

}  // namespace heatcap
