/*
 * Checks that the nested dissection order numbers each grid node exactly once, and that a steady
 * system assembled in this order has LU factors less than a third the size of those from numbering
 * row by row.
 */
#include "solvers/nested_dissection.h"

#include <gtest/gtest.h>

#include <Eigen/SparseLU>
#include <algorithm>
#include <numeric>

#include "assembly/system.h"
#include "support/section_fixtures.h"

namespace heatcap::section {
namespace {

TEST(NestedDissection, EveryNodeOnceInTheOrder) {
  for (const auto& [nx, ny] : {std::pair<std::size_t, std::size_t>{1, 1}, {2, 7}, {33, 5}, {64, 64}, {101, 3}}) {
    std::vector<int> order = nested_dissection_order(Lattice{{nx, ny, 1}});
    ASSERT_EQ(nx * ny, order.size());
    // Sorted, a permutation equals 0, 1, 2 and so on, so a duplicate or missing number shows; for
    // 2 x 7 nodes that is 0 to 13.
    std::sort(order.begin(), order.end());
    std::vector<int> expected(nx * ny);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(expected, order) << nx << " x " << ny;
  }
}

/// The size of the sparse LU factors of the steady system of a square
/// grid, its nodes numbered in the given order.
long factor_size(std::size_t n, bool dissected) {
  const SectionDescription d = testing::described("width 1\nmaterial m 1 1 1\nlayer m 1\nrect m 0 0.5 0 0.5\n");
  const SectionOutline o = outline(d);
  const Grid grid = build_grid(d, o, uniform_spacing(o, 1.0 / static_cast<double>(n)));
  std::vector<int> order(grid.node_count());
  if (dissected) {
    order = nested_dissection_order(grid.nodes());
  } else {
    std::iota(order.begin(), order.end(), 0);  // row by row
  }
  const SectionSystem system = assemble(grid, {0.1, 0.1}, order);
  // NaturalOrdering keeps the columns as assembled; a fill-reducing ordering here would renumber
  // both systems and hide the difference being measured.
  Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::NaturalOrdering<int>> lu;
  lu.compute(system.stiffness);
  EXPECT_EQ(Eigen::Success, lu.info());
  return static_cast<long>(lu.nnzL() + lu.nnzU());
}

TEST(NestedDissection, LeavesFarLessFillThanRowByRow) {
  EXPECT_LT(3 * factor_size(120, true), factor_size(120, false));
}

}  // namespace
}  // namespace heatcap::section
