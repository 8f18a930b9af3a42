/*
 * Tests how the cell size is chosen when none is given. The penetration depth of each material at
 * the period sets the cells of a layered wall, a fraction of the smaller side limits those of a
 * two-dimensional section, and a budget of cells caps the total. Each test parses a description,
 * takes its outline and passes both to the rule.
 */
#include "grid/cell_size_rule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/section_fixtures.h"

namespace heatcap::section {
namespace {

using testing::described;

// For one hour the formula gives √(1620 / 5026548) ≈ 0.018 m. A period of 0 gives an infinite
// depth, so code that divides by the depth gets 0 for the steady state.
TEST(PenetrationDepth, OfBrickAtOneHour) {
  const Material brick{"brick", 0.45, 1600, 1000};
  EXPECT_DOUBLE_EQ(std::sqrt(0.45 * 3600 / (std::numbers::pi * 1600 * 1000)), penetration_depth(brick, 3600));
  EXPECT_TRUE(std::isinf(penetration_depth(brick, 0)));
}

TEST(DefaultSpacing, LayeredWallIsDividedThroughItsThicknessOnly) {
  const SectionDescription d = described(testing::kPlasteredBrick);
  const SectionOutline o = outline(d);
  const DefaultSpacing rule = default_spacing(d, o, 3600);
  EXPECT_FALSE(rule.limited_by_budget);
  EXPECT_EQ(1U, cells_along(o.lines_m[kAlongAxis], rule.spacing.cell_m[kAlongAxis]));
  // The phase through the wall: 335 mm of brick and 30 mm of plaster.
  const double brick = penetration_depth(d.materials[0], 3600), plaster = penetration_depth(d.materials[1], 3600);
  EXPECT_DOUBLE_EQ(0.015 / plaster + 0.335 / brick + 0.015 / plaster, rule.phase);
  // Each layer's cells the same part of its own penetration depth (what
  // that part buys is tested on the solved wall, tests/section).
  EXPECT_DOUBLE_EQ(rule.spacing.cell_m[kThroughAxis][0] / plaster, rule.spacing.cell_m[kThroughAxis][1] / brick);
  EXPECT_DOUBLE_EQ(rule.spacing.cell_m[kThroughAxis][0], rule.spacing.cell_m[kThroughAxis][2]);
}

TEST(DefaultSpacing, SteadyStateOfALayeredWallNeedsOneCellPerLayer) {
  const SectionDescription d = described(testing::kPlasteredBrick);
  const SectionOutline o = outline(d);
  // One cell along the wall times one for each of the three layers, plaster, brick and plaster.
  EXPECT_EQ(3U, cell_count(o, default_spacing(d, o, 0).spacing));
}

TEST(DefaultSpacing, TwoDimensionalSectionStaysWithinAFortiethOfItsSmallerSide) {
  const SectionDescription d = described(testing::kSmallBlock);
  const SectionOutline o = outline(d);
  const GridSpacing spacing = default_spacing(d, o, 0).spacing;
  for (const std::vector<double>& cells : spacing.cell_m) {
    // The smaller side is 0.06 m, which gives 1.5 mm. Equality shows that in the steady state the
    // limit is reached in every band of both directions, not just respected.
    for (const double cell : cells) EXPECT_DOUBLE_EQ(0.06 / 40, cell);
  }
}

TEST(DefaultSpacing, ALargeSectionIsMadeCoarserToFitTheBudget) {
  const SectionDescription d = described(
      "width 2\nmaterial clay 0.45 1600 1000\nmaterial air 0.09 1.2 1000\nlayer clay 0.5\nrect air 0.5 1.5 0.1 0.4\n");
  const SectionOutline o = outline(d);
  const DefaultSpacing rule = default_spacing(d, o, 3600);
  EXPECT_TRUE(rule.limited_by_budget);
  const std::size_t cells = cell_count(o, rule.spacing);
  EXPECT_LE(cells, kDefaultCellBudget);
  // The lower bound keeps the rule from coarsening more than it must: at least nine tenths of the
  // budget has to be used.
  EXPECT_GT(cells, kDefaultCellBudget * 9 / 10);
}

TEST(DefaultSpacing, AnOutlineFinerThanTheBudgetKeepsOneCellPerBand) {
  // 400 × 400 bands: more than the budget even with one cell each.
  std::string text = "width 1\nthickness 1\nmaterial a 1 1 1\nmaterial b 2 2 2\nfill a\n";
  // The squares run down the diagonal without sharing an edge, so each adds two lines in both
  // directions; with the outer sides that makes 402 lines each way. A square is 2 mm wide and the
  // next begins 4.9 mm after it, and the last ends at 0.9811, still inside the section.
  for (int k = 0; k < 200; ++k) {
    const double x = 0.004 + 0.0049 * k;
    text += "rect b " + std::to_string(x) + " " + std::to_string(x + 0.002) + " " + std::to_string(x) + " " +
            std::to_string(x + 0.002) + "\n";
  }
  const SectionDescription d = described(text);
  const SectionOutline o = outline(d);
  const DefaultSpacing rule = default_spacing(d, o, 3600);
  // A band can't have less than one cell, so the product of the band counts is the floor, even
  // where it exceeds the budget.
  EXPECT_EQ(o.bands(kAlongAxis) * o.bands(kThroughAxis), cell_count(o, rule.spacing));
}

}  // namespace
}  // namespace heatcap::section
