#include "text/editing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace heatcap {
namespace {

struct FCase {
  float value;
  int width;
  int decimals;
  const char* field;
};

// The field is shown whole; every case is a rule of F editing that a user
// sees in a report: no zero before the point, 7 significant digits, half
// away from zero, signs of values that round to zero, overflow.
const FCase kFCases[] = {
    {0.365F, 5, 3, " .365"},
    {0.5F, 6, 4, " .5000"},
    {-0.25F, 7, 3, "  -.250"},
    {0.0F, 7, 3, "   .000"},
    {-0.0F, 7, 3, "   .000"},
    {-0.0004F, 7, 3, "   .000"},
    {-0.0006F, 7, 3, "  -.001"},
    {0.3F, 5, 0, "   0."},
    {2.5F, 5, 0, "   3."},
    {-2.5F, 5, 0, "  -3."},
    {0.125F, 5, 2, "  .13"},
    {0.9996F, 5, 3, "1.000"},
    {9.96F, 5, 1, " 10.0"},
    {86400.0F, 8, 0, "  86400."},
    {12345.678F, 10, 3, " 12345.680"},
    {123.45F, 6, 1, " 123.4"},
    {12.5F, 5, 3, "*****"},
    {31536000.0F, 8, 0, "********"},
    {0.6F, 5, 0, "   1."},
    {0.00004F, 7, 3, "   .000"},
    {-0.00004F, 7, 3, "   .000"},
    {0.0F, 5, 0, "   0."},
    {131798.28125F, 10, 3, "131798.300"},
    {12299.255859375F, 10, 3, " 12299.260"},
    {691.62122F, 10, 3, "   691.621"},
    {3600.0F, 8, 0, "   3600."},
    {1.0F, 5, 3, "1.000"},
    {-1.0F, 5, 3, "*****"},
    {std::numeric_limits<float>::max(), 10, 3, "**********"},
    {std::numeric_limits<float>::denorm_min(), 7, 3, "   .000"},
    {0.2002F, 8, 4, "   .2002"},
    {1000.0F, 8, 4, "********"},
    {999.99994F, 8, 4, "999.9999"},  // 7 digits fit; one more place would not
    {47.341465F, 8, 3, "  47.341"},
};

TEST(FEditing, FieldsOfTheRecords) {
  for (const FCase& c : kFCases) {
    EXPECT_EQ(c.field, edit_f(c.value, c.width, c.decimals))
        << "F" << c.width << "." << c.decimals << " of " << c.value;
  }
}

TEST(IEditing, DigitsAndOverflow) {
  EXPECT_EQ("**", edit_i(123, 2));
  EXPECT_EQ(" 7", edit_i(7, 2));
  EXPECT_EQ("-1", edit_i(-1, 2));
  EXPECT_EQ("20", edit_i(20, 2));
  EXPECT_EQ(" 0", edit_i(0, 2));
  EXPECT_EQ("-2147483648", edit_i(std::numeric_limits<std::int32_t>::min(), 11));
}

TEST(AEditing, WiderAndNarrowerFields) {
  EXPECT_EQ("  ab ", edit_a("ab ", 5));
  EXPECT_EQ("ab", edit_a("abcd", 2));
  EXPECT_EQ("abcd", edit_a("abcd", 4));
}

// ---------------------------------------------------------------------------
// F editing against the rule worked on the digit string that C's "%.16e"
// prints, for every Fw.d of the reports and singles of every exponent.

/// Fw.d by the rule, step by step on the printed 17 digits.
std::string f_by_the_digit_string(float value, int width, int decimals) {
  char printed[40];
  std::snprintf(printed, sizeof printed, "%.16e", std::fabs(static_cast<double>(value)));
  std::string all = std::string(1, printed[0]) + std::string(printed + 2, 16);
  all.resize(std::max<std::size_t>(all.find_last_not_of('0') + 1, 1));
  const bool is_zero = value == 0;
  bool negative = !is_zero && std::signbit(value);
  int k = is_zero ? 0 : std::atoi(printed + 19) + 1;
  int n = k + decimals;
  std::string digits;
  if (!is_zero && k < -decimals) {
    negative = false;
    k = -decimals;
    n = 0;
  } else {
    const auto keep = static_cast<std::size_t>(std::min(n, 7));
    digits = all.substr(0, keep);
    if (keep < all.size() && all[keep] >= '5') {
      std::size_t place = digits.size();
      while (place > 0 && digits[place - 1] == '9') digits[--place] = '0';
      if (place > 0) {
        ++digits[place - 1];
      } else {
        digits = "1";
        ++k;
        ++n;
      }
    }
    if (digits.find_first_not_of('0') == std::string::npos) negative = false;
  }
  std::string text = negative ? "-" : "";
  if (k == 0 && n == 0) text += '0';
  std::size_t next = 0;
  auto next_digit = [&] { return next < digits.size() ? digits[next++] : '0'; };
  for (int i = 0; i < k; ++i) text += next_digit();
  text += '.';
  for (int i = 0; i < decimals; ++i) text += i < -k ? '0' : next_digit();
  if (static_cast<int>(text.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

TEST(FEditing, SameFieldsAsTheRuleOnThePrintedDigits) {
  struct Form {
    int width;
    int decimals;
  };
  constexpr Form kForms[] = {{5, 0}, {5, 3}, {6, 1}, {6, 2}, {6, 3}, {6, 4},
                             {7, 0}, {7, 3}, {8, 0}, {8, 3}, {8, 4}, {10, 3}};
  // Every exponent from 2^-40 to 2^40 with random significands and signs,
  // and the singles nearest to the rounding steps of the fields (k.5 units
  // of the last place shown).
  std::vector<float> values;
  std::mt19937 random(4711);
  for (std::uint32_t exponent = 127 - 40; exponent <= 127 + 40; ++exponent) {
    for (int i = 0; i < 200; ++i) {
      const auto bits = static_cast<std::uint32_t>(random());
      values.push_back(std::bit_cast<float>((bits & 0x807FFFFFU) | exponent << 23));
    }
  }
  for (int step = 1; step < 20000; step += 11) {
    for (const double unit : {1.0, 0.1, 0.01, 0.001, 0.0001, 1e-6}) {
      const auto tie = static_cast<float>((step + 0.5) * unit);
      values.insert(values.end(), {tie, std::nextafter(tie, 0.0F), std::nextafter(tie, 1e9F), -tie});
    }
  }
  int failures = 0;
  for (const float value : values) {
    for (const Form& form : kForms) {
      const std::string expected = f_by_the_digit_string(value, form.width, form.decimals);
      const std::string found = edit_f(value, form.width, form.decimals);
      if (found != expected && ++failures <= 10) {
        ADD_FAILURE() << "F" << form.width << "." << form.decimals << " of " << std::hexfloat << value << ": [" << found
                      << "], by the digits [" << expected << "]";
      }
    }
  }
  EXPECT_EQ(0, failures);
}

}  // namespace
}  // namespace heatcap
