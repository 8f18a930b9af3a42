#include "programs/heatcap_section/slice_field.h"

#include <gtest/gtest.h>

#include "grid/grid.h"
#include "support/section_fixtures.h"

namespace heatcap::section {
namespace {

/// A field that differs at every node, so that a node out of its place shows.
double field(double x, double y, double z) { return 20 - 80 * y + 3 * x + 7 * z * z; }

TEST(SlicePictureInput, CarriesTheGridsLinesNodesAndCellsInThePicturesNumbering) {
  // A layer of m 0.2 m thick, 0.1 m wide and 0.3 m long, a bar of steel in
  // it between z = 0.1 and 0.2 m.
  SectionDescription d = testing::described(
      "width 0.1\nmaterial m 2 2000 1000\nmaterial s 50 7800 450\nlayer m 0.2\nrect s 0.02 0.05 0.05 0.15\n");
  d.length_m = 0.3;
  d.rectangles[0].z0_m = 0.1;
  d.rectangles[0].z1_m = 0.2;
  const GridSpacing spacing{{std::vector<double>(3, 0.03), std::vector<double>(3, 0.05), std::vector<double>(3, 0.1)}};
  const Grid grid = build_grid(d, outline(d), spacing);
  ASSERT_EQ(3U, grid.dimension());
  std::vector<double> node_C;
  for (std::size_t n = 0; n < grid.node_count(); ++n) {
    const LatticePoint p = grid.nodes().point(n);
    node_C.push_back(field(grid.lines_m[0][p[0]], grid.lines_m[1][p[1]], grid.lines_m[2][p[2]]));
  }

  const svg::SlicePictureInput input = section_program::slice_picture_input(grid, node_C);
  for (std::size_t axis = 0; axis < kAxes; ++axis) EXPECT_EQ(grid.lines_m[axis], input.lines_m[axis]);
  ASSERT_EQ(2U, input.materials.size());
  EXPECT_EQ("s", input.materials[1].name);
  EXPECT_EQ(50, input.materials[1].conductivity_W_per_mK);

  // Each slice on a node plane holds the field at its nodes' coordinates,
  // and cuts the steel where the description put it.
  for (std::size_t normal = 0; normal < kAxes; ++normal) {
    for (const double at : grid.lines_m[normal]) {
      const svg::Slice slice = svg::slice_of(input, normal, at);
      for (std::size_t q = 0; q < slice.down_m.size(); ++q) {
        for (std::size_t p = 0; p < slice.across_m.size(); ++p) {
          std::array<double, 3> point{};
          point[normal] = at;
          point[slice.across_axis] = slice.across_m[p];
          point[slice.down_axis] = slice.down_m[q];
          EXPECT_NEAR(field(point[0], point[1], point[2]), slice.node_C[q * slice.across_m.size() + p], 1e-12);
        }
      }
    }
  }
  auto steel_cells = [&](std::size_t normal, double at) {
    const svg::Slice slice = svg::slice_of(input, normal, at);
    return std::count(slice.cell_material.begin(), slice.cell_material.end(), 1);
  };
  EXPECT_EQ(0, steel_cells(2, 0.05));
  EXPECT_GT(steel_cells(2, 0.15), 0);
  EXPECT_EQ(0, steel_cells(2, 0.25));
  EXPECT_EQ(0, steel_cells(0, 0.01));
  EXPECT_GT(steel_cells(0, 0.03), 0);
  EXPECT_EQ(0, steel_cells(1, 0.02));
  EXPECT_GT(steel_cells(1, 0.1), 0);
}

}  // namespace
}  // namespace heatcap::section
