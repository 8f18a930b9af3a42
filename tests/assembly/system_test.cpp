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

}  // namespace
}  // namespace heatcap::section
