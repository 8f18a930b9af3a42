/*
 * Checks the number texts used for output: a fixed count of significant digits, a fixed count of
 * decimals, and decimals with trailing zeros trimmed. Chosen values sit at the borders between the
 * forms, and a long pseudo-random run reads the texts back and measures the rounding error.
 */
#include "characteristics/decimal_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace heatcap::characteristics {
namespace {

// The form depends on the value after rounding, not before. 9999999.6 rounds to 10000000, which
// needs eight digits, and so turns scientific; 0.0000999999996 rounds up to 0.0001 and stays
// fixed. The carry also moves the decimals: 9.99999996 becomes 10.00000, with five decimals
// instead of six. Zero has no significant digit and is written as a bare 0.
TEST(SignificantDigits, SevenDigitsFixedOrScientific) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c : {Case{0.0880123456, "0.08801235"},
                        {25.0912345, "25.09123"},
                        {1.7437, "1.743700"},
                        {9.99999996, "10.00000"},
                        {0.0999999996, "0.1000000"},
                        {1234567.8, "1234568"},
                        {9999999.6, "1.000000e+07"},
                        {12345678.9, "1.234568e+07"},
                        {-0.5, "-0.5000000"},
                        {4.1573176e-13, "4.157318e-13"},
                        {0.000123456789, "0.0001234568"},
                        {0.0000999999996, "0.0001000000"},
                        {1000, "1000.000"},
                        {0.001, "0.001000000"},
                        {0, "0"}}) {
    EXPECT_EQ(c.text, significant_digits(c.value, 7, '.')) << c.value;
  }
  EXPECT_EQ("0,08801235", significant_digits(0.0880123456, 7, ','));
  EXPECT_EQ("-4,157318e-13", significant_digits(-4.1573176e-13, 7, ','));
}

/// The digits of a number's text from its first non-zero one on.
std::size_t digit_count(std::string text) {
  // The exponent goes first, or its digits would count as well.
  text = text.substr(0, text.find('e'));
  std::erase(text, '.');
  std::erase(text, '-');
  // For 0.0001234568 the remaining 11 digits start with 4 zeros, which gives 7. A text of zeros
  // alone finds no position, and the minimum then makes the count 0.
  return text.size() - std::min(text.size(), text.find_first_not_of('0'));
}

TEST(SignificantDigits, ReadBackWithinHalfAUnitOfTheLastDigit) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> mantissa(1, 10);
  std::uniform_int_distribution<int> exponent(-12, 12);
  for (int i = 0; i < 20000; ++i) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    const std::string text = significant_digits(value, 7, '.');
    // One unit of the seventh digit, taken from the written number: for 9.123456 it is 1e-6. The
    // factor 1 + 1e-9 below leaves room for the rounding of the check itself.
    const double unit = std::pow(10.0, std::floor(std::log10(std::stod(text))) - 6);
    ASSERT_LE(std::abs(std::stod(text) - value), 0.5 * unit * (1 + 1e-9)) << text;
    ASSERT_EQ(7U, digit_count(text)) << text;
  }
}

// The sign is dropped when rounding leaves zero, as for -1e-17, but kept when a digit remains, as
// for -0.00006. Trimming follows rounding: 168.00001 becomes 168.0000 and then 168, without a
// separator.
TEST(FixedDecimals, NoNegativeZeroAndTheSeparatorAsAsked) {
  EXPECT_EQ("9.0912", fixed_decimals(9.09124, 4, '.'));
  EXPECT_EQ("0.0000", fixed_decimals(-1e-17, 4, '.'));
  EXPECT_EQ("-0.0001", fixed_decimals(-0.00006, 4, '.'));
  EXPECT_EQ("9,0912", fixed_decimals(9.09124, 4, ','));
  EXPECT_EQ("24", trimmed_decimals(24, 4, '.'));
  EXPECT_EQ("0.1667", trimmed_decimals(1.0 / 6, 4, '.'));
  EXPECT_EQ("0,25", trimmed_decimals(0.25, 4, ','));
  EXPECT_EQ("168", trimmed_decimals(168.00001, 4, '.'));
}

}  // namespace
}  // namespace heatcap::characteristics
