/*
 * Writes numbers as fixed-notation text with a chosen decimal separator. The public functions
 * format with a point, clear the sign of an all-zero text and put in the separator last, because
 * parsing and trimming look for '.'.
 */
#include "characteristics_table/decimal_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace heatcap::characteristics_table {
namespace {

std::string with_separator(std::string text, char decimal_separator) {
  std::replace(text.begin(), text.end(), '.', decimal_separator);
  return text;
}

/// Drops the sign of a text that shows nothing but zeros.
std::string without_negative_zero(std::string text) {
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

/// The decimal exponent of the leading digit of |value| > 0.
int leading_exponent(double magnitude) {
  // log10 may round across a power of ten, so the two comparisons below move the exponent back by
  // one where needed.
  int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
  if (magnitude < std::pow(10.0, exponent)) --exponent;
  if (magnitude >= std::pow(10.0, exponent + 1)) ++exponent;
  return exponent;
}

}  // namespace

std::string significant_digits(double value, int digits, char decimal_separator) {
  if (value == 0) return "0";
  const int exponent = leading_exponent(std::abs(value));
  // With 7 digits, 1234.5 has exponent 3 and gets 3 decimals: 1234.500. From 10^digits on the
  // count stays at 0 and all integer digits are shown.
  int decimals = std::max(0, digits - 1 - exponent);
  std::string text = fmt::format("{:.{}f}", value, decimals);
  // Rounding may carry into a new leading digit: 9.9999996 gives 10.000000.
  if (decimals > 0 && std::abs(std::stod(text)) >= std::pow(10.0, exponent + 1)) {
    text = fmt::format("{:.{}f}", value, --decimals);
  }
  return with_separator(without_negative_zero(std::move(text)), decimal_separator);
}

std::string fixed_decimals(double value, int decimals, char decimal_separator) {
  return with_separator(without_negative_zero(fmt::format("{:.{}f}", value, decimals)), decimal_separator);
}

std::string trimmed_decimals(double value, int decimals, char decimal_separator) {
  std::string text = without_negative_zero(fmt::format("{:.{}f}", value, decimals));
  // Without a point the zeros belong to the integer: 120 must not become 12.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return with_separator(std::move(text), decimal_separator);
}

}  // namespace heatcap::characteristics_table
