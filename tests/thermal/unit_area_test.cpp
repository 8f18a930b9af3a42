#include "thermal/unit_area.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "text/run_end.h"

namespace heatcap {
namespace {

using Parts = std::array<double, 8>;  // L11, L21, L12, L22, each real then imaginary

Parts parts_of(const CondMatrix& m) {
  return {m.l11.re.value(), m.l11.im.value(), m.l21.re.value(), m.l21.im.value(),
          m.l12.re.value(), m.l12.im.value(), m.l22.re.value(), m.l22.im.value()};
}

CondMatrix matrix_of(const Parts& p) { return {{p[0], p[1]}, {p[2], p[3]}, {p[4], p[5]}, {p[6], p[7]}}; }

const Parts kOneToEightParts = {1, 2, 3, 4, 5, 6, 7, 8};

struct ScaleCase {
  float width;
  float length;
  Parts expected;
};

const ScaleCase kScales[] = {
    {0.5F, 2.0F, kOneToEightParts},                 // an area of 1 square metre
    {0.25F, 1.0F, {4, 8, 12, 16, 20, 24, 28, 32}},  // two-dimensional, a quarter metre wide
    {1.0F, 1.0F, kOneToEightParts},
    // x / 0.1f / 3, divided by the width first: neither x / (0.1f * 3) nor
    // x / 3 / 0.1f gives these bits for every part.
    {0.1F,
     3.0F,
     {0x1.aaaaaa4000001p+1, 0x1.aaaaaa4000001p+2, 0x1.3fffffb000001p+3, 0x1.aaaaaa4000001p+3, 0x1.0aaaaa6800001p+4,
      0x1.3fffffb000001p+4, 0x1.755554f800001p+4, 0x1.aaaaaa4000001p+4}},
};

TEST(ScaleToUnitArea, DividesByWidthThenLength) {
  for (const ScaleCase& c : kScales) {
    CondMatrix m = matrix_of(kOneToEightParts);
    scale_to_unit_area(m, c.width, c.length);
    EXPECT_EQ(c.expected, parts_of(m)) << "width " << c.width << ", length " << c.length;
  }
}

struct ScaleFaultCase {
  const char* what;
  Parts parts;
  float width;
  float length;
  int number;
};

// The imaginary part of L11 is scaled first, so it decides the fault of a
// zero width: 0 / 0 is invalid, anything else over 0 a division by zero.
const ScaleFaultCase kScaleFaults[] = {
    {"width 0, L11 imaginary 0", {5, 0, 3, 4, 5, 6, 7, 8}, 0.0F, 1.0F, 6101},
    {"width 0, L11 real 0", {0, 5, 3, 4, 5, 6, 7, 8}, 0.0F, 1.0F, 6103},
    {"width 0, L11 = 1 + 2i", {1, 2, 3, 4, 5, 6, 7, 8}, 0.0F, 1.0F, 6103},
    {"width 0, zero matrix", {0, 0, 0, 0, 0, 0, 0, 0}, 0.0F, 1.0F, 6101},
    {"length 0, L11 imaginary 0", {1, 0, 3, 4, 5, 6, 7, 8}, 1.0F, 0.0F, 6101},
    {"length 0, L11 = 1 + 2i", {1, 2, 3, 4, 5, 6, 7, 8}, 0.5F, 0.0F, 6103},
    {"not a number in L22", {1, 2, 3, 4, 5, 6, 7, std::nan("")}, 1.0F, 1.0F, 6101},
    {"infinity in L21", {1, 2, HUGE_VAL, 4, 5, 6, 7, 8}, 1.0F, 1.0F, 6104},
    {"a part too large for the area", {1, 2, 3, 4, 5, 6, 7, 1e308}, 0.01F, 1.0F, 6104},
};

TEST(ScaleToUnitArea, FaultsOfZeroAreasAndBadParts) {
  for (const ScaleFaultCase& c : kScaleFaults) {
    CondMatrix m = matrix_of(c.parts);
    try {
      scale_to_unit_area(m, c.width, c.length);
      ADD_FAILURE() << c.what << ": no run-time error";
    } catch (const RunError& error) {
      EXPECT_EQ('M', error.letter) << c.what;
      EXPECT_EQ(c.number, error.number) << c.what;
    }
  }
}

}  // namespace
}  // namespace heatcap
