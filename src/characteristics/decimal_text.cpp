#include "characteristics/decimal_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace heatcap::characteristics {
namespace {

/// Below 10^-4 fixed notation would show more zeros than digits.
constexpr int kLowestFixedExponent = -4;

std::string with_separator(std::string text, char decimal_separator) {
  std::replace(text.begin(), text.end(), '.', decimal_separator);
  return text;
}

/// Drops the sign of a text that shows nothing but zeros.
std::string without_negative_zero(std::string text) {
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

}  // namespace

std::string significant_digits(double value, int digits, char decimal_separator) {
  if (value == 0) return "0";
  // The exponent of the value rounded to its digits: 9999999.6 to seven
  // digits is 1.000000e+07, not 9999999.
  const std::string scientific = fmt::format("{:.{}e}", value, digits - 1);
  const int exponent = std::stoi(scientific.substr(scientific.find('e') + 1));
  if (exponent < kLowestFixedExponent || exponent >= digits) return with_separator(scientific, decimal_separator);
  return with_separator(fmt::format("{:.{}f}", value, digits - 1 - exponent), decimal_separator);
}

std::string fixed_decimals(double value, int decimals, char decimal_separator) {
  return with_separator(without_negative_zero(fmt::format("{:.{}f}", value, decimals)), decimal_separator);
}

std::string trimmed_decimals(double value, int decimals, char decimal_separator) {
  std::string text = without_negative_zero(fmt::format("{:.{}f}", value, decimals));
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return with_separator(std::move(text), decimal_separator);
}

}  // namespace heatcap::characteristics
