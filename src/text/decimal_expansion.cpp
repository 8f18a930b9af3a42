#include "text/decimal_expansion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>

namespace heatcap {
namespace {

constexpr std::uint64_t kLowest17Digits = 10'000'000'000'000'000ULL;   // 10^16
constexpr std::uint64_t kBeyond17Digits = 100'000'000'000'000'000ULL;  // 10^17

/// 5^0 ... 5^13, the powers of 5 below 2^32.
constexpr std::array<std::uint32_t, 14> kPowersOf5 = [] {
  std::array<std::uint32_t, 14> powers{};
  std::uint32_t power = 1;
  for (std::uint32_t& entry : powers) {
    entry = power;
    power *= 5;
  }
  return powers;
}();

/// How a cut-off remainder compares with half of what was divided by.
enum class Remainder { below_half, half, above_half };

/// A nonnegative integer of up to 224 bits in 32-bit limbs, lowest first:
/// room for a single's significand times 5^62 (its smallest values scaled
/// to 17 digits) or times 2^104 (its largest). Only the limbs in use are
/// worked on.
class WideInteger {
 public:
  explicit WideInteger(std::uint32_t value) : used_(1) { limbs_[0] = value; }

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < used_; ++i) {
      carry += std::uint64_t{limbs_[i]} * factor;
      limbs_[i] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    if (carry != 0) limbs_[used_++] = static_cast<std::uint32_t>(carry);
  }

  void multiply_by_power_of_5(int power) {
    for (; power >= 13; power -= 13) multiply(kPowersOf5[13]);
    if (power > 0) multiply(kPowersOf5[static_cast<std::size_t>(power)]);
  }

  void shift_left(int bits) {
    const auto whole = static_cast<std::size_t>(bits / 32);
    const int part = bits % 32;
    const std::size_t target = std::min(used_ + whole + 1, kLimbs);
    for (std::size_t i = target; i-- > 0;) {
      std::uint64_t wide = 0;
      if (i >= whole && i - whole < used_) wide = std::uint64_t{limbs_[i - whole]} << part;
      if (part > 0 && i >= whole + 1 && i - whole - 1 < used_) wide |= limbs_[i - whole - 1] >> (32 - part);
      limbs_[i] = static_cast<std::uint32_t>(wide);
    }
    used_ = target;
    trim();
  }

  /// Divides by 2^bits (bits >= 1) and tells how the remainder compares
  /// with 2^(bits - 1).
  Remainder shift_right(int bits) {
    const bool half_bit = bit(bits - 1);
    const bool below_half_bits = any_below(bits - 1);
    const auto whole = static_cast<std::size_t>(bits / 32);
    const int part = bits % 32;
    for (std::size_t i = 0; i < used_; ++i) {
      const std::size_t from = i + whole;
      std::uint64_t wide = from < used_ ? limbs_[from] >> part : 0;
      if (part > 0 && from + 1 < used_) wide |= std::uint64_t{limbs_[from + 1]} << (32 - part);
      limbs_[i] = static_cast<std::uint32_t>(wide);
    }
    trim();
    if (!half_bit) return Remainder::below_half;
    return below_half_bits ? Remainder::above_half : Remainder::half;
  }

  /// Divides by `divisor` and returns the remainder.
  std::uint32_t divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = used_; i-- > 0;) {
      const std::uint64_t part = remainder << 32 | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(part / divisor);
      remainder = part % divisor;
    }
    trim();
    return static_cast<std::uint32_t>(remainder);
  }

  /// The value when it fits in 64 bits, else the largest 64-bit value.
  std::uint64_t saturated() const {
    if (used_ > 2) return UINT64_MAX;
    return used_ == 2 ? std::uint64_t{limbs_[1]} << 32 | limbs_[0] : limbs_[0];
  }

 private:
  static constexpr std::size_t kLimbs = 7;

  void trim() {
    while (used_ > 1 && limbs_[used_ - 1] == 0) --used_;
  }

  bool bit(int index) const {
    const auto limb = static_cast<std::size_t>(index / 32);
    return limb < used_ && (limbs_[limb] >> (index % 32) & 1U) != 0;
  }

  /// True when any of the lowest `bits` bits is set.
  bool any_below(int bits) const {
    const std::size_t whole = std::min(static_cast<std::size_t>(bits / 32), used_);
    for (std::size_t i = 0; i < whole; ++i) {
      if (limbs_[i] != 0) return true;
    }
    const int part = bits % 32;
    return part > 0 && whole < used_ && (limbs_[whole] & ((1U << part) - 1)) != 0;
  }

  std::array<std::uint32_t, kLimbs> limbs_{};
  std::size_t used_;
};

