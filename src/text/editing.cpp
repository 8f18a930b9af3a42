#include "text/editing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "text/decimal_expansion.h"

namespace heatcap {
namespace {

constexpr int kSingleDigits = 7;

/// 10^0 ... 10^17: the units of the digits of a 17-digit significand.
constexpr std::array<std::uint64_t, DecimalExpansion::kDigits + 1> kPowersOf10 = [] {
  std::array<std::uint64_t, DecimalExpansion::kDigits + 1> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

/// A text of `width` blanks (none for a width below 1), for a field to be
/// edited in.
std::string blank_field(int width) { return std::string(static_cast<std::size_t>(std::max(width, 0)), ' '); }

/// `text` right-justified in the field, or asterisks when it is longer.
void right_justify(std::string_view text, std::span<char> field) {
  if (text.size() > field.size()) {
    std::fill(field.begin(), field.end(), '*');
    return;
  }
  const auto text_begin = field.end() - static_cast<std::ptrdiff_t>(text.size());
  std::fill(field.begin(), text_begin, ' ');
  std::copy(text.begin(), text.end(), text_begin);
}

}  // namespace

void edit_f(float value, int decimals, std::span<char> field) {
  const DecimalExpansion expansion(value);
  const std::uint64_t significand = expansion.significand();  // 17 digits, 0 for zero
  bool negative = significand != 0 && std::signbit(value);
  int k = significand == 0 ? 0 : expansion.exponent();  // integer digits
  int n = k + decimals;                                 // digits to show

  // The significant digits shown, as an integer of `count` digits: at most
  // 7 of the expansion, rounded half away from zero (the first digit cut
  // off is 5 to 9); a carry out of the first digit leaves "1".
  std::uint32_t shown = 0;
  int count = 0;
  if (significand != 0 && k < -decimals) {
    negative = false;
    k = -decimals;
    n = 0;
  } else if (significand != 0) {
    count = std::min(n, kSingleDigits);
    const std::uint64_t unit = kPowersOf10[static_cast<std::size_t>(DecimalExpansion::kDigits - count)];
    std::uint64_t kept = significand / unit;
    if (significand % unit >= unit / 2) ++kept;
    if (kept == kPowersOf10[static_cast<std::size_t>(count)]) {
      kept = 1;
      count = 1;
      ++k;
      ++n;
    }
    shown = static_cast<std::uint32_t>(kept);
    if (shown == 0) negative = false;
  }

  // [-][integer digits, or a lone 0 when there are neither these nor decimals].decimals
  const bool lone_zero = k == 0 && n == 0;
  const int length = (negative ? 1 : 0) + (lone_zero ? 1 : std::max(k, 0)) + 1 + decimals;
  if (length > static_cast<int>(field.size())) {
    std::fill(field.begin(), field.end(), '*');
    return;
  }
  // Written from the right: the decimal places, the point, the integer
  // places. After -k leading zeros (when k < 0) the places hold the shown
  // digits, then zeros.
  const int integer_places = std::max(k, 0);
  const int leading_zeros = std::max(-k, 0);
  auto digit_at = [&](int place) {
    const int slot = place - leading_zeros;
    if (slot < 0 || slot >= count) return '0';
    const auto digit = static_cast<char>('0' + shown % 10);
    shown /= 10;
    return digit;
  };
  std::size_t at = field.size();
  for (int place = integer_places + decimals; place-- > integer_places;) field[--at] = digit_at(place);
  field[--at] = '.';
  for (int place = integer_places; place-- > 0;) field[--at] = digit_at(place);
  if (lone_zero) field[--at] = '0';
  if (negative) field[--at] = '-';
  std::fill_n(field.begin(), at, ' ');
}

void edit_i(std::int32_t value, std::span<char> field) {
  std::array<char, 11> digits{};  // "-2147483648"
  const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  right_justify(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())), field);
}

void edit_a(std::string_view text, std::span<char> field) {
  if (text.size() >= field.size()) {
    std::copy_n(text.begin(), field.size(), field.begin());
  } else {
    right_justify(text, field);
  }
}

std::string edit_f(float value, int width, int decimals) {
  std::string text = blank_field(width);
  edit_f(value, decimals, text);
  return text;
}

std::string edit_i(std::int32_t value, int width) {
  std::string text = blank_field(width);
  edit_i(value, text);
  return text;
}

std::string edit_a(std::string_view text, int width) {
  std::string field = blank_field(width);
  edit_a(text, field);
  return field;
}

}  // namespace heatcap
