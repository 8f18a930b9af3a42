#include "grid/graded_band.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grid/grid.h"
#include "support/section_fixtures.h"

namespace heatcap::section {
namespace {

struct GradedCase {
  std::string name;
  double from_m, to_m, cell_m;
  Grading grading;
  std::size_t cells;
  /// The width of the first (and last) cell where the band takes its
  /// unscaled profile exactly; 0 where it is scaled down to fit.
  double edge_m;
};

// The counts by hand: a ramp edge, edge r, edge r², … below the cell from
// each end, then whole cells for the rest of the band.
const GradedCase kGradedCases[] = {
    // Ramps of 0.0125, 0.025, 0.05 (0.0875 each) and 8.25 cells of 0.1 between: 9.
    {"ramps and cells, scaled down", 0, 1, 0.1, {1.0 / 8, 2}, 3 + 9 + 3, 0},
    // The same with 8 whole cells between: no scaling, the edge cell exact.
    {"ramps and whole cells", 0.5, 1.475, 0.1, {1.0 / 8, 2}, 3 + 8 + 3, 0.0125},
    // 0.0125 + 0.025 + 0.0125 is the band: the ramps meet in the middle.
    {"ramps that meet", 0.2, 0.25, 0.1, {1.0 / 8, 2}, 3, 0.0125},
    {"a band within its edge cell", 0, 0.01, 0.1, {1.0 / 8, 2}, 1, 0.01},
    // Edge cells of the band's cell: the equal division, 4 of 0.25.
    {"no grading", 0, 1, 0.3, {1, 1}, 4, 0.25},
    // Ramps of 8 cells from 0.005 up (0.1193 each), 5.29 cells of 0.04 between: 6.
    {"a junction's ratio", 0, 0.45, 0.04, {1.0 / 8, 1.3}, 8 + 6 + 8, 0},
    // Ramps of 106 cells from 0.00125 (0.4474 each), 10.52 cells of 0.01 between: 11.
    {"a slow ratio, long ramps", 0, 1, 0.01, {1.0 / 8, 1.02}, 106 + 11 + 106, 0},
    // Below a ratio of 1.01 nothing is graded: the equal division.
    {"a ratio that grades nothing", 0, 1, 0.3, {1.0 / 8, 1.005}, 4, 0.25},
};

TEST(GradedBand, LinesStartAtTheEdgeCellGrowByTheRatioAndEndOnTheEdges) {
  for (const GradedCase& c : kGradedCases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> lines = graded_band_lines(c.from_m, c.to_m, c.cell_m, c.grading);
    ASSERT_EQ(lines.size(), c.cells + 1);
    EXPECT_EQ(graded_band_cells(c.to_m - c.from_m, c.cell_m, c.grading), c.cells);
    EXPECT_EQ(lines.front(), c.from_m);
    EXPECT_EQ(lines.back(), c.to_m);
    const double tolerance = 1e-12;
    const double edge_m = (c.grading.ratio >= 1.01 ? c.grading.edge_fraction : 1) * c.cell_m;
    std::vector<double> widths;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) widths.push_back(lines[i + 1] - lines[i]);
    EXPECT_LE(widths.front(), edge_m + tolerance);
    EXPECT_NEAR(widths.front(), widths.back(), tolerance);
    if (c.edge_m > 0) {
      EXPECT_NEAR(widths.front(), c.edge_m, tolerance);
    }
    for (std::size_t i = 0; i < widths.size(); ++i) {
      EXPECT_GT(widths[i], 0) << "cell " << i;
      EXPECT_LE(widths[i], c.cell_m + tolerance) << "cell " << i;
      if (i > 0) {
        const double step = widths[i] / widths[i - 1];
        EXPECT_LE(std::max(step, 1 / step), c.grading.ratio * (1 + 1e-9)) << "cell " << i;
      }
    }
  }
}

TEST(GradedBand, DifferentEdgeCellsGrowFromEachEdge) {
  // 0.01, 0.02, 0.04 from the low edge; the high edge's cell is the band's.
  const std::vector<double> widths = graded_cell_widths(0.23, 0.08, 0.01, 0.08, 2);
  const std::vector<double> expected = {0.01, 0.02, 0.04, 0.08, 0.08};
  ASSERT_EQ(widths.size(), expected.size());
  for (std::size_t i = 0; i < widths.size(); ++i) EXPECT_NEAR(widths[i], expected[i], 1e-15) << "cell " << i;
}

TEST(GradedGrid, HalvingKeepsTheGradingAndTheOutlinesLines) {
  const SectionDescription d = testing::described(
      "width 0.3\nmaterial a 1 1000 1000\nmaterial b 50 7800 450\nlayer a 0.2\nrect b 0.1 0.15 0 0.2\n");
  const SectionOutline o = outline(d);
  const Grading grading{1.0 / 8, 1.3};
  const GridSpacing spacing = graded_spacing(o, 0.02, grading);
  const Grid g = build_grid(d, o, spacing);
  EXPECT_EQ(g.cells(kAlongAxis), cells_along(o.lines_m[kAlongAxis], spacing.cell_m[kAlongAxis], spacing.grading));
  EXPECT_EQ(g.cell_count(), cell_count(o, spacing));
  const Grid h = halved(g);
  for (const Grid* grid : {&g, &h}) {
    const std::vector<double>& x = grid->lines_m[kAlongAxis];
    for (const double line : o.lines_m[kAlongAxis]) {
      EXPECT_TRUE(std::find(x.begin(), x.end(), line) != x.end()) << "line " << line;
    }
    for (std::size_t i = 1; i + 1 < x.size(); ++i) {
      const double step = (x[i + 1] - x[i]) / (x[i] - x[i - 1]);
      EXPECT_LE(std::max(step, 1 / step), grading.ratio * (1 + 1e-9)) << "line " << i;
    }
  }
  // The cells beside the bar's edge at x = 0.1 are the smallest, of at most
  // an eighth of the cell; the widest band, x 0.15 to 0.3, grows to nearly
  // the cell in its middle.
  const std::vector<double>& x = g.lines_m[kAlongAxis];
  const auto bar = static_cast<std::size_t>(std::find(x.begin(), x.end(), 0.1) - x.begin());
  EXPECT_LE(x[bar + 1] - x[bar], 0.0025 + 1e-15);
  EXPECT_LE(x[bar] - x[bar - 1], 0.0025 + 1e-15);
  double widest = 0;
  for (std::size_t i = 0; i + 1 < x.size(); ++i) {
    if (x[i] >= 0.15) widest = std::max(widest, x[i + 1] - x[i]);
  }
  EXPECT_GT(widest, 0.9 * 0.02);
  EXPECT_LE(widest, 0.02 + 1e-15);
}

}  // namespace
}  // namespace heatcap::section
