#include "text/editing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "text/decimal_expansion.h"

namespace heatcap {
namespace {

constexpr int kSingleDigits = 7;

std::string asterisks(int width) { return std::string(static_cast<std::size_t>(std::max(width, 0)), '*'); }

std::string right_justify(const std::string& text, int width) {
  if (static_cast<int>(text.size()) > width) return asterisks(width);
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

}  // namespace

std::string edit_f(float value, int width, int decimals) {
  const bool is_zero = value == 0;
  bool negative = !is_zero && std::signbit(value);
  const DecimalExpansion expansion(value);
  int k = is_zero ? 0 : expansion.exponent();  // integer digits
  int n = k + decimals;                        // digits to show

  // The significant digits shown: at most 7 of the expansion, rounded half
  // away from zero; a carry out of the first digit leaves "1".
  std::array<char, kSingleDigits> digits{};
  int count = 0;
  if (!is_zero && k < -decimals) {
    negative = false;
    k = -decimals;
    n = 0;
  } else {
    const std::string_view all = expansion.digits();
    const int keep = std::min(n, kSingleDigits);
    count = std::min(keep, static_cast<int>(all.size()));
    std::copy_n(all.begin(), count, digits.begin());
    if (keep < static_cast<int>(all.size()) && all[static_cast<std::size_t>(keep)] >= '5') {
      int place = count - 1;
      while (place >= 0 && digits[static_cast<std::size_t>(place)] == '9')
        digits[static_cast<std::size_t>(place--)] = '0';
      if (place >= 0) {
        ++digits[static_cast<std::size_t>(place)];
      } else {
        digits[0] = '1';
        count = 1;
        ++k;
        ++n;
      }
    }
    if (std::all_of(digits.begin(), digits.begin() + count, [](char d) { return d == '0'; })) negative = false;
  }

  // [-][integer digits, or a lone 0 when there are neither these nor decimals].decimals
  const bool lone_zero = k == 0 && n == 0;
  const int length = (negative ? 1 : 0) + (lone_zero ? 1 : std::max(k, 0)) + 1 + decimals;
  if (length > width) return asterisks(width);
  std::string text(static_cast<std::size_t>(width), ' ');
  auto at = static_cast<std::size_t>(width - length);
  int next = 0;
  auto next_digit = [&]() { return next < count ? digits[static_cast<std::size_t>(next++)] : '0'; };
  if (negative) text[at++] = '-';
  if (lone_zero) text[at++] = '0';
  for (int i = 0; i < k; ++i) text[at++] = next_digit();
  text[at++] = '.';
  for (int i = 0; i < decimals; ++i) text[at++] = i < -k ? '0' : next_digit();
  return text;
}

std::string edit_i(std::int32_t value, int width) { return right_justify(std::to_string(value), width); }

std::string edit_a(std::string_view text, int width) {
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  if (w >= text.size()) return std::string(w - text.size(), ' ') + std::string(text);
  return std::string(text.substr(0, w));
}

}  // namespace heatcap
