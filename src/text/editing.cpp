#include "text/editing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "text/decimal_expansion.h"

namespace heatcap {
namespace {

constexpr int kSingleDigits = 7;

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
  if (length > static_cast<int>(field.size())) {
    std::fill(field.begin(), field.end(), '*');
    return;
  }
  auto at = field.size() - static_cast<std::size_t>(length);
  std::fill_n(field.begin(), at, ' ');
  int next = 0;
  auto next_digit = [&]() { return next < count ? digits[static_cast<std::size_t>(next++)] : '0'; };
  if (negative) field[at++] = '-';
  if (lone_zero) field[at++] = '0';
  for (int i = 0; i < k; ++i) field[at++] = next_digit();
  field[at++] = '.';
  for (int i = 0; i < decimals; ++i) field[at++] = i < -k ? '0' : next_digit();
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
