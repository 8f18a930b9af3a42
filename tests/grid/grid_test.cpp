#include "grid/grid.h"

#include <gtest/gtest.h>

#include <string>

#include "support/section_fixtures.h"

namespace heatcap::section {
namespace {

using testing::described;

// Three materials: a background of two layers and two overlapping
// rectangles, the later one on top.
const char* const kSection =
    "width 0.1\n"
    "material a 1 1000 1000\n"
    "material b 2 2000 1000\n"
    "material c 3 3000 1000\n"
    "layer a 0.02\n"
    "layer b 0.03\n"
    "rect c 0.02 0.06 0.01 0.04\n"
    "rect a 0.04 0.1 0.03 0.05\n";

TEST(SectionOutline, LinesAtEveryEdgeAndLaterStatementsOnTop) {
  const SectionDescription d = described(kSection);
  const SectionOutline o = outline(d);
  EXPECT_EQ((std::vector<double>{0, 0.02, 0.04, 0.06, 0.1}), o.lines_m[kAlongAxis]);
  EXPECT_EQ((std::vector<double>{0, 0.01, 0.02, 0.03, 0.04, 0.05}), o.lines_m[kThroughAxis]);
  // Band rows from side 1; columns x 0–0.02, 0.02–0.04, 0.04–0.06, 0.06–0.1.
  const std::vector<std::vector<int>> expected = {
      {0, 0, 0, 0},  // y 0–0.01: layer a
      {0, 2, 2, 0},  // y 0.01–0.02: c over a
      {1, 2, 2, 1},  // y 0.02–0.03: c over b
      {1, 2, 0, 0},  // y 0.03–0.04: a over c over b
      {1, 1, 0, 0},  // y 0.04–0.05: a over b
  };
  for (std::size_t j = 0; j < expected.size(); ++j) {
    for (std::size_t i = 0; i < expected[j].size(); ++i)
      EXPECT_EQ(expected[j][i], o.material_at({i, j})) << i << "," << j;
  }
}

TEST(SectionOutline, MeanDensityWeighsEachMaterialByItsArea) {
  // Of the 50 cm², a covers 28, b 12 and c 10 (the band table above).
  const SectionDescription d = described(kSection);
  EXPECT_DOUBLE_EQ((28 * 1000.0 + 12 * 2000.0 + 10 * 3000.0) / 50, mean_density_kg_per_m3(d, outline(d)));
}

TEST(SectionGrid, EveryBandDividedIntoEqualCellsNoLargerThanTheCell) {
  const SectionDescription d = described(kSection);
  const SectionOutline o = outline(d);
  const Grid g = build_grid(d, o, uniform_spacing(o, 0.007));
  // x bands 0.02, 0.02, 0.02, 0.04 m: 3, 3, 3 and 6 cells; y bands of 0.01 m: 2 cells each.
  EXPECT_EQ(15U, g.cells(kAlongAxis));
  EXPECT_EQ(10U, g.cells(kThroughAxis));
  EXPECT_EQ(15U * 10U, cell_count(o, uniform_spacing(o, 0.007)));
  for (std::size_t i = 0; i < g.cells(kAlongAxis); ++i)
    EXPECT_LE(g.lines_m[kAlongAxis][i + 1] - g.lines_m[kAlongAxis][i], 0.007 + 1e-15);
  EXPECT_DOUBLE_EQ(0.02 / 3, g.lines_m[kAlongAxis][1]);
  EXPECT_EQ(0.02, g.lines_m[kAlongAxis][3]);  // the outline's lines stay exact
  EXPECT_EQ(0.1, g.lines_m[kAlongAxis].back());
  // Cell (4, 2): x 0.0267–0.0333, y 0.01–0.015: material c.
  EXPECT_EQ("c", g.material_at({4, 2}).name);
  EXPECT_EQ("a", g.material_at({14, 9}).name);
}

TEST(SectionGrid, ACellSizeOfAWholeBandLeavesItOneCell) {
  const SectionDescription d = described("width 0.3\nmaterial a 1 1 1\nlayer a 0.2\nlayer a 0.1\n");
  const SectionOutline o = outline(d);
  // 0.2 / 0.1 is a hair above 2 in binary: still two cells.
  const Grid g = build_grid(d, o, uniform_spacing(o, 0.1));
  EXPECT_EQ(3U, g.cells(kAlongAxis));
  EXPECT_EQ(3U, g.cells(kThroughAxis));
}

TEST(SectionGrid, HalvedGridSplitsEveryCellAndKeepsItsMaterial) {
  const SectionDescription d = described(kSection);
  const SectionOutline o = outline(d);
  const Grid g = build_grid(d, o, uniform_spacing(o, 0.01));
  const Grid h = halved(g);
  ASSERT_EQ(2 * g.cells(kAlongAxis), h.cells(kAlongAxis));
  ASSERT_EQ(2 * g.cells(kThroughAxis), h.cells(kThroughAxis));
  for (std::size_t i = 0; i < g.nodes(kAlongAxis); ++i)
    EXPECT_EQ(g.lines_m[kAlongAxis][i], h.lines_m[kAlongAxis][2 * i]);
  EXPECT_DOUBLE_EQ((g.lines_m[kThroughAxis][0] + g.lines_m[kThroughAxis][1]) / 2, h.lines_m[kThroughAxis][1]);
  for (std::size_t j = 0; j < h.cells(kThroughAxis); ++j) {
    for (std::size_t i = 0; i < h.cells(kAlongAxis); ++i) {
      EXPECT_EQ(&g.material_at({i / 2, j / 2}) - g.materials.data(), &h.material_at({i, j}) - h.materials.data());
    }
  }
}

}  // namespace
}  // namespace heatcap::section
