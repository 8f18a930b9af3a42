#include "text/editing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

}  // namespace
}  // namespace heatcap
