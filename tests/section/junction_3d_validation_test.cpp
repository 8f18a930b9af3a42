// Three-dimensional junctions against references: a layered slab (the
// wall's flow times its area, exactly), a drawing extruded along z (its
// flows times the length, and χ 0 with its ψ declared), and ISO 10211
// cases 3 (three environments, flows, lowest surface temperatures and their
// weighting factors) and 4 (an iron bar through insulation).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "section/junction_calculation.h"
#include "section_description/junction_reader.h"
#include "solvers/solver_factory.h"
#include "support/junction_fixtures.h"
#include "support/section_fixtures.h"

namespace heatcap::section {
namespace {

using testing::junction;
using testing::solved;

JunctionSettings steady(std::size_t cell_limit_2d, std::size_t cell_limit_3d) {
  JunctionSettings settings;
  settings.periods_s = {0};
  settings.cell_limit = cell_limit_2d;
  settings.cell_limit_3d = cell_limit_3d;
  return settings;
}

/// The Richardson extrapolation of the last three values of a series with
/// the order they show (within 0.5 to 4), as the calculation estimates.
double extrapolated(const std::vector<double>& q) {
  const std::size_t n = q.size();
  const double ratio = (q[n - 2] - q[n - 3]) / (q[n - 1] - q[n - 2]);
  const double order = std::clamp(std::log2(std::abs(ratio)), 0.5, 4.0);
  return q[n - 1] + (q[n - 1] - q[n - 2]) / (std::exp2(order) - 1);
}

// A brick layer with insulation, 0.4 m by 0.5 m, between a room and the
// outside: one-dimensional, so every grid gives the wall's flow exactly.
constexpr const char* kLayeredSlab =
    "size 0.4 0.3 0.5\nmaterial brick 0.8 1800 900\nmaterial insulation 0.04 30 1400\n"
    "box brick 0 0.4 0 0.2 0 0.5\nbox insulation 0 0.4 0.2 0.3 0 0.5\n"
    "environment room 20\nenvironment outside -10\n"
    "boundary room 0.13 0 0 0 0.4 0 0.5\nboundary outside 0.04 0 0.3 0 0.4 0.3 0.5\n"
    "flank room outside 0.2 x 0.1 z 0.25\ncell 0.05\n";

TEST(Junction3dValidation, LayeredSlabGivesTheWallsFlowTimesItsArea) {
  const JunctionDescription d = junction(kLayeredSlab);
  const JunctionResults r = solved(d, steady(kCellLimit, 8 * 4000));
  ASSERT_EQ(r.levels.size(), 3U);
  EXPECT_EQ(r.grid.dimension(), 3U);
  const double u = 1 / (0.13 + 0.2 / 0.8 + 0.1 / 0.04 + 0.04);
  const double area = 0.4 * 0.5;
  for (const JunctionLevel& level : r.levels) EXPECT_NEAR(-level.steady(0, 1), u * area, 1e-9 * u * area);
  EXPECT_NEAR(r.heat_flows_W_per_m[0], u * area * 30, 1e-8);
  EXPECT_NEAR(r.heat_flows_W_per_m[1], -u * area * 30, 1e-8);
  // Both surfaces are isothermal, at θ_i − U Rs Δθ.
  ASSERT_EQ(r.surfaces.size(), 2U);
  EXPECT_NEAR(r.surfaces[0].lowest.theta_C, 20 - u * 0.13 * 30, 1e-8);
  EXPECT_NEAR(r.surfaces[0].highest.theta_C, 20 - u * 0.13 * 30, 1e-8);
  EXPECT_NEAR(r.surfaces[1].highest.theta_C, -10 + u * 0.04 * 30, 1e-8);
  EXPECT_NEAR(r.surfaces[0].lowest.g[1], u * 0.13, 1e-9);
  // The flank is the slab itself: its U from its layers, χ = L − U A = 0.
  ASSERT_EQ(r.flanks.size(), 1U);
  EXPECT_EQ(r.flanks[0].layers.size(), 2U);
  EXPECT_DOUBLE_EQ(r.flanks[0].u_W_per_m2K, u);
  ASSERT_EQ(r.psi.size(), 1U);
  EXPECT_NEAR(r.psi[0].per_period[0].value.real(), 0, 1e-9);
}

// An external corner between a room and the outside with a flank on each
// leg, in the plane and extruded 0.3 m along z.
const std::string kCorner2d =
    "size 1 1\nmaterial brick 0.8 1800 900\nfill brick\nvoid 0.3 1 0.3 1\n"
    "environment room 20\nenvironment outside 0\n"
    "boundary outside 0.04 0 0 0 1\nboundary outside 0.04 0 0 1 0\n"
    "boundary room 0.13 0.3 0.3 0.3 1\nboundary room 0.13 0.3 0.3 1 0.3\n"
    "flank room outside 0.7 x 0.8\nflank room outside 0.7 y 0.8\ncell 0.05\n";

std::string corner_3d(double psi) {
  return fmt::format(
      "size 1 1 0.3\nmaterial brick 0.8 1800 900\nbox brick 0 1 0 1 0 0.3\nvoid 0.3 1 0.3 1 0 0.3\n"
      "environment room 20\nenvironment outside 0\n"
      "boundary outside 0.04 0 0 0 0 1 0.3\nboundary outside 0.04 0 0 0 1 0 0.3\n"
      "boundary room 0.13 0.3 0.3 0 0.3 1 0.3\nboundary room 0.13 0.3 0.3 0 1 0.3 0.3\n"
      "flank room outside 0.21 x 0.8 z 0.1\nflank room outside 0.21 y 0.8 z 0.2\n"
      "linear room outside {:.17g} 0.3\ncell 0.05\n",
      psi);
}

TEST(Junction3dValidation, ExtrudedDrawingGivesItsFlowsTimesTheLengthAndNoPointTransmittance) {
  const JunctionResults plane = solved(junction(kCorner2d), steady(4 * 400, kCellLimit));
  ASSERT_EQ(plane.levels.size(), 2U);
  ASSERT_EQ(plane.psi.size(), 1U);
  const double psi = plane.psi[0].per_period[0].value.real();
  EXPECT_GT(psi, 0.01);  // a corner with internal dimensions: a real bridge

  const JunctionDescription d = junction(corner_3d(psi));
  const JunctionResults extruded = solved(d, steady(kCellLimit, 8 * 2400));
  ASSERT_EQ(extruded.levels.size(), 2U);
  for (std::size_t k = 0; k < 2; ++k) {
    const JunctionLevel &flat = plane.levels[k], &deep = extruded.levels[k];
    EXPECT_EQ(deep.cells_x, flat.cells_x);
    EXPECT_EQ(deep.cells_y, flat.cells_y);
    EXPECT_EQ(deep.cells_z, 6U << k);
    const double l = -flat.steady(0, 1);
    EXPECT_NEAR(-deep.steady(0, 1), 0.3 * l, 1e-8 * l) << "grid " << k;
    // The surface temperatures do not vary along z.
    for (std::size_t e = 0; e < 2; ++e) {
      EXPECT_NEAR(deep.lowest_C[e], flat.lowest_C[e], 1e-8) << "grid " << k;
      EXPECT_NEAR(deep.highest_C[e], flat.highest_C[e], 1e-8) << "grid " << k;
    }
  }
  // Each flank's U over its area, less the drawing's ψ over the length,
  // leaves no point transmittance.
  ASSERT_EQ(extruded.flanks.size(), 2U);
  for (std::size_t f = 0; f < 2; ++f) {
    EXPECT_DOUBLE_EQ(extruded.flanks[f].u_W_per_m2K, plane.flanks[f].u_W_per_m2K);
    EXPECT_DOUBLE_EQ(extruded.flanks[f].length_m, 0.21);
  }
  ASSERT_EQ(extruded.psi.size(), 1U);
  EXPECT_EQ(extruded.psi[0].linear_bridges.size(), 1U);
  EXPECT_NEAR(extruded.psi[0].per_period[0].value.real(), 0, 1e-8);
  // Without the declared bridge χ is ψ over the length.
  JunctionDescription without = d;
  without.linear_bridges.clear();
  const JunctionResults bare = solved(without, steady(kCellLimit, 8 * 2400));
  ASSERT_EQ(bare.psi.size(), 1U);
  EXPECT_NEAR(bare.psi[0].per_period[0].value.real(), 0.3 * psi, 1e-8);
}

TEST(Junction3dValidation, AnExtrudedDrawingsPeriodicFlowsAreThePlaneOnesTimesTheLength) {
  // The plane solved by the LU, the extruded grid by the multigrid solver
  // where the build has it: its periods, iterated to a loose tolerance,
  // must give the plane flows to the digits of the corrected flows.
  JunctionSettings plane_settings = steady(4 * 400, kCellLimit);
  plane_settings.periods_s = {0, 3600, 86400, 604800};
  const JunctionResults plane = solved(junction(kCorner2d), plane_settings);
  ASSERT_EQ(plane.psi.size(), 1U);
  JunctionSettings deep_settings = steady(kCellLimit, 8 * 2400);
  deep_settings.periods_s = plane_settings.periods_s;
  const JunctionResults deep = solved(junction(corner_3d(plane.psi[0].per_period[0].value.real())), deep_settings);
  ASSERT_EQ(deep.levels.size(), plane.levels.size());
  EXPECT_EQ(deep.levels.back().cells_x, plane.levels.back().cells_x);
  EXPECT_EQ(deep.levels.back().cells_y, plane.levels.back().cells_y);
  ASSERT_EQ(deep.flows.size(), plane.flows.size());
  for (std::size_t t = 0; t < plane.flows.size(); ++t) {
    const Eigen::MatrixXcd expected = 0.3 * plane.flows[t];
    EXPECT_LT((deep.flows[t] - expected).cwiseAbs().maxCoeff(), 1e-9 * expected.cwiseAbs().maxCoeff())
        << plane_settings.periods_s[t] << " s";
  }
}

TEST(Junction3dValidation, Iso10211CaseThreeFlowsSurfaceTemperaturesAndWeights) {
  if (!multigrid_available()) GTEST_SKIP() << "this build has no multigrid solver for a grid of a million cells";
  const JunctionDescription d = junction(testing::example_text("iso10211-case3.section"));
  JunctionSettings settings;
  settings.periods_s = {0};
  const JunctionResults r = solved(d, settings);
  ASSERT_EQ(r.levels.size(), 3U);
  // Environments: lower room α, upper room β, outside γ.
  const double reference_W[] = {46.09, 13.89, -59.98};
  for (std::size_t e = 0; e < 3; ++e) {
    EXPECT_NEAR(r.heat_flows_W_per_m[e], reference_W[e], 0.01 * std::abs(reference_W[e])) << "environment " << e;
  }
  ASSERT_EQ(r.surfaces.size(), 3U);
  const double lowest_C[] = {11.32, 11.11};
  // g by environment (α, β, γ) at each room's lowest point.
  const double g[2][3] = {{0.399, 0.223, 0.378}, {0.214, 0.455, 0.331}};
  for (std::size_t room = 0; room < 2; ++room) {
    const JunctionSurface& s = r.surfaces[room];
    EXPECT_EQ(s.environment, static_cast<int>(room));
    EXPECT_NEAR(s.lowest.theta_C, lowest_C[room], 0.1) << "room " << room;
    for (std::size_t e = 0; e < 3; ++e) EXPECT_NEAR(s.lowest.g[e], g[room][e], 0.005) << "room " << room << ", g " << e;
    // At the inner corner of the two walls, on the ceiling and the floor.
    EXPECT_NEAR(s.lowest.x_m, 0.3, 1e-12);
    EXPECT_NEAR(s.lowest.y_m, 0.9, 1e-12);
    EXPECT_NEAR(s.lowest.z_m, room == 0 ? 1.0 : 1.2, 1e-12);
    ASSERT_TRUE(s.lowest_error_K);
    EXPECT_LT(*s.lowest_error_K, 0.05);
  }
  double total = 0;
  for (const double phi : r.heat_flows_W_per_m) total += phi;
  EXPECT_NEAR(total, 0, 1e-9 * reference_W[0]);
}

TEST(Junction3dValidation, Iso10211CaseFourFlowAndHighestExteriorTemperature) {
  if (!multigrid_available()) GTEST_SKIP() << "this build has no multigrid solver for a grid of a million cells";
  const JunctionDescription d = junction(testing::example_text("iso10211-case4.section"));
  JunctionSettings settings;
  settings.periods_s = {0};
  const JunctionResults r = solved(d, settings);
  ASSERT_EQ(r.levels.size(), 3U);
  std::vector<double> flows;
  for (const JunctionLevel& level : r.levels) flows.push_back(-level.steady(0, 1));
  // The finest grid within 1 % and within 1.5 times its estimate of the
  // reference; the extrapolation of the grids within 0.2 %, as halving the
  // graded grids converges to the reference.
  const double phi = r.heat_flows_W_per_m[0];
  EXPECT_NEAR(phi, 0.540, 0.01 * 0.540);
  EXPECT_LE(std::abs(phi - 0.540), 1.5 * r.flow_errors[0](0, 1));
  EXPECT_NEAR(extrapolated(flows), 0.540, 0.002 * 0.540);
  // The highest exterior surface temperature, at the bar's end: the finest
  // grid within 0.005 K, and within 1.5 times its estimate.
  const JunctionSurface& outside = r.surfaces[1];
  EXPECT_EQ(outside.environment, 1);
  EXPECT_NEAR(outside.highest.x_m, 0.5, 1e-12);
  EXPECT_NEAR(outside.highest.y_m, 0.0, 1e-12);
  EXPECT_NEAR(outside.highest.z_m, 0.5, 1e-12);
  EXPECT_NEAR(outside.highest.theta_C, 0.805, 0.005);
  ASSERT_TRUE(outside.highest_error_K);
  EXPECT_LE(std::abs(outside.highest.theta_C - 0.805), 1.5 * *outside.highest_error_K);
  EXPECT_LT(*outside.highest_error_K, 0.005);
}

}  // namespace
}  // namespace heatcap::section
