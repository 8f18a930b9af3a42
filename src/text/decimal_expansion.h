#pragma once

#include <array>
#include <string_view>

namespace heatcap {

/// A single's magnitude as 0.d1d2...dn x 10^exponent with n <= 17: its
/// exact decimal value rounded to 17 significant digits (ties to even, as
/// C's "%.16e" prints it), trailing zeros dropped. F editing rounds these
/// digits again to what it shows. Worked out in integers, without tables:
/// the program's size is most of its memory.
class DecimalExpansion {
 public:
  static constexpr int kDigits = 17;

  /// The expansion of |value|; zero gives the digits "0" and exponent 0.
  /// `value` must be finite.
  explicit DecimalExpansion(float value);

  std::string_view digits() const { return {digits_.data(), static_cast<std::size_t>(count_)}; }
  int exponent() const { return exponent_; }

 private:
  std::array<char, kDigits> digits_{};
  int count_ = 0;
  int exponent_ = 0;
};

}  // namespace heatcap
