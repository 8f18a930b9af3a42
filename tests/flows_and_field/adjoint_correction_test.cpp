// The adjoint correction of the flows against the LU's solutions, taken as
// exact, of wall sections and junctions with surface resistances, imposed
// temperatures (a node fixed by two environments at a corner) and nodes
// outside the body: for solutions off by any error e, the corrected flows
// must err by the quadratic e_aᵀ A e_b alone, the uncorrected ones by far
// more.

#include "flows_and_field/adjoint_correction.h"

#include <gtest/gtest.h>

#include <complex>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "assembly/junction_system.h"
#include "flows_and_field/junction_flows.h"
#include "flows_and_field/section_flows.h"
#include "grid/junction_outline.h"
#include "solvers/supernodal_lu.h"
#include "support/junction_fixtures.h"
#include "support/section_fixtures.h"
#include "support/solver_runs.h"

namespace heatcap::section {
namespace {

using Complexd = std::complex<double>;
using testing::largest;

/// A system and its two ways of taking the flows of solutions.
struct Flows {
  std::shared_ptr<const SectionSystem> system;
  std::function<Eigen::MatrixXcd(double, const Eigen::MatrixXcd&)> plain, corrected;
};

Flows section(const std::string& text, double cell_m, SurfaceResistances surfaces) {
  const Grid grid = testing::planned_grid(testing::described(text), cell_m);
  const auto system =
      std::make_shared<const SectionSystem>(assemble(grid, surfaces, SupernodalLu<>().node_order(grid.nodes())));
  return {system,
          [system](double period_s, const Eigen::MatrixXcd& theta) { return coupling_flows(*system, period_s, theta); },
          [system](double period_s, const Eigen::MatrixXcd& theta) {
            return corrected_coupling_flows(*system, period_s, theta);
          }};
}

Flows junction(const std::string& text) {
  const JunctionDescription d = testing::junction(text);
  const SectionOutline o = junction_outline(d);
  const Grid grid = junction_grid(d, o, uniform_spacing(o, *d.cell_m));
  const auto js = std::make_shared<const JunctionSystem>(assemble_junction(
      grid, d.boundaries, d.environments.size(), BoundaryResistance::flows, SupernodalLu<>().node_order(grid.nodes())));
  return {
      std::shared_ptr<const SectionSystem>(js, &js->system),
      [js](double period_s, const Eigen::MatrixXcd& theta) { return junction_flows(*js, period_s, theta); },
      [js](double period_s, const Eigen::MatrixXcd& theta) { return corrected_junction_flows(*js, period_s, theta); }};
}

/// A square of brick with a concrete core and a void corner: side a fixed
/// along the bottom and through a surface resistance up the right edge,
/// b fixed up the left edge (the corner (0, 0) fixed by both), c through a
/// surface resistance along the top, which meets b's fixed edge.
constexpr const char* kCorners =
    "size 1 1\nmaterial brick 0.6 1800 1000\nmaterial concrete 2.0 2400 1000\n"
    "fill brick\nrect concrete 0.2 0.5 0.2 0.5\nvoid 0.6 1 0.6 1\n"
    "environment a 0\nenvironment b 20\nenvironment c 10\n"
    "boundary a 0 0 0 1 0\nboundary b 0 0 0 0 1\nboundary c 0.13 0 1 0.6 1\nboundary a 0.04 1 0 1 0.6\n"
    "cell 0.05\n";

/// Brick and insulation between a room, through 0.13 m²K/W, and the
/// outside fixed, in three dimensions.
constexpr const char* kFixedSlab =
    "size 0.4 0.3 0.5\nmaterial brick 0.8 1800 900\nmaterial insulation 0.04 30 1400\n"
    "box brick 0 0.4 0 0.2 0 0.5\nbox insulation 0 0.4 0.2 0.3 0 0.5\n"
    "environment room 20\nenvironment outside -10\n"
    "boundary room 0.13 0 0 0 0.4 0 0.5\nboundary outside 0 0 0.3 0 0.4 0.3 0.5\ncell 0.05\n";

TEST(AdjointCorrection, TheCorrectedFlowsOfAnyErrorErrByItsQuadraticTermAlone) {
  struct Case {
    const char* name;
    Flows flows;
  };
  const Case cases[] = {
      {"steel stud through mineral wool", section(testing::kSteelStud, 0.004, {0.13, 0.04})},
      {"small block, side 1 fixed", section(testing::kSmallBlock, 0.002, {0, 0.13})},
      {"layered wall, both faces fixed", section(testing::kInsulatedWall, 0.005, {0, 0})},
      {"junction with fixed corners and a void", junction(kCorners)},
      {"three-dimensional junction, outside fixed", junction(kFixedSlab)},
  };
  std::mt19937 random(20261225);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (const Case& c : cases) {
    const SectionSystem& system = *c.flows.system;
    SupernodalLu<> lu;
    lu.prepare(system);
    for (const double period_s : {0.0, 3600.0, 604800.0}) {
      const std::string at = std::string(c.name) + ", T " + std::to_string(period_s) + " s";
      const Eigen::MatrixXcd exact = testing::temperatures(lu, period_s);
      ASSERT_GT(exact.size(), 0) << at;
      // An error of 1e-6 of the largest temperature at every node, decoupled ones too.
      Eigen::MatrixXcd error(exact.rows(), exact.cols());
      for (Eigen::Index k = 0; k < error.size(); ++k) error(k) = 1e-6 * Complexd(unit(random), unit(random));
      const Eigen::MatrixXcd iterated = exact - error;

      // The error the corrected flows keep: that of the coupled nodes.
      const Eigen::MatrixXcd kept = exact - with_decoupled_nodes_exact(system, period_s, iterated);
      const Complexd i_omega(0, angular_frequency(period_s));
      const Eigen::MatrixXcd a_kept =
          system.stiffness * kept + (i_omega * system.capacity.cast<Complexd>()).asDiagonal() * kept;
      const Eigen::MatrixXcd quadratic = kept.transpose() * a_kept;

      const Eigen::MatrixXcd reference = c.flows.plain(period_s, exact);
      const double scale = largest(reference);
      const Eigen::MatrixXcd corrected = c.flows.corrected(period_s, iterated) - reference;
      const Eigen::MatrixXcd plain = c.flows.plain(period_s, iterated) - reference;
      EXPECT_LT(largest(corrected - quadratic), 1e-12 * scale) << at;
      EXPECT_GT(largest(plain), 1e3 * largest(corrected)) << at;
    }
  }
}

TEST(AdjointCorrection, ExactSolutionsKeepTheirFlows) {
  // The LU's solutions leave residuals of rounding only: the correction
  // changes nothing beyond it, on a system with fixed nodes.
  const Flows flows = section(testing::kSmallBlock, 0.002, {0, 0.13});
  SupernodalLu<> lu;
  lu.prepare(*flows.system);
  for (const double period_s : {0.0, 86400.0}) {
    const Eigen::MatrixXcd exact = testing::temperatures(lu, period_s);
    const Eigen::MatrixXcd plain = flows.plain(period_s, exact);
    EXPECT_LT(largest(flows.corrected(period_s, exact) - plain), 1e-13 * largest(plain)) << period_s;
  }
}

}  // namespace
}  // namespace heatcap::section
