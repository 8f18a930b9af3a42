// The refinement of a wall section's grid: halved until every matrix
// element's estimated error is within the target, the estimate honest
// against a reference, the cell limit stopping it, and the layers' closed
// form exact.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "section/section_calculation.h"
#include "support/section_fixtures.h"

namespace heatcap::section {
namespace {

using testing::described;

/// A 2 mm steel stud through 100 mm of mineral wool, 0.6 m wide: the thin
/// metal keeps the observed order near 1.5.
const char* const kStud =
    "width 0.6\n"
    "material wool 0.035 30 1030\n"
    "material steel 50 7800 450\n"
    "thickness 0.1\n"
    "fill wool\n"
    "rect steel 0.299 0.301 0 0.1\n";

std::array<std::complex<double>, 3> elements(const dynamic::AdmittanceMatrix& m) { return {m.y11, m.y12, m.y22}; }

double largest_element(const dynamic::AdmittanceMatrix& m) {
  return std::max({std::abs(m.y11), std::abs(m.y12), std::abs(m.y22)});
}

CalculationSettings stud_settings(std::size_t cell_limit) {
  CalculationSettings settings;
  settings.periods_s = {0, 3600};  // the hour decides the rule's cells, as in a default run
  settings.surfaces = {0.13, 0.04};
  settings.cell_limit = cell_limit;
  return settings;
}

TEST(WallRefinement, TheStudsEstimateIsHonestAgainstAFinerReference) {
  const SectionDescription d = described(kStud);
  // A limit that stops the refinement a halving early, and the full one.
  CalculationSettings settings = stud_settings(130000);
  const Result<CalculationResults> stopped_run = calculate(d, settings, plan_grid(d, settings));
  ASSERT_TRUE(stopped_run.ok()) << stopped_run.problem().message;
  const CalculationResults& stopped = *stopped_run;
  const GridAccuracy& early = stopped.accuracy;
  EXPECT_EQ(RefinementEnd::cell_limit, early.end);
  EXPECT_FALSE(early.within_target());
  ASSERT_EQ(3U, early.grids.size());
  EXPECT_EQ(2U, early.written);
  EXPECT_EQ(4 * early.grids[2].cells_x * early.grids[2].cells_y, early.next_cells);
  EXPECT_GT(early.observed_order, 1.0);

  settings.cell_limit = kCellLimit;
  const Result<CalculationResults> fine_run = calculate(d, settings, plan_grid(d, settings));
  ASSERT_TRUE(fine_run.ok()) << fine_run.problem().message;
  const CalculationResults& fine = *fine_run;
  const GridAccuracy& finer = fine.accuracy;
  ASSERT_EQ(4U, finer.grids.size());
  EXPECT_EQ(RefinementEnd::cell_limit, finer.end);
  // U extrapolated from the three finest grids with their observed order.
  const double u3 = finer.grids[3].u_W_per_m2K, u2 = finer.grids[2].u_W_per_m2K, u1 = finer.grids[1].u_W_per_m2K;
  const double order = std::log2((u1 - u2) / (u2 - u3));
  const double reference = u3 + (u3 - u2) / (std::pow(2.0, order) - 1);
  const double u_early = early.grids[2].u_W_per_m2K;
  const double true_error = std::abs(u_early - reference);
  // The default grid of old erred by about 2 %; this one by far less, and
  // its estimate neither hides the error nor inflates it.
  EXPECT_LT(true_error / reference, 5e-3);
  EXPECT_LE(true_error, 2 * early.u_error_W_per_m2K);
  EXPECT_GE(true_error, early.u_error_W_per_m2K / 3);
  EXPECT_LE(std::abs(u3 - reference), 2 * finer.u_error_W_per_m2K);

  // Every element of both periods lies within both estimates of the finer grid's.
  for (std::size_t k = 0; k < settings.periods_s.size(); ++k) {
    const auto a = elements(stopped.periods[k].solved), b = elements(fine.periods[k].solved);
    const double scale = largest_element(fine.periods[k].solved);
    for (std::size_t e = 0; e < 3; ++e) {
      EXPECT_LE(std::abs(a[e] - b[e]), (early.relative_error[k][e] + finer.relative_error[k][e]) * scale)
          << "period " << k << ", element " << e;
    }
  }
}

TEST(WallRefinement, ASmallBlockIsRefinedToTheTargetFromThreeGridsAtLeast) {
  const SectionDescription d = described(testing::kSmallBlock);
  struct Case {
    const char* name;
    std::optional<double> cell_m, accuracy;
  };
  const Case cases[] = {{"the rule's grid", std::nullopt, std::nullopt}, {"a given cell with a target", 0.005, 2e-3}};
  for (const Case& c : cases) {
    CalculationSettings settings;
    settings.periods_s = {0, 3600, 86400};
    settings.cell_m = c.cell_m;
    settings.accuracy = c.accuracy;
    const GridPlan plan = plan_grid(d, settings);
    EXPECT_TRUE(plan.refine) << c.name;
    const Result<CalculationResults> results_run = calculate(d, settings, plan);
    ASSERT_TRUE(results_run.ok()) << results_run.problem().message;
    const CalculationResults& results = *results_run;
    const GridAccuracy& a = results.accuracy;
    EXPECT_EQ(RefinementEnd::within_target, a.end) << c.name;
    EXPECT_EQ(c.accuracy.value_or(kDefaultAccuracy), a.target) << c.name;
    EXPECT_GE(a.grids.size(), 3U) << c.name;
    EXPECT_EQ(a.grids.size() - 1, a.written) << c.name;
    EXPECT_EQ(a.grids.back().cells_x, results.cells_x) << c.name;
    EXPECT_EQ(plan.cells, a.grids.front().cells_x * a.grids.front().cells_y) << c.name;
    ASSERT_EQ(3U, a.relative_error.size());
    for (const std::array<double, 3>& period : a.relative_error) {
      for (const double error : period) {
        EXPECT_LE(error, a.target) << c.name;
        EXPECT_GT(error, 0) << c.name;
      }
    }
  }
}

TEST(WallRefinement, ALayeredWallOnTheGridIsHalvedThroughItAndItsEstimateHoldsAgainstTheClosedForm) {
  const SectionDescription d = described(testing::kPlasteredBrick);
  CalculationSettings settings;
  settings.periods_s = {0, 3600, 86400, 604800};
  const Result<CalculationResults> exact_run = calculate(d, settings, plan_grid(d, settings));
  ASSERT_TRUE(exact_run.ok()) << exact_run.problem().message;
  const CalculationResults& exact = *exact_run;
  // The closed form is exact and says so: no grid, every error 0.
  EXPECT_TRUE(exact.exact);
  EXPECT_EQ(RefinementEnd::exact, exact.accuracy.end);
  EXPECT_TRUE(exact.accuracy.grids.empty());
  EXPECT_TRUE(exact.accuracy.within_target());
  ASSERT_EQ(4U, exact.accuracy.relative_error.size());
  for (const std::array<double, 3>& period : exact.accuracy.relative_error) {
    EXPECT_EQ((std::array<double, 3>{0, 0, 0}), period);
  }

  settings.numeric = true;
  const Result<CalculationResults> numeric_run = calculate(d, settings, plan_grid(d, settings));
  ASSERT_TRUE(numeric_run.ok()) << numeric_run.problem().message;
  const CalculationResults& numeric = *numeric_run;
  const GridAccuracy& a = numeric.accuracy;
  EXPECT_EQ(RefinementEnd::within_target, a.end);
  ASSERT_GE(a.grids.size(), 3U);
  for (const GridLevel& grid : a.grids) EXPECT_EQ(a.grids.front().cells_x, grid.cells_x);
  for (std::size_t k = 0; k < settings.periods_s.size(); ++k) {
    const auto n = elements(numeric.periods[k].solved), e = elements(exact.periods[k].solved);
    const double scale = largest_element(exact.periods[k].solved);
    for (std::size_t m = 0; m < 3; ++m) {
      EXPECT_LE(std::abs(n[m] - e[m]), 2 * a.relative_error[k][m] * scale + 1e-12 * scale) << k << " " << m;
    }
  }
}

TEST(WallRefinement, AGivenGridThatCannotBeHalvedIsSolvedWithoutAnEstimate) {
  const SectionDescription d = described(testing::kSmallBlock);
  CalculationSettings settings;
  settings.periods_s = {0, 86400};
  settings.cell_m = 0.002;
  settings.cell_limit = 2000;  // the grid's 1200 cells fit, its halving does not
  const GridPlan plan = plan_grid(d, settings);
  EXPECT_FALSE(plan.refine);
  const Result<CalculationResults> results_run = calculate(d, settings, plan);
  ASSERT_TRUE(results_run.ok()) << results_run.problem().message;
  const CalculationResults& results = *results_run;
  const GridAccuracy& a = results.accuracy;
  EXPECT_EQ(RefinementEnd::cell_limit, a.end);
  ASSERT_EQ(1U, a.grids.size());
  EXPECT_EQ(4 * plan.cells, a.next_cells);
  EXPECT_FALSE(a.within_target());
  EXPECT_TRUE(std::isinf(a.largest_relative_error()));
  EXPECT_TRUE(std::isinf(a.u_error_W_per_m2K));
}

}  // namespace
}  // namespace heatcap::section
