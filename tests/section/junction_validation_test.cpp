// Junctions against closed-form and published references: ISO 10211 case 1
// (temperatures of the analytic series), case 2 drawn as a junction (the
// wall description's results on the same grid), the isothermal square
// corner (ψ), a plain wall drawn as a junction, the drawing turned and
// mirrored, and three environments (balances and weighting factors).

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>

#include "flows_and_field/temperature_field.h"
#include "section/junction_calculation.h"
#include "section/section_calculation.h"
#include "section_description/description_reader.h"
#include "section_description/junction_reader.h"
#include "support/junction_fixtures.h"
#include "support/section_fixtures.h"
#include "support/solver_runs.h"

namespace heatcap::section {
namespace {

using testing::junction;
using testing::solved;

// Period 0 stands for the steady state, so a call without periods solves that alone.
JunctionSettings limited(std::size_t cell_limit, std::vector<double> periods = {0}) {
  JunctionSettings settings;
  settings.cell_limit = cell_limit;
  settings.periods_s = std::move(periods);
  return settings;
}

// Reads the temperature of the node itself, without interpolation, so x and y must each be a grid
// line to within 1e-9 m.
double node_at(const JunctionResults& r, double x, double y) {
  std::size_t i = 0, j = 0;
  while (std::abs(r.grid.lines_m[kAlongAxis][i] - x) > 1e-9) ++i;
  while (std::abs(r.grid.lines_m[kThroughAxis][j] - y) > 1e-9) ++j;
  return r.node_C[r.grid.nodes().flat({i, j})];
}

/// T(x, y) of ISO 10211 case 1, a = 1 m: (80/π) Σ_{n odd} sin(nπx) sinh(nπy) / (n sinh(nπ)).
double case1_reference(double x, double y) {
  double sum = 0;
  // Runs over the 1000 odd n up to 1999. Terms fall as e^(−nπ(1 − y)), so at y = 7/8 and below the
  // cut leaves no measurable error; close to y = 1 the series converges far more slowly.
  for (int n = 1; n < 2001; n += 2) {
    // With sinh(z) = e^z (1 − e^(−2z)) / 2 the quotient leaves e^(k(y − 1)), whose exponent is not
    // positive for y up to 1. At n = 1999 sinh(k) itself would be about e^6280, beyond a double.
    const double k = n * std::numbers::pi;
    // sinh(k y) / sinh(k) without overflow.
    const double ratio = std::exp(k * (y - 1)) * (1 - std::exp(-2 * k * y)) / (1 - std::exp(-2 * k));
    sum += std::sin(k * x) * ratio / n;
  }
  return 80 / std::numbers::pi * sum;
}

TEST(JunctionValidation, Iso10211CaseOneTemperaturesWithinATenthOfAKelvin) {
  const JunctionDescription d = junction(testing::example_text("iso10211-case1.section"));
  const JunctionResults r = solved(d, limited(60000));
  int checked = 0;
  // The series is symmetric about x = 1/2, so x stops there, and y stops at 7/8, short of the edge
  // at 20 °C. Every eighth of a metre must be a grid line for node_at to find its node.
  for (int i = 1; i <= 4; ++i) {
    for (int j = 1; j <= 7; ++j) {
      const double x = i / 8.0, y = j / 8.0;
      EXPECT_NEAR(node_at(r, x, y), case1_reference(x, y), 0.1) << "at x " << x << ", y " << y;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 28);
  // Tests the reference itself, apart from the solver: by symmetry the centre of a square with one
  // edge at 20 and three at 0 takes their mean, 20 / 4 = 5.
  EXPECT_NEAR(case1_reference(0.5, 0.5), 5.0, 1e-3);
  // The corner nodes where 20 °C meets 0 °C take the mean of the two.
  EXPECT_NEAR(node_at(r, 0, 1), 10.0, 1e-9);
}

/// The wall section's grid spacing that divides every band as the junction's grid does.
GridSpacing spacing_like(const SectionOutline& outline, const Grid& grid) {
  GridSpacing spacing;
  for (std::size_t axis = 0; axis < kAxes; ++axis) {
    const std::vector<double>& bands = outline.lines_m[axis];
    const std::vector<double>& lines = grid.lines_m[axis];
    std::vector<double>& cells = spacing.cell_m[axis];
    // For each band, counts the grid cells inside it and derives the cell size that gives this
    // count again. The bands must come from the outline the spacing is used with, and each must
    // hold at least one cell of the grid.
    for (std::size_t k = 0; k + 1 < bands.size(); ++k) {
      std::size_t n = 0;
      for (std::size_t m = 0; m + 1 < lines.size(); ++m) {
        // The middle of a cell lies clearly inside one band, whereas its ends may sit on a band
        // edge and fall to either side by rounding.
        const double middle = (lines[m] + lines[m + 1]) / 2;
        if (middle > bands[k] && middle < bands[k + 1]) ++n;
      }
      // The size is a billionth too large on purpose, so that a count rounded up from band over
      // cell stays at n. A band of 0.1 m in 4 cells gives 0.1 / 0.025000000025, just under 4,
      // where an exact quotient could land just above it and become 5.
      cells.push_back((bands[k + 1] - bands[k]) / static_cast<double>(n) * (1 + 1e-9));
    }
  }
  return spacing;
}

/// The wall description solved on the junction's grid alone, without refinement.
Result<CalculationResults> wall_on_grid_of(const SectionDescription& wall, const CalculationSettings& settings,
                                           const Grid& grid) {
  // The usual plan is made first because spacing_like needs its outline. Refinement is then
  // switched off, since a refined grid would no longer have the junction's cells and the results
  // could not be compared to rounding.
  GridPlan plan = plan_grid(wall, settings);
  plan.spacing = spacing_like(plan.outline, grid);
  plan.refine = false;
  return calculate(wall, settings, plan);
}

TEST(JunctionValidation, Iso10211CaseTwoAsAJunctionGivesTheWallsResults) {
  const JunctionDescription d = junction(testing::example_text("iso10211-case2-junction.section") + "cell 0.002\n");
  // Halving the cells of a plane grid makes four times as many, so this limit leaves room for a
  // first grid of up to 7000 cells and one halving, the two levels asserted below.
  JunctionSettings settings = limited(std::size_t{4} * 7000);
  const JunctionResults r = solved(d, settings);
  ASSERT_EQ(r.levels.size(), 2U);

  const Result<SectionDescription> wall = read_description(testing::example_text("iso10211-case2.section"));
  ASSERT_TRUE(wall.ok());
  CalculationSettings wall_settings;
  wall_settings.periods_s = {0};
  // The wall takes its surface resistances from the settings, so they must equal those of the
  // junction's boundaries for the flows to agree to 1e-9.
  wall_settings.surfaces = {0.11, 0.06};
  wall_settings.temperature_field = true;
  const Result<CalculationResults> walls_run = wall_on_grid_of(wall.value(), wall_settings, r.grid);
  ASSERT_TRUE(walls_run.ok()) << walls_run.problem().message;
  const CalculationResults& walls = *walls_run;
  // Equal cell counts come first: on different grids the comparisons below would measure the
  // discretisation, not the two calculations.
  ASSERT_EQ(walls.cells_x, r.grid.cells(kAlongAxis));
  ASSERT_EQ(walls.cells_y, r.grid.cells(kThroughAxis));
  const SectionFlows& f = walls.periods[0].flows;
  EXPECT_NEAR(r.flows[0](0, 0).real(), f.into_1_from_1.real(), 1e-9 * std::abs(f.into_1_from_1));
  EXPECT_NEAR(r.flows[0](0, 1).real(), f.into_1_from_2.real(), 1e-9 * std::abs(f.into_1_from_1));
  EXPECT_NEAR(r.heat_flows_W_per_m[0], 9.5, 0.1);
  // Points A to I of the reference, the wall's field against the junction's.
  const double points[9][2] = {{0, 0.0475}, {0.5, 0.0475},   {0, 0.0415}, {0.015, 0.0415}, {0.5, 0.0415},
                               {0, 0.0365}, {0.015, 0.0365}, {0, 0},      {0.5, 0}};
  const double reference[9] = {7.1, 0.8, 7.9, 6.3, 0.8, 16.4, 16.3, 16.8, 18.3};
  for (int k = 0; k < 9; ++k) {
    const double wall_C = temperature_at(*walls.field, points[k][0], points[k][1]);
    // The junction is held to the wall's field almost to rounding and the wall to the published
    // value within 0.1 K, so together the two checks tie the junction to the reference as well.
    EXPECT_NEAR(node_at(r, points[k][0], points[k][1]), wall_C, 1e-9) << "point " << k;
    EXPECT_NEAR(wall_C, reference[k], 0.1) << "point " << k;
  }
}

// Replaces the length wherever "outside 1.0 " stands. The space at the end keeps a number such as
// 1.05 from matching. The search resumes after the inserted text; otherwise the length "1.0",
// replaced by itself, would be found at the same place for ever.
std::string with_flank_length(std::string text, const std::string& length) {
  const std::string written = "outside 1.0 ", wanted = "outside " + length + " ";
  for (std::size_t at = text.find(written); at != std::string::npos; at = text.find(written, at + wanted.size())) {
    text.replace(at, written.size(), wanted);
  }
  return text;
}

TEST(JunctionValidation, IsothermalSquareCornerPsiInternalAndExternal) {
  const std::string text = testing::example_text("square-corner.section");
  struct Case {
    const char* length;
    double psi;
  };
  // ψ is the coupling less U times the flank lengths, so longer flanks give a smaller ψ from the
  // same solution. The two references differ by 0.559 + 1.441 = 2.000, which is U times the length
  // added in going from 1.0 to 1.2.
  for (const Case c : {Case{"1.0", 0.559}, Case{"1.2", -1.441}}) {
    const JunctionResults r = solved(junction(with_flank_length(text, c.length)), limited(200000));
    ASSERT_EQ(r.psi.size(), 1U);
    // Both cases use 1 % of 0.559 as an absolute tolerance: the numerical error is in the
    // coupling, and the length only changes what is subtracted from it.
    EXPECT_NEAR(r.psi[0].per_period[0].value.real(), c.psi, 0.01 * 0.559) << c.length;
    EXPECT_LT(r.psi[0].per_period[0].error, 0.005) << c.length;
  }
}

/// A corner with surface resistances and its drawing moved by a map of the plane.
std::string robin_corner(const std::function<std::array<double, 2>(double, double)>& map, double w, double h) {
  // Seventeen significant digits let a mapped coordinate be read back as the same double, so
  // points meant to coincide with a box edge still do.
  auto point = [&](double x, double y) {
    const auto p = map(x, y);
    std::ostringstream text;
    text.precision(17);
    text << p[0] << " " << p[1];
    return text.str();
  };
  // A map can swap the lower and upper ends of a box, so they are sorted again after mapping.
  // Mirrored in x, the span 0 to 0.08 becomes 1.0 and 0.92 and is written as 0.92 1.
  auto box = [&](double x0, double x1, double y0, double y1) {
    const auto a = map(x0, y0), b = map(x1, y1);
    std::ostringstream text;
    text.precision(17);
    text << std::min(a[0], b[0]) << " " << std::max(a[0], b[0]) << " " << std::min(a[1], b[1]) << " "
         << std::max(a[1], b[1]);
    return text.str();
  };
  // All points pass through the map except the size, which the caller gives as w and h: a quarter
  // turn makes the 1.0 by 0.8 drawing 0.8 by 1.0.
  std::ostringstream text;
  text << "size " << w << " " << h << "\n"
       << "material brick 0.6 1800 1000\nmaterial insulation 0.04 30 1400\nfill brick\n"
       << "rect insulation " << box(0, 1.0, 0, 0.08) << "\nrect insulation " << box(0, 0.08, 0, 0.8) << "\n"
       << "void " << box(0.3, 1.0, 0.3, 0.8) << "\n"
       << "environment inside 20\nenvironment outside -5\n"
       << "boundary inside 0.13 0.25 " << point(0.3, 0.3) << " " << point(1.0, 0.3) << "\n"
       << "boundary inside 0.13 0.25 " << point(0.3, 0.3) << " " << point(0.3, 0.8) << "\n"
       << "boundary outside 0.04 " << point(0, 0) << " " << point(1.0, 0) << "\n"
       << "boundary outside 0.04 " << point(0, 0) << " " << point(0, 0.8) << "\n"
       << "cell 0.02\n";
  return text.str();
}

TEST(JunctionValidation, TurnedOrMirroredDrawingGivesTheSameResults) {
  using Map = std::function<std::array<double, 2>(double, double)>;
  // The identity map gives the results that the moved drawings are compared with.
  const JunctionResults original = solved(junction(robin_corner(
                                              [](double x, double y) {
                                                return std::array{x, y};
                                              },
                                              1.0, 0.8)),
                                          limited(40000));
  struct Case {
    const char* name;
    Map map;
    double w, h;
  };
  // Each map must carry the 1.0 by 0.8 drawing onto a rectangle that starts at the origin again.
  // For the turn, (x, y) goes to (0.8 − y, x), so the corner (1.0, 0) lands on (0.8, 1.0).
  const Case cases[] = {
      {"mirrored in x",
       [](double x, double y) {
         return std::array{1.0 - x, y};
       },
       1.0, 0.8},
      {"mirrored in y",
       [](double x, double y) {
         return std::array{x, 0.8 - y};
       },
       1.0, 0.8},
      {"turned by 90°",
       [](double x, double y) {
         return std::array{0.8 - y, x};
       },
       0.8, 1.0},
  };
  for (const Case& c : cases) {
    const JunctionResults moved = solved(junction(robin_corner(c.map, c.w, c.h)), limited(40000));
    EXPECT_NEAR(moved.flows[0](0, 1).real(), original.flows[0](0, 1).real(), 1e-9) << c.name;
    ASSERT_EQ(moved.surfaces.size(), 2U);
    // Temperatures and weights are compared, not the points where they occur, as those move with
    // the drawing.
    for (std::size_t e = 0; e < 2; ++e) {
      EXPECT_NEAR(moved.surfaces[e].lowest.theta_C, original.surfaces[e].lowest.theta_C, 1e-9) << c.name;
      EXPECT_NEAR(moved.surfaces[e].lowest.g[0], original.surfaces[e].lowest.g[0], 1e-9) << c.name;
    }
  }
}

TEST(JunctionValidation, PlainWallAsAJunctionHasNoPsiAndTheWallsMatrices) {
  const std::string wall_text =
      "width 0.25\nmaterial brick 0.45 1600 1000\nmaterial plaster 0.70 1400 1000\n"
      "layer plaster 0.015\nlayer brick 0.335\nlayer plaster 0.015\n";
  // The same wall as a drawing: brick fills it and two plaster strips are laid over its faces,
  // 0.015 + 0.335 + 0.015 = 0.365 m in all. The flank's length is the full width of 0.25 m, so U
  // times the length accounts for all the heat and leaves ψ = 0.
  const std::string junction_text =
      "size 0.25 0.365\nmaterial brick 0.45 1600 1000\nmaterial plaster 0.70 1400 1000\nfill brick\n"
      "rect plaster 0 0.25 0 0.015\nrect plaster 0 0.25 0.35 0.365\nenvironment one 20\nenvironment two 0\n"
      "boundary one 0.13 0 0 0.25 0\nboundary two 0.13 0 0.365 0.25 0.365\nflank one two 0.25 x 0.1\ncell 0.01\n";
  const std::vector<double> periods = {0, 3600, 86400};
  const JunctionResults r = solved(junction(junction_text), limited(std::size_t{4} * 1000, periods));
  ASSERT_EQ(r.psi.size(), 1U);
  // ψ has to vanish within its own estimated error at every period; the 1e-12 allows for rounding
  // where that estimate is itself almost zero.
  for (const Estimated& psi : r.psi[0].per_period) EXPECT_LE(std::abs(psi.value), psi.error + 1e-12);

  const Result<SectionDescription> wall = read_description(wall_text);
  ASSERT_TRUE(wall.ok());
  CalculationSettings settings;
  settings.periods_s = periods;
  // Without this a layered wall is solved in closed form, which differs from the junction by the
  // grid's error and would miss the 1e-9 below at the periods above 0.
  settings.numeric = true;
  const Result<CalculationResults> walls_run = wall_on_grid_of(wall.value(), settings, r.grid);
  ASSERT_TRUE(walls_run.ok()) << walls_run.problem().message;
  const CalculationResults& walls = *walls_run;
  for (std::size_t t = 0; t < periods.size(); ++t) {
    const SectionFlows& f = walls.periods[t].flows;
    const double scale = std::abs(f.into_1_from_1);
    // The row is the environment the heat flows into and the column the one that drives it, so (1,
    // 0) pairs with into_2_from_1. The complex difference covers amplitude and phase together.
    EXPECT_LT(std::abs(r.flows[t](0, 0) - f.into_1_from_1), 1e-9 * scale) << t;
    EXPECT_LT(std::abs(r.flows[t](1, 0) - f.into_2_from_1), 1e-9 * scale) << t;
    EXPECT_LT(std::abs(r.flows[t](1, 1) - f.into_2_from_2), 1e-9 * scale) << t;
  }
}

// The order of the environment statements sets the indexes used in the tests: 0 outside, 1 below,
// 2 above. The voids cut the two rooms out of the fill and leave a wall 0.3 m thick with the slab
// between y = 2.9 and 3.1.
constexpr const char* kSlab =
    "# An external wall with an intermediate floor slab between two rooms.\n"
    "size 3 6\nmaterial brick 0.6 1800 1000\nmaterial concrete 2.0 2400 1000\n"
    "fill brick\nrect concrete 0.3 3 2.9 3.1\nvoid 0.3 3 0 2.9\nvoid 0.3 3 3.1 6\n"
    "environment outside -5\nenvironment below 20\nenvironment above 15\n"
    "boundary outside 0.04 0 0 0 6\n"
    "boundary below 0.13 0.25 0.3 0 0.3 2.9\nboundary below 0.13 0.25 0.3 2.9 3 2.9\n"
    "boundary above 0.13 0.25 0.3 3.1 0.3 6\nboundary above 0.13 0.25 0.3 3.1 3 3.1\ncell 0.05\n";

TEST(JunctionValidation, ThreeEnvironmentsBalanceAndWeightingFactors) {
  const JunctionDescription d = junction(kSlab);
  const JunctionResults r = solved(d, limited(std::size_t{4} * 8000));
  const Eigen::MatrixXd steady = r.flows[0].real();
  ASSERT_EQ(steady.rows(), 3);
  const double scale = steady.cwiseAbs().maxCoeff();
  for (Eigen::Index i = 0; i < 3; ++i) {
    // Equal temperatures everywhere drive no flow, so each row of the steady matrix sums to zero.
    // The symmetry checked next is reciprocity: the coupling between two environments is the same
    // in both directions.
    EXPECT_NEAR(steady.row(i).sum(), 0, 1e-10 * scale) << "row " << i;
    for (Eigen::Index j = 0; j < 3; ++j) EXPECT_NEAR(steady(i, j), steady(j, i), 1e-10 * scale);
  }
  double total = 0;
  for (const double phi : r.heat_flows_W_per_m) total += phi;
  // In the steady state nothing is stored, so the flows of the three environments cancel.
  EXPECT_NEAR(total, 0, 1e-9 * std::abs(r.heat_flows_W_per_m[0]));
  ASSERT_EQ(r.surfaces.size(), 3U);
  for (const JunctionSurface& s : r.surfaces) {
    for (const SurfacePoint* p : {&s.lowest, &s.highest}) {
      // The steady problem is linear, so a surface temperature is a weighted mean of the
      // environment temperatures. The weights must sum to 1 and, applied to −5, 20 and 15 °C, give
      // back the temperature reported for the point.
      double sum = 0, theta = 0;
      for (std::size_t e = 0; e < 3; ++e) {
        sum += p->g[e];
        theta += p->g[e] * d.environments[e].theta_C;
      }
      EXPECT_NEAR(sum, 1, 1e-12);
      EXPECT_NEAR(theta, p->theta_C, 1e-9);
    }
  }
  // fRsi of the rooms against the outside, none for the outside itself.
  EXPECT_FALSE(r.surfaces[0].f_rsi);
  ASSERT_TRUE(r.surfaces[1].f_rsi);
  // The factor is (θ_si − θ_e) / (θ_i − θ_e). With 20 °C inside and −5 °C outside this is (θ + 5)
  // / 25, so a lowest temperature of 15 °C would give 0.8.
  EXPECT_NEAR(*r.surfaces[1].f_rsi, (r.surfaces[1].lowest.theta_C + 5) / 25, 1e-12);
  EXPECT_GT(*r.surfaces[1].f_rsi, 0.5);
  EXPECT_LT(*r.surfaces[1].f_rsi, 1.0);
}

// The solver of the settings solves every grid: each available one gives
// the LU's coupling matrices, steady and periodic, to its own precision,
// and not the LU's bits (which would mean the LU ran instead).
TEST(JunctionValidation, TheSolverOfTheSettingsGivesTheLusCouplings) {
  const JunctionDescription d = junction(kSlab);
  JunctionSettings settings = limited(std::size_t{4} * 8000, {0, 3600, 86400});
  settings.solver = SolverKind::supernodal_lu;
  // The LU's result is taken before the loop changes the solver in the shared settings, so that
  // all else is equal between the runs.
  const JunctionResults lu = solved(d, settings);
  const std::vector<SolverKind> others = testing::solvers_beside_the_lu();
  if (others.empty()) GTEST_SKIP() << "this build has no solver but the LU";
  for (const SolverKind kind : others) {
    settings.solver = kind;
    const JunctionResults other = solved(d, settings);
    ASSERT_EQ(other.flows.size(), lu.flows.size());
    bool bits_differ = false;
    for (std::size_t k = 0; k < lu.flows.size(); ++k) {
      // Differences are measured against the largest entry of the same period's matrix, so small
      // entries are not held to a relative error of their own.
      const double scale = lu.flows[k].cwiseAbs().maxCoeff();
      EXPECT_LT((other.flows[k] - lu.flows[k]).cwiseAbs().maxCoeff(), 1e-7 * scale)
          << "solver " << static_cast<int>(kind) << ", period " << k;
      // A difference in one entry of one period is enough; the flag gathers over the periods
      // because some of them might agree exactly.
      bits_differ = bits_differ || other.flows[k] != lu.flows[k];
    }
    EXPECT_TRUE(bits_differ) << "solver " << static_cast<int>(kind);
  }
}

TEST(JunctionValidation, RichardsonEstimateOfASecondOrderSeries) {
  // q(h) = 1 + h²: the differences fall fourfold, the estimate is exact.
  const std::vector<std::complex<double>> series = {1 + 0.04, 1 + 0.01, 1 + 0.0025};
  double order = 0;
  // The cells are 0.2, 0.1 and 0.05, the differences 0.03 and 0.0075. Their ratio 4 gives the
  // order log2(4) = 2, and 0.0075 / (4 − 1) = 0.0025 is the distance of the last value from the
  // limit 1.
  EXPECT_NEAR(estimated_error(series, &order), 0.0025, 1e-12);
  EXPECT_NEAR(order, 2, 1e-9);
  // Two values have only one difference and show no order; the estimate is then that whole
  // difference, 0.5.
  EXPECT_NEAR(estimated_error({2.0, 2.5}), 0.5, 1e-15);
}

}  // namespace
}  // namespace heatcap::section