/// floor(significand x 2^binary_exponent x 10^scale) and how the cut-off
/// part compares with a half. The shifts and divisions are exact, so the
/// comparison decides the rounding.
struct Scaled {
  std::uint64_t value;
  Remainder remainder;
};

Scaled scale(std::uint32_t significand, int binary_exponent, int scale) {
  const int shift = binary_exponent + scale;
  if (scale >= 0 && scale <= 17 && shift > -64) {
    // Scaled up by at most 10^17 (values from about 0.1 on): the product
    // significand x 5^scale < 2^24 x 5^17 fits in 64 bits.
    std::uint64_t number = significand;
    for (int power = scale; power > 0; power -= std::min(power, 13)) {
      number *= kPowersOf5[static_cast<std::size_t>(std::min(power, 13))];
    }
    if (shift >= 0) return {number << shift, Remainder::below_half};
    const std::uint64_t cut = number & ((std::uint64_t{1} << -shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (-shift - 1);
    return {number >> -shift, cut < half    ? Remainder::below_half
                              : cut == half ? Remainder::half
                                            : Remainder::above_half};
  }

  WideInteger number(significand);
  if (scale >= 0) {
    // x 5^scale x 2^(binary_exponent + scale)
    number.multiply_by_power_of_5(scale);
    if (shift >= 0) {
      number.shift_left(shift);
      return {number.saturated(), Remainder::below_half};
    }
    const Remainder remainder = number.shift_right(-shift);
    return {number.saturated(), remainder};
  }
  // / (5^-scale x 2^-scale): only values of at least 10^16 are scaled down,
  // and their binary exponent exceeds -scale (at most 22), so the power of
  // 2 is a shift to the left. 5^-scale is odd: no remainder is a half.
  number.shift_left(shift);
  const int power = -scale;
  const std::uint32_t first_divisor = kPowersOf5[static_cast<std::size_t>(std::min(power, 13))];
  const std::uint32_t second_divisor = kPowersOf5[static_cast<std::size_t>(power - std::min(power, 13))];
  const std::uint32_t first_remainder = number.divide(first_divisor);
  const std::uint32_t second_remainder = number.divide(second_divisor);
  const std::uint64_t remainder = std::uint64_t{second_remainder} * first_divisor + first_remainder;
  const std::uint64_t divisor = std::uint64_t{first_divisor} * second_divisor;
  return {number.saturated(), 2 * remainder < divisor ? Remainder::below_half : Remainder::above_half};
}

}  // namespace

DecimalExpansion::DecimalExpansion(float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value) & 0x7FFFFFFFU;
  const std::uint32_t biased = bits >> 23;
  const std::uint32_t significand = biased == 0 ? bits & 0x7FFFFFU : (bits & 0x7FFFFFU) | 0x800000U;
  if (significand == 0) return;
  const int binary_exponent = biased == 0 ? -149 : static_cast<int>(biased) - 150;

  // The decimal exponent p with 10^(p-1) <= value < 10^p, from the binary
  // one (1233 / 4096 is just below log10 2); off by one at most, mended by
  // the digits found.
  const int floor_log2 = 31 - std::countl_zero(significand) + binary_exponent;
  int exponent = ((floor_log2 * 1233) >> 12) + 1;
  Scaled scaled{};
  for (;;) {
    scaled = scale(significand, binary_exponent, kDigits - exponent);
    if (scaled.value < kLowest17Digits) {
      --exponent;
    } else if (scaled.value >= kBeyond17Digits) {
      ++exponent;
    } else {
      break;
    }
  }
  std::uint64_t digits = scaled.value;
  if (scaled.remainder == Remainder::above_half || (scaled.remainder == Remainder::half && digits % 2 == 1)) ++digits;
  if (digits == kBeyond17Digits) {
    digits = kLowest17Digits;
    ++exponent;
  }
  significand_ = digits;
  exponent_ = exponent;
}

std::string DecimalExpansion::digits() const {
  std::string text = std::to_string(significand_);
  text.resize(std::max<std::size_t>(text.find_last_not_of('0') + 1, 1));
  return text;
}

}  // namespace heatcap
