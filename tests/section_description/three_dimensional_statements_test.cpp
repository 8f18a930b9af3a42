#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cavities/air_cavity.h"
#include "section_description/description_reader.h"

namespace heatcap::section {
namespace {

SectionDescription read_good(const std::string& text) {
  const Result<SectionDescription> read = read_description(text);
  EXPECT_TRUE(read.ok()) << located("block.section", read.problem());
  return read.ok() ? read.value() : SectionDescription{};
}

TEST(ThreeDimensionalStatements, BoxesKeepTheirExtentAlongZAndRectanglesRunThroughTheLength) {
  // The length may come after the statements that draw in it; mm throughout.
  const SectionDescription d = read_good(
      "units mm\n"
      "width 250\n"
      "thickness 240\n"
      "material clay 0.5 1800 1000\n"
      "material mortar 1 1800 1000\n"
      "fill clay\n"
      "box mortar 0 250 0 240 0 12\n"
      "rect mortar 100 110 0 240\n"
      "array mortar 20 30 20 40 2 50 1 100\n"
      "box mortar 0 250 0 240 238 249.99999999999\n"  // within a billionth of the length: its end
      "length 250\n");
  EXPECT_EQ(3U, d.dimension());
  EXPECT_DOUBLE_EQ(0.25, d.length_m);
  EXPECT_DOUBLE_EQ(0.25 * d.length_m, d.face_area_m2());
  ASSERT_EQ(5U, d.rectangles.size());
  EXPECT_DOUBLE_EQ(0.0, d.rectangles[0].z0_m);
  EXPECT_DOUBLE_EQ(0.012, d.rectangles[0].z1_m);
  for (std::size_t k = 1; k < 4; ++k) {
    EXPECT_EQ(0.0, d.rectangles[k].z0_m) << k;
    EXPECT_EQ(d.length_m, d.rectangles[k].z1_m) << k;
  }
  EXPECT_DOUBLE_EQ(0.07, d.rectangles[3].x0_m);
  EXPECT_DOUBLE_EQ(0.238, d.rectangles[4].z0_m);
  EXPECT_EQ(d.length_m, d.rectangles[4].z1_m);
}

TEST(ThreeDimensionalStatements, ASectionWithoutALengthStaysPlane) {
  const SectionDescription d =
      read_good("width 0.25\nthickness 0.24\nmaterial clay 0.5 1800 1000\nfill clay\nrect clay 0.1 0.11 0 0.24\n");
  EXPECT_EQ(2U, d.dimension());
  EXPECT_EQ(0.25, d.face_area_m2());
  EXPECT_EQ(0.0, d.rectangles[0].z0_m);
  EXPECT_EQ(0.0, d.rectangles[0].z1_m);
}

TEST(ThreeDimensionalStatements, ACavityTakesDThroughTheSectionAndBAsTheShorterOfTheOtherTwo) {
  const std::string head =
      "units mm\nwidth 250\nthickness 240\nlength 250\nmaterial clay 0.5 1800 1000\nfill clay\ncavity slot\n";
  struct Case {
    const char* what;
    std::string boxes;
    std::size_t rectangles;
    double d_mm, b_mm;  // of the rectangle whose resistance is taken
    double z_min_mm, z_max_mm;
  };
  // Two touching boxes, 10 x 20 x 100 and 10 x 20 x 50 mm (x, y, z): a
  // cavity of 30 000 mm³ in a bounding box 20 wide, 20 deep and 100 long;
  // b runs along x (the shorter), the area is 30 000 / 100 = 300 mm², and
  // the equivalent rectangle keeps the box's d/b of 1.
  const double d_two = std::sqrt(300.0 * 20 / 20), b_two = std::sqrt(300.0 * 20 / 20);
  const Case cases[] = {
      {"a slot long along z", "box slot 10 20 100 120 0 100\n", 1, 20, 10, 0, 100},
      {"a slot long along x", "box slot 10 110 100 120 50 60\n", 1, 20, 10, 50, 60},
      {"a rectangle through the whole length", "rect slot 10 30 100 120\n", 1, 20, 20, 0, 250},
      {"two boxes sharing a face", "box slot 10 20 100 120 0 100\nbox slot 20 30 100 120 0 50\n", 2, d_two, b_two, 0,
       100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SectionDescription d = read_good(head + c.boxes);
    ASSERT_EQ(1U, d.cavities.size());
    const Cavity& cavity = d.cavities[0];
    EXPECT_EQ(c.rectangles, cavity.rectangles);
    EXPECT_NEAR(c.d_mm / 1000, cavity.d_m, 1e-12);
    EXPECT_NEAR(c.b_mm / 1000, cavity.b_m, 1e-12);
    EXPECT_NEAR(c.z_min_mm / 1000, cavity.z_min_m, 1e-12);
    EXPECT_NEAR(c.z_max_mm / 1000, cavity.z_max_m, 1e-12);
    const Result<cavities::CavityResistance> expected =
        cavities::cavity_resistance(cavity.model, cavity.d_m, cavity.b_m, cavity.conditions);
    ASSERT_TRUE(expected.ok());
    EXPECT_NEAR(expected->conductivity_W_per_mK,
                d.materials[static_cast<std::size_t>(cavity.material)].conductivity_W_per_mK, 1e-12);
  }
}

TEST(ThreeDimensionalStatements, BoxesApartAlongZAreCavitiesOfTheirOwn) {
  const SectionDescription d = read_good(
      "units mm\nwidth 250\nthickness 240\nlength 250\nmaterial clay 0.5 1800 1000\nfill clay\ncavity slot\n"
      "box slot 10 20 100 120 0 100\n"
      "box slot 10 20 100 120 110 200\n"  // beside it along z, with clay between
      "box slot 20 30 120 140 0 100\n");  // meets the first along an edge only
  ASSERT_EQ(3U, d.cavities.size());
  EXPECT_EQ("slot#3", d.materials[static_cast<std::size_t>(d.cavities[2].material)].name);
}

}  // namespace
}  // namespace heatcap::section
