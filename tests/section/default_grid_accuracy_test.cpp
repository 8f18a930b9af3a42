// What the default cell-size rule promises: a layered wall solved on its
// default grid stays within the rule's error of the closed form at every
// period, the shortest one deciding the cells.

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <string>
#include <vector>

#include "grid/cell_size_rule.h"
#include "section/section_calculation.h"
#include "support/section_fixtures.h"

namespace heatcap::section {
namespace {

/// Each of the two error terms of the scheme (at the faces, through the
/// section) is kept within 5 · 10⁻⁴ by the rule.
constexpr double kRuleError = 2 * 5e-4;

double relative(std::complex<double> numeric, std::complex<double> exact) {
  return std::abs(numeric - exact) / std::abs(exact);
}

TEST(DefaultGrid, LayeredWallsWithinTheRulesErrorOfTheClosedForm) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {{"plastered brick", testing::kPlasteredBrick},
                        {"insulated wall", testing::kInsulatedWall},
                        {"concrete slab", testing::kConcreteSlab},
                        // Thin and heavy: the error at the faces decides.
                        {"two centimetres of concrete", "width 1\nmaterial c 2 2400 1000\nlayer c 0.02\n"}};
  for (const Case& c : cases) {
    const SectionDescription d = testing::described(c.text);
    for (const bool surface_to_surface : {false, true}) {
      CalculationSettings settings;
      settings.periods_s = {0, 3600, 21600, 86400, 604800};
      settings.surface_to_surface = surface_to_surface;
      const Result<CalculationResults> exact_run = calculate(d, settings, plan_grid(d, settings));
      ASSERT_TRUE(exact_run.ok()) << exact_run.problem().message;
      const CalculationResults& exact = *exact_run;
      settings.numeric = true;
      const GridPlan plan = plan_grid(d, settings);
      EXPECT_FALSE(plan.limited_by_budget) << c.name;
      EXPECT_LE(plan.cells, kDefaultCellBudget) << c.name;
      const Result<CalculationResults> numeric_run = calculate(d, settings, plan);
      ASSERT_TRUE(numeric_run.ok()) << numeric_run.problem().message;
      const CalculationResults& numeric = *numeric_run;
      ASSERT_EQ(exact.periods.size(), numeric.periods.size());
      for (std::size_t k = 0; k < exact.periods.size(); ++k) {
        const dynamic::AdmittanceMatrix& e = exact.periods[k].solved;
        const dynamic::AdmittanceMatrix& n = numeric.periods[k].solved;
        const double worst = std::max({relative(n.y11, e.y11), relative(n.y12, e.y12), relative(n.y22, e.y22)});
        EXPECT_LE(worst, kRuleError) << c.name << (surface_to_surface ? ", surface to surface" : "") << ", T "
                                     << exact.periods[k].period_s << " s";
      }
    }
  }
}

}  // namespace
}  // namespace heatcap::section
