#include "text/editing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace heatcap {
namespace {

constexpr int kSingleDigits = 7;

/// The value as 0.d1d2... x 10^exponent, 17 significant digits, trailing
/// zeros dropped. Zero gives "0" and exponent 0.
struct DecimalExpansion {
  std::string digits;
  int exponent = 0;
};

DecimalExpansion expand(double magnitude) {
  if (magnitude == 0) return {"0", 0};
  char buffer[40];
  // d.dddddddddddddddde[+-]xx: 17 significant digits.
  std::snprintf(buffer, sizeof buffer, "%.16e", magnitude);
  DecimalExpansion result;
  result.digits += buffer[0];
  result.digits.append(buffer + 2, 16);
  result.exponent = std::atoi(buffer + 19) + 1;
  const std::size_t last = result.digits.find_last_not_of('0');
  result.digits.resize(last + 1);
  return result;
}

std::string asterisks(int width) { return std::string(static_cast<std::size_t>(std::max(width, 0)), '*'); }

std::string right_justify(const std::string& text, int width) {
  if (static_cast<int>(text.size()) > width) return asterisks(width);
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

/// Rounds `digits` to `keep` digits half away from zero. Returns true when
/// the rounding carried out of the first digit (or rounded up a string cut
/// to nothing): the string is then "1".
bool round_digits(std::string& digits, int keep) {
  if (keep >= static_cast<int>(digits.size())) return false;
  const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
  digits.resize(static_cast<std::size_t>(keep));
  if (!up) return false;
  for (auto place = digits.rbegin(); place != digits.rend(); ++place) {
    if (*place != '9') {
      ++*place;
      return false;
    }
    *place = '0';
  }
  digits = "1";
  return true;
}

}  // namespace

std::string edit_f(float value, int width, int decimals) {
  const bool is_zero = value == 0;
  bool negative = !is_zero && std::signbit(value);
  DecimalExpansion expansion = expand(std::fabs(static_cast<double>(value)));
  std::string& digits = expansion.digits;
  int k = is_zero ? 0 : expansion.exponent;  // integer digits
  int n = k + decimals;                      // digits to show

  if (!is_zero && k < -decimals) {
    digits.clear();
    negative = false;
    k = -decimals;
    n = 0;
  } else {
    if (round_digits(digits, std::min(n, kSingleDigits))) {
      ++k;
      ++n;
    }
    if (digits.find_first_not_of('0') == std::string::npos) negative = false;
  }

  std::string text;
  if (negative) text += '-';
  if (k == 0 && n == 0) text += '0';
  std::size_t next = 0;
  auto next_digit = [&]() { return next < digits.size() ? digits[next++] : '0'; };
  for (int i = 0; i < k; ++i) text += next_digit();
  text += '.';
  for (int i = 0; i < decimals; ++i) text += i < -k ? '0' : next_digit();
  return right_justify(text, width);
}

std::string edit_i(std::int32_t value, int width) { return right_justify(std::to_string(value), width); }

std::string edit_a(std::string_view text, int width) {
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  if (w >= text.size()) return std::string(w - text.size(), ' ') + std::string(text);
  return std::string(text.substr(0, w));
}

}  // namespace heatcap
