#pragma once

#include <cstdint>
#include <string>

namespace heatcap {

/// A single's magnitude as 0.d1d2...d17 x 10^exponent: its exact decimal
/// value rounded to 17 significant digits (ties to even, as C's "%.16e"
/// prints it). F editing rounds these digits again to what it shows. Worked
/// out in integers, without tables: the program's size is most of its
/// memory.
class DecimalExpansion {
 public:
  static constexpr int kDigits = 17;

  /// The expansion of |value|; zero gives the significand 0 and exponent 0.
  /// `value` must be finite.
  explicit DecimalExpansion(float value);

  /// The digits d1...d17 as one integer, 10^16 <= significand < 10^17 (0
  /// for zero).
  std::uint64_t significand() const { return significand_; }
  int exponent() const { return exponent_; }

  /// The digits without trailing zeros; "0" for zero.
  std::string digits() const;

 private:
  std::uint64_t significand_ = 0;
  int exponent_ = 0;
};

}  // namespace heatcap
