// The solvers on a three-dimensional grid, where the reduced-order model
// orders by nested dissection and the multigrid solver takes its
// three-dimensional settings, reuses hierarchies and starts from earlier
// solutions: each must still give the LU's temperatures.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flows_and_field/section_flows.h"
#include "solvers/solver_factory.h"
#include "solvers/supernodal_lu.h"
#include "support/section_fixtures.h"
#ifdef HEATCAP_HAVE_CHOLMOD
#include "solvers/reduced_order_model.h"
#endif
#ifdef HEATCAP_HAVE_HYPRE
#include "solvers/multigrid_cocg.h"
#endif

namespace heatcap::section {
namespace {

/// A block 120 × 100 × 80 mm of a weak conductor with a steel box through
/// part of it (touching side 2, not side 1) and an insulating box beside
/// it, on 10 mm cells: 12 × 10 × 8 cells.
Grid block_with_boxes() {
  SectionDescription d = testing::described(
      "width 0.12\nmaterial m 0.5 1500 1000\nmaterial s 50 7800 450\nmaterial w 0.04 30 1000\nlayer m 0.1\n"
      "rect s 0.03 0.07 0.02 0.1\nrect w 0.08 0.11 0.01 0.05\n");
  d.length_m = 0.08;
  d.rectangles[0].z0_m = 0.02;
  d.rectangles[0].z1_m = 0.05;
  d.rectangles[1].z0_m = 0.03;
  d.rectangles[1].z1_m = 0.08;
  const SectionOutline o = outline(d);
  return build_grid(d, o, uniform_spacing(o, 0.01));
}

/// The temperatures of every node and the flows, steady state (period 0) then periods.
struct Solved {
  std::vector<Eigen::MatrixXcd> by_node, flows;
};

Solved solved(SectionSolver& solver, const Grid& grid, const std::vector<double>& periods) {
  const SectionSystem system = assemble(grid, {0.13, 0.04}, solver.node_order(grid.nodes()));
  solver.prepare(system);
  Solved out;
  for (const double period_s : periods) {
    Eigen::MatrixXcd theta;
    if (period_s == 0) {
      const Result<SteadySolution> s = solver.solve_steady();
      EXPECT_TRUE(s.ok()) << s.problem().message;
      if (s.ok()) theta = s->temperatures.cast<Complexd>();
    } else {
      const Result<PeriodSolution> s = solver.solve_period(period_s);
      EXPECT_TRUE(s.ok()) << period_s << ": " << s.problem().message;
      if (s.ok()) theta = s->temperatures;
    }
    if (theta.size() == 0) theta = Eigen::MatrixXcd::Zero(system.loads.rows(), system.loads.cols());
    Eigen::MatrixXcd nodes(theta.rows(), theta.cols());
    for (std::size_t node = 0; node < grid.node_count(); ++node) {
      nodes.row(static_cast<Eigen::Index>(node)) = theta.row(system.unknown_of_node[node]);
    }
    out.by_node.push_back(std::move(nodes));
    out.flows.push_back(solver.iterated() ? corrected_coupling_flows(system, period_s, theta)
                                          : coupling_flows(system, period_s, theta));
  }
  return out;
}

/// Every solver of the build against the LU: the temperatures within 1e-6
/// of the LU's largest, the flows within 1e-9 of the largest flow; periods
/// close enough to share a multigrid hierarchy and far enough apart not to.
TEST(ThreeDimensionalSolvers, AgreeWithTheLu) {
  const Grid grid = block_with_boxes();
  ASSERT_EQ(3U, grid.dimension());
  ASSERT_EQ(12U * 10U * 8U, grid.cell_count());
  const std::vector<double> periods = {0, 3600, 5400, 86400, 604800};
  SupernodalLu<> lu;
  const Solved reference = solved(lu, grid, periods);

  struct Solver {
    std::string name;
    std::unique_ptr<SectionSolver> solver;
  };
  std::vector<Solver> solvers;
#ifdef HEATCAP_HAVE_CHOLMOD
  solvers.push_back({"reduced-order model", std::make_unique<ReducedOrderModel>()});
#endif
#ifdef HEATCAP_HAVE_HYPRE
  solvers.push_back({"multigrid", std::make_unique<MultigridCocg>()});
  MultigridCocgSettings from_zero;
  from_zero.hierarchy_reach = 1;
  from_zero.recycled_vectors = 0;
  solvers.push_back({"multigrid, a hierarchy per period, from zero", std::make_unique<MultigridCocg>(from_zero)});
#endif
  if (solvers.empty()) GTEST_SKIP() << "built with neither CHOLMOD nor hypre";
  for (Solver& s : solvers) {
    const Solved theta = solved(*s.solver, grid, periods);
    for (std::size_t k = 0; k < periods.size(); ++k) {
      const double scale = reference.by_node[k].cwiseAbs().maxCoeff();
      EXPECT_LT((theta.by_node[k] - reference.by_node[k]).cwiseAbs().maxCoeff(), 1e-6 * scale)
          << s.name << ", " << periods[k] << " s";
      const double flow = reference.flows[k].cwiseAbs().maxCoeff();
      EXPECT_LT((theta.flows[k] - reference.flows[k]).cwiseAbs().maxCoeff(), 1e-9 * flow)
          << s.name << ", " << periods[k] << " s";
    }
  }
}

#ifdef HEATCAP_HAVE_HYPRE
/// In three dimensions one hierarchy serves periods within a factor of two
/// of its ω₀ and later loads start from the earlier solutions; in two
/// dimensions every period builds its own and starts from zero.
TEST(ThreeDimensionalSolvers, MultigridSharesHierarchiesAndStartsFromEarlierSolutionsOnlyIn3d) {
  const std::vector<double> periods = {0, 3600, 5400, 7200, 86400, 129600};
  const Grid grid3 = block_with_boxes();
  const Grid grid2 = testing::planned_grid(testing::described(testing::kSmallBlock), 0.004);
  ASSERT_EQ(2U, grid2.dimension());

  struct Run {
    int hierarchies = 0;
    int last_iterations = 0;  // of the last period
  };
  const auto run = [&](const Grid& grid, MultigridCocgSettings settings) {
    MultigridCocg multigrid(settings);
    solved(multigrid, grid, periods);
    return Run{multigrid.hierarchies_built(), multigrid.last_iterations()};
  };
  MultigridCocgSettings plain;
  plain.hierarchy_reach = 1;
  plain.recycled_vectors = 0;
  const Run shared = run(grid3, {}), own = run(grid3, plain), plane = run(grid2, {});
  // Steady, {3600, 5400, 7200}, {86400, 129600}.
  EXPECT_EQ(3, shared.hierarchies);
  EXPECT_EQ(static_cast<int>(periods.size()), own.hierarchies);
  EXPECT_EQ(static_cast<int>(periods.size()), plane.hierarchies);
  EXPECT_LT(shared.last_iterations, own.last_iterations);
}

/// Once the earlier solutions span a period's field, its loads' starts
/// meet the tolerance: such a period takes no iterations and builds no
/// hierarchy, and its temperatures are still a solution to the tolerance.
TEST(ThreeDimensionalSolvers, MultigridBuildsNoHierarchyForAPeriodItsStartSolves) {
  const Grid grid = block_with_boxes();
  MultigridCocg multigrid;
  const SectionSystem system = assemble(grid, {0.13, 0.04}, multigrid.node_order(grid.nodes()));
  multigrid.prepare(system);
  ASSERT_TRUE(multigrid.solve_steady().ok());
  int unbuilt = 0;
  for (const double period_s : {3600.0, 7200.0, 21600.0, 86400.0, 604800.0, 1209600.0, 2419200.0}) {
    const int hierarchies = multigrid.hierarchies_built();
    const Result<PeriodSolution> solved = multigrid.solve_period(period_s);
    ASSERT_TRUE(solved.ok()) << period_s << ": " << solved.problem().message;
    if (multigrid.last_iterations() > 0) continue;
    ++unbuilt;
    EXPECT_EQ(hierarchies, multigrid.hierarchies_built()) << period_s;
    const Complexd i_omega(0, angular_frequency(period_s));
    const Eigen::MatrixXcd& theta = solved->temperatures;
    const Eigen::MatrixXcd residual = system.loads.cast<Complexd>() - system.stiffness * theta -
                                      (i_omega * system.capacity.cast<Complexd>()).asDiagonal() * theta;
    for (Eigen::Index load = 0; load < theta.cols(); ++load) {
      EXPECT_LT(residual.col(load).norm(), MultigridCocgSettings{}.tolerance * system.loads.col(load).norm())
          << period_s << ", load " << load;
    }
  }
  // The long periods, at least the last.
  EXPECT_GE(unbuilt, 1);
  EXPECT_EQ(0, multigrid.last_iterations());
}
#endif

TEST(SolverChoice, TheFactorEstimateGrowsAsNestedDissectionsFill) {
  // A cube's factor grows as the nodes to the power 4/3, a square's as
  // n log n: doubling the edge multiplies them by about 16 and 4.4.
  const double cube = cholesky_factor_non_zeros(Lattice{{51, 51, 51}});
  const double cube2 = cholesky_factor_non_zeros(Lattice{{101, 101, 101}});
  EXPECT_GT(cube2 / cube, 13);
  EXPECT_LT(cube2 / cube, 19);
  const double square = cholesky_factor_non_zeros(Lattice{{251, 366, 1}});
  const double square2 = cholesky_factor_non_zeros(Lattice{{501, 731, 1}});
  EXPECT_GT(square2 / square, 4);
  EXPECT_LT(square2 / square, 5);
  // Within a factor 1.5 of CHOLMOD's fill on the bench's 50³ block (40.7
  // million non-zeros).
  EXPECT_GT(cube, 40.7e6 / 1.5);
  EXPECT_LT(cube, 40.7e6 * 1.5);
  // A slab as thin as a wall's layer is nearly two-dimensional: far less
  // than a cube of its nodes.
  const double slab = cholesky_factor_non_zeros(Lattice{{301, 301, 5}});
  EXPECT_LT(slab, 0.5 * cholesky_factor_non_zeros(Lattice{{77, 77, 77}}));
}

TEST(SolverChoice, ThreeDimensionalGridsTakeMultigridOrTheReducedOrderModelWhileItsFactorFits) {
  const bool rom = reduced_order_available(), amg = multigrid_available();
  const Lattice cube{{101, 101, 101}};
  const double needed = reduced_order_memory_bytes(cube);
  EXPECT_GT(needed, 1e9);
  struct Choice {
    Lattice nodes;
    double memory_bytes;
    SolverKind chosen;
  };
  const SolverKind plane = rom ? SolverKind::reduced_order : SolverKind::supernodal_lu;
  const SolverKind fits = amg ? SolverKind::multigrid_cocg : plane;
  const SolverKind too_large = amg ? SolverKind::multigrid_cocg : SolverKind::supernodal_lu;
  const Choice choices[] = {
      {cube, 2 * needed, fits},
      {cube, 0.5 * needed, too_large},
      // Two-dimensional grids as ever, whatever the memory.
      {{{251, 366, 1}}, 1, plane},
      // One-dimensional ones take the LU.
      {{{2, 366, 50}}, 1, SolverKind::supernodal_lu},
  };
  for (std::size_t k = 0; k < std::size(choices); ++k) {
    EXPECT_EQ(choices[k].chosen, chosen_solver(SolverKind::automatic, choices[k].nodes, choices[k].memory_bytes)) << k;
  }
  // A kind asked for is kept.
  EXPECT_EQ(SolverKind::supernodal_lu, chosen_solver(SolverKind::supernodal_lu, cube, 1));
}

}  // namespace
}  // namespace heatcap::section
