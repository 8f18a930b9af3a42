#include "assembly/system.h"

#include <gtest/gtest.h>

#include "flows_and_field/section_flows.h"
#include "solvers/nested_dissection.h"
#include "solvers/supernodal_lu.h"
#include "support/section_fixtures.h"

namespace heatcap::section {
namespace {

// One homogeneous layer, 0.1 m wide and 0.2 m thick, λ 2, ρc 2 MJ/(m³K),
// on a grid of 4 × 5 cells.
struct Slab : ::testing::Test {
  SectionDescription d = testing::described("width 0.1\nmaterial m 2 2000 1000\nlayer m 0.2\n");
  Grid grid = build_grid(d, outline(d), GridSpacing{{std::vector<double>{0.025}, std::vector<double>{0.04}}});
  std::vector<int> order = nested_dissection_order(grid.nodes());
};

SteadySolution steady_solution(const SectionSystem& system) {
  SupernodalLu<> solver;
  solver.prepare(system);
  Result<SteadySolution> solved = solver.solve_steady();
  EXPECT_TRUE(solved.ok()) << solved.problem().message;
  return solved.ok() ? std::move(solved).value() : SteadySolution{};
}

TEST_F(Slab, SymmetricWithTheWholeHeatCapacityLumpedOnTheNodes) {
  const SectionSystem system = assemble(grid, {0.13, 0.04}, order);
  EXPECT_EQ(30, system.stiffness.rows());
  const Eigen::SparseMatrix<double> transposed = system.stiffness.transpose();
  EXPECT_EQ(0, (system.stiffness - transposed).norm());
  EXPECT_DOUBLE_EQ(2e6 * 0.1 * 0.2, system.capacity.sum());
  // The loads carry the surface conductances of the faces: width / Rs.
  EXPECT_DOUBLE_EQ(0.1 / 0.13, system.loads.col(0).sum());
  EXPECT_DOUBLE_EQ(0.1 / 0.04, system.loads.col(1).sum());
}

TEST_F(Slab, SteadyFieldIsLinearAndTheFlowThatOfTheResistancesInSeries) {
  const SectionSystem system = assemble(grid, {0.13, 0.04}, order);
  const SteadySolution solution = steady_solution(system);
  const double u = 1 / (0.13 + 0.1 + 0.04);
  const SectionFlows flows = flows_of(system, 0, solution.temperatures.cast<Complexd>());
  EXPECT_NEAR(u * 0.1, flows.into_1_from_1.real(), 1e-13);
  EXPECT_NEAR(-u * 0.1, flows.into_2_from_1.real(), 1e-13);
  EXPECT_NEAR(-u * 0.1, flows.into_1_from_2.real(), 1e-13);
  // θ at the nodes of column 2, unit temperature in environment 1.
  for (std::size_t j = 0; j < grid.nodes(kThroughAxis); ++j) {
    const double y = grid.lines_m[kThroughAxis][j];
    const double expected = 1 - u * (0.13 + y / 2);
    EXPECT_NEAR(expected, solution.temperatures(system.unknown_of_node[j * grid.nodes(kAlongAxis) + 2], 0), 1e-13) << j;
  }
}

TEST_F(Slab, ImposedFaceKeepsItsTemperatureAndTakesTheFlow) {
  const SectionSystem system = assemble(grid, {0, 0.04}, order);
  const SteadySolution solution = steady_solution(system);
  for (std::size_t i = 0; i < grid.nodes(kAlongAxis); ++i) {
    EXPECT_EQ(1.0, solution.temperatures(system.unknown_of_node[i], 0));
    EXPECT_EQ(0.0, solution.temperatures(system.unknown_of_node[i], 1));
  }
  const double u = 1 / (0.1 + 0.04);
  const SectionFlows flows = flows_of(system, 0, solution.temperatures.cast<Complexd>());
  EXPECT_NEAR(u * 0.1, flows.into_1_from_1.real(), 1e-13);
  EXPECT_NEAR(-u * 0.1, flows.into_1_from_2.real(), 1e-13);
}

// A drawing that varies along x and y, extruded along z over 0.3 m: every
// plane of nodes across z carries the same field, so the flows of the
// three-dimensional grid are those of the plane grid times the length, in
// the steady state and for a period, and the grid holds the whole volume's
// capacity and the whole faces' surface conductance.
TEST(ExtrudedSection, FlowsAreThoseOfThePlaneSectionTimesItsLength) {
  const SectionDescription plane = testing::described(
      "width 0.1\nmaterial m 2 2000 1000\nmaterial s 50 7800 450\nlayer m 0.2\nrect s 0.02 0.05 0.05 0.15\n");
  SectionDescription extruded = plane;
  extruded.length_m = 0.3;
  for (Rectangle& r : extruded.rectangles) r.z1_m = extruded.length_m;
  const GridSpacing spacing{{std::vector<double>(3, 0.01), std::vector<double>(3, 0.02), std::vector<double>{0.1}}};
  const Grid grid2 = build_grid(plane, outline(plane), spacing),
             grid3 = build_grid(extruded, outline(extruded), spacing);
  ASSERT_EQ(2U, grid2.dimension());
  ASSERT_EQ(3U, grid3.dimension());
  ASSERT_EQ(4U, grid3.nodes(kLengthAxis));
  ASSERT_EQ(grid2.node_count() * 4, grid3.node_count());

  const SurfaceResistances rs{0.13, 0.04};
  const SectionSystem s2 = assemble(grid2, rs, nested_dissection_order(grid2.nodes()));
  const SectionSystem s3 = assemble(grid3, rs, nested_dissection_order(grid3.nodes()));
  EXPECT_NEAR(0.3 * s2.capacity.sum(), s3.capacity.sum(), 1e-9 * s3.capacity.sum());
  EXPECT_NEAR(0.1 * 0.3 / 0.13, s3.loads.col(0).sum(), 1e-12);

  SupernodalLu<> lu2, lu3;
  lu2.prepare(s2);
  lu3.prepare(s3);
  for (const double period_s : {0.0, 86400.0}) {
    const auto solve = [period_s](SupernodalLu<>& lu) -> Eigen::MatrixXcd {
      if (period_s == 0) return lu.solve_steady()->temperatures.cast<Complexd>();
      return lu.solve_period(period_s)->temperatures;
    };
    const SectionFlows f2 = flows_of(s2, period_s, solve(lu2)), f3 = flows_of(s3, period_s, solve(lu3));
    const std::array<std::pair<Complexd, Complexd>, 4> pairs = {std::pair{f2.into_1_from_1, f3.into_1_from_1},
                                                                {f2.into_2_from_1, f3.into_2_from_1},
                                                                {f2.into_1_from_2, f3.into_1_from_2},
                                                                {f2.into_2_from_2, f3.into_2_from_2}};
    for (const auto& [per_metre, whole] : pairs) {
      EXPECT_NEAR(0, std::abs(per_metre * 0.3 - whole), 1e-11 * std::abs(whole)) << period_s;
    }
  }
}

}  // namespace
}  // namespace heatcap::section
