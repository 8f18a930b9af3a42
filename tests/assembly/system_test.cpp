#include "assembly/system.h"

#include <gtest/gtest.h>

#include "flows_and_field/row_flows.h"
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

// The rows of a partition of the unknowns, as processes assemble them, are
// the whole system's in the row-by-row numbering, bit for bit: K's rows,
// the capacities and loads, and the faces' terms split among the ranges so
// that their flows sum to the whole's. On a plane grid and on one with a
// length, where a box stops short of the far end; with surface resistances
// and with each face's temperature imposed; ranges that cut node lines or
// planes, one that is empty, and ranges that hold the first or last plane.
TEST(SystemRows, ThePartsOfEveryPartitionAreTheWholeSystemsRows) {
  SectionDescription plane = testing::described(
      "width 0.1\nmaterial m 2 2000 1000\nmaterial s 50 7800 450\nlayer m 0.2\nrect s 0.02 0.05 0.05 0.15\n");
  SectionDescription solid = plane;
  solid.length_m = 0.3;
  for (Rectangle& r : solid.rectangles) r.z1_m = 0.2;
  const Grid plane_grid =
      build_grid(plane, outline(plane), GridSpacing{{std::vector<double>(3, 0.01), std::vector<double>(3, 0.02), {}}});
  const Grid solid_grid = build_grid(
      solid, outline(solid),
      GridSpacing{{std::vector<double>(3, 0.02), std::vector<double>(3, 0.04), std::vector<double>(2, 0.1)}});
  ASSERT_EQ(3U, solid_grid.dimension());
  ASSERT_GT(solid_grid.nodes(kLengthAxis), 3U);

  struct Case {
    const Grid* grid;
    SurfaceResistances surfaces;
    std::vector<std::size_t> cuts;  // the ranges' ends, the last at the unknowns
  };
  const std::size_t plane_n = plane_grid.node_count(), solid_n = solid_grid.node_count();
  const std::size_t line = plane_grid.nodes(kAlongAxis);
  const std::size_t layer = solid_grid.nodes(kAlongAxis) * solid_grid.nodes(kThroughAxis);
  const std::vector<Case> cases = {
      {&plane_grid, {0.13, 0.04}, {plane_n}},
      {&plane_grid, {0.13, 0.04}, {line, line, 3 * line + 2, plane_n - line, plane_n}},
      {&plane_grid, {0, 0.04}, {1, plane_n / 2, plane_n - 1, plane_n}},
      {&plane_grid, {0.13, 0}, {plane_n / 3, 2 * plane_n / 3, plane_n}},
      {&solid_grid, {0.13, 0.04}, {layer - 3, 2 * layer, 2 * layer + 5, solid_n}},
      {&solid_grid, {0, 0}, {solid_n / 4, solid_n / 2, 3 * solid_n / 4, solid_n}},
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const Case& test = cases[c];
    const std::size_t n = test.grid->node_count();
    std::vector<int> natural(n);
    for (std::size_t k = 0; k < n; ++k) natural[k] = static_cast<int>(k);
    const SectionSystem whole = assemble(*test.grid, test.surfaces, natural);
    const Eigen::SparseMatrix<double, Eigen::RowMajor> whole_rows = whole.stiffness;
    // Temperatures with no pattern, for the flows of each part.
    Eigen::MatrixXcd theta(static_cast<Eigen::Index>(n), 2);
    for (Eigen::Index k = 0; k < theta.rows(); ++k) {
      theta(k, 0) = Complexd(std::sin(0.7 * static_cast<double>(k)), std::cos(1.3 * static_cast<double>(k)));
      theta(k, 1) = Complexd(std::cos(0.4 * static_cast<double>(k)), 0.5);
    }
    const double period_s = 86400;
    const Eigen::MatrixXcd whole_flows = coupling_flows(whole, period_s, theta);
    Eigen::MatrixXcd summed = Eigen::MatrixXcd::Zero(2, 2);
    std::vector<FaceFlow> joined(2);
    std::size_t first = 0;
    for (const std::size_t end : test.cuts) {
      const RowRange range{first, end};
      const std::string what =
          "case " + std::to_string(c) + ", rows " + std::to_string(first) + " to " + std::to_string(end);
      const SystemRows part = assemble_rows(*test.grid, test.surfaces, range);
      ASSERT_EQ(static_cast<Eigen::Index>(range.size()), part.stiffness.rows()) << what;
      ASSERT_EQ(static_cast<Eigen::Index>(n), part.stiffness.cols()) << what;
      const auto size = static_cast<Eigen::Index>(range.size());
      const auto at = static_cast<Eigen::Index>(first);
      const Eigen::SparseMatrix<double, Eigen::RowMajor> expected = whole_rows.middleRows(at, size);
      EXPECT_EQ(expected.nonZeros(), part.stiffness.nonZeros()) << what;
      if (size > 0) {
        EXPECT_EQ(0.0, (Eigen::SparseMatrix<double, Eigen::RowMajor>(part.stiffness - expected)).norm()) << what;
      }
      EXPECT_EQ(whole.capacity.segment(at, size), part.capacity) << what;
      EXPECT_EQ(whole.loads.middleRows(at, size), part.loads) << what;
      for (std::size_t f = 0; f < 2; ++f) {
        const FaceFlow& face = part.faces[f];
        for (std::size_t k = 0; k < face.unknown.size(); ++k) {
          EXPECT_TRUE(range.holds(static_cast<std::size_t>(face.unknown[k]))) << what;
          joined[f].unknown.push_back(face.unknown[k]);
          joined[f].conductance_W_per_mK.push_back(face.conductance_W_per_mK[k]);
          joined[f].capacity_J_per_mK.push_back(face.capacity_J_per_mK[k]);
        }
      }
      summed += coupling_flows_of_rows(part, period_s, theta.middleRows(at, size));
      first = end;
    }
    for (std::size_t f = 0; f < 2; ++f) {
      EXPECT_EQ(whole.faces[f].unknown, joined[f].unknown) << "case " << c << ", face " << f;
      EXPECT_EQ(whole.faces[f].conductance_W_per_mK, joined[f].conductance_W_per_mK) << "case " << c << ", face " << f;
      EXPECT_EQ(whole.faces[f].capacity_J_per_mK, joined[f].capacity_J_per_mK) << "case " << c << ", face " << f;
    }
    EXPECT_LT((summed - whole_flows).norm(), 1e-12 * whole_flows.norm()) << "case " << c;
  }
}

}  // namespace
}  // namespace heatcap::section
