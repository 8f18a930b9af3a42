// Sections with a length: a drawing extruded along z against the plane,
// a layered wall against its closed form, and the solvers of a field that
// varies along every axis against each other. The cases are examples/.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "grid/cell_size_rule.h"
#include "section/section_calculation.h"
#include "support/section_fixtures.h"
#include "support/solver_runs.h"

namespace heatcap::section {
namespace {

using testing::described;

// The directory comes from the build through HEATCAP_EXAMPLES. A file that cannot be opened gives
// an empty text here, without a failure of its own.
std::string example_text(const std::string& name) {
  std::ifstream in(std::string(HEATCAP_EXAMPLES) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The description without its `length` line: the same drawing per metre.
std::string without_length(const std::string& text) {
  std::istringstream lines(text);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    // rfind with position 0 compares the start of the line alone, so the word further along a line
    // does not remove it. Each kept line gets its newline back, as getline strips it.
    if (line.rfind("length", 0) != 0) kept += line + "\n";
  }
  return kept;
}

// ASSERT macros need a function that returns void, so a failed run is recorded with EXPECT and an
// empty result goes back. Callers can tell it by the number of periods, which should be compared
// before indexing.
CalculationResults solved(const SectionDescription& d, const CalculationSettings& settings) {
  const Result<CalculationResults> run = calculate(d, settings, plan_grid(d, settings));
  EXPECT_TRUE(run.ok()) << run.problem().message;
  return run.ok() ? *run : CalculationResults{};
}

/// The whole section's three flows of a period.
std::array<Complexd, 3> flows_of(const PeriodResult& p) {
  // The flow into side 2 from side 1 is left out because reciprocity makes it equal to the one
  // into side 1 from side 2. These are totals, not values per m² of face, so they grow with the
  // section's length.
  return {p.flows.into_1_from_1, p.flows.into_1_from_2, p.flows.into_2_from_2};
}

// Serves as the scale for the errors below. The cross flow can become very small at short periods,
// and an error relative to itself would then ask for more digits than the solution as a whole has.
double largest(const std::array<Complexd, 3>& m) { return std::max({std::abs(m[0]), std::abs(m[1]), std::abs(m[2])}); }

TEST(ThreeDimensionalSection, TheDefaultGridIsCoarserAndRefinedToOnePercentFromTwoGrids) {
  struct Case {
    const char* what;
    std::string text;
    double target;
    std::size_t least_grids;
    std::size_t budget;
  };
  const std::string block = example_text("extruded-block-3d.section");
  const std::string wall = example_text("brick-wall-3d.section");
  // The target and the least number of grids follow the dimension of the field, not the presence
  // of a length. The layered wall has a length, yet its field varies through the thickness alone,
  // so it is held to the 1e-3 and three grids of a plane section.
  const Case cases[] = {
      {"a block with a length", block, 1e-2, 2, kDefaultCellBudget3d},
      {"the same block per metre", without_length(block), 1e-3, 3, kDefaultCellBudget},
      {"a layered wall with a length", wall, 1e-3, 3, kDefaultCellBudget},
  };
  CalculationSettings settings;
  settings.periods_s = {0, 86400};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SectionDescription d = described(c.text);
    // A layered wall would otherwise go to the closed form; asking for the grid makes its plan
    // meaningful. The block is solved on a grid in any case.
    settings.numeric = d.layered();
    const GridPlan plan = plan_grid(d, settings);
    EXPECT_TRUE(plan.refine);
    EXPECT_EQ(c.target, plan.target);
    EXPECT_EQ(c.least_grids, plan.least_grids);
    // The rule's grid keeps within its budget; the first grid solved is a halving coarser.
    const std::size_t rule = cell_count(plan.outline, default_spacing(d, plan.outline, 86400).spacing);
    EXPECT_LE(rule, c.budget);
    // Refinement starts below the rule's grid and works up, so the first plan must have fewer
    // cells than the rule would give.
    EXPECT_LT(plan.cells, rule);
  }
  // An asked accuracy is the target in three dimensions too.
  settings.accuracy = 2e-3;
  // Set after the loop, so that the cases above see the default targets. The block's 1e-2 gives
  // way to the 2e-3 asked for.
  EXPECT_EQ(2e-3, plan_grid(described(block), settings).target);
}

TEST(ThreeDimensionalSection, ADrawingExtrudedAlongZGivesThePlaneMatricesTimesTheLength) {
  const std::string text = example_text("extruded-block-3d.section");
  const SectionDescription solid = described(text), plane = described(without_length(text));
  // Shows that removing the line really changed the dimension; without this the test could compare
  // a section with itself.
  ASSERT_EQ(3U, solid.dimension());
  ASSERT_EQ(2U, plane.dimension());
  CalculationSettings settings;
  settings.periods_s = {0, 3600, 86400, 604800};
  // The two resistances differ, so a mix-up of sides 1 and 2 in one of the runs would show in the
  // flows.
  settings.surfaces = {0.13, 0.04};
  settings.cell_m = 0.005;  // the same lines in the plane; 10 cells along z
  const CalculationResults a = solved(solid, settings), b = solved(plane, settings);
  ASSERT_EQ(settings.periods_s.size(), a.periods.size());
  ASSERT_EQ(a.periods.size(), b.periods.size());
  // Equal cells in x and y give both runs the same discretisation error, which cancels in the
  // comparison. What remains is the error of the solvers, hence the bound of 1e-8.
  EXPECT_EQ(b.cells_x, a.cells_x);
  EXPECT_EQ(b.cells_y, a.cells_y);
  EXPECT_EQ(10U, a.cells_z);
  for (std::size_t k = 0; k < a.periods.size(); ++k) {
    const std::array<Complexd, 3> three = flows_of(a.periods[k]), two = flows_of(b.periods[k]);
    for (std::size_t e = 0; e < 3; ++e) {
      // The plane flows are per metre, so they are multiplied by the length before they are
      // compared with those of the solid.
      EXPECT_LT(std::abs(three[e] - solid.length_m * two[e]), 1e-8 * largest(three))
          << "period " << a.periods[k].period_s << ", element " << e;
    }
    // Per m² of face (width × length against width per metre) they are the same.
    const dynamic::AdmittanceMatrix& y3 = a.periods[k].solved;
    const dynamic::AdmittanceMatrix& y2 = b.periods[k].solved;
    // The cross element is measured against y11 rather than against itself, since it can be much
    // the smaller of the two.
    EXPECT_LT(std::abs(y3.y12 - y2.y12), 1e-8 * std::abs(y2.y11)) << a.periods[k].period_s;
    EXPECT_LT(std::abs(y3.y22 - y2.y22), 1e-8 * std::abs(y2.y22)) << a.periods[k].period_s;
  }
}

TEST(ThreeDimensionalSection, ALayeredWallGivesTheExactMatricesOverItsFace) {
  const std::string text = example_text("brick-wall-3d.section");
  const SectionDescription solid = described(text), plane = described(without_length(text));
  CalculationSettings settings;
  settings.periods_s = {0, 3600, 86400, 604800};
  // Both runs come before numeric is set, so they use the closed form; the same settings are then
  // changed for the grid run.
  const CalculationResults exact = solved(solid, settings), per_metre = solved(plane, settings);
  ASSERT_TRUE(exact.exact);
  settings.numeric = true;
  const CalculationResults grid = solved(solid, settings);
  ASSERT_FALSE(grid.exact);
  EXPECT_EQ(1U, grid.cells_z);  // a layered wall's grid is one column, however long
  ASSERT_EQ(settings.periods_s.size(), grid.periods.size());
  for (std::size_t k = 0; k < exact.periods.size(); ++k) {
    const std::array<Complexd, 3> closed = flows_of(exact.periods[k]), two = flows_of(per_metre.periods[k]),
                                  numeric = flows_of(grid.periods[k]);
    for (std::size_t e = 0; e < 3; ++e) {
      // Both sides come from the closed form and differ by the factor of the length alone, so they
      // should agree to rounding. The grid's flows, checked next, are held to the looser target of
      // its refinement.
      EXPECT_LT(std::abs(closed[e] - solid.length_m * two[e]), 1e-12 * largest(closed));
      // The grid refined to its target of 0.1 % lands within it.
      EXPECT_LT(std::abs(numeric[e] - closed[e]), 1e-3 * largest(closed))
          << "period " << exact.periods[k].period_s << ", element " << e;
    }
  }
}

TEST(ThreeDimensionalSection, TheReducedOrderModelTheIterativeSolverAndTheLuAgree) {
  const SectionDescription d = described(example_text("solver-block-3d.section"));
  CalculationSettings settings;
  settings.periods_s = {0, 3600, 86400, 604800};
  settings.surfaces = {0.13, 0.04};
  // The LU is named outright so that the reference does not depend on which solver would be chosen
  // by default.
  settings.solver = SolverKind::supernodal_lu;
  const CalculationResults lu = solved(d, settings);
  ASSERT_EQ(settings.periods_s.size(), lu.periods.size());
  const std::vector<SolverKind> others = testing::solvers_beside_the_lu();
  // The skip comes after the LU run, so a build without other solvers still shows that the LU
  // solves this section.
  if (others.empty()) GTEST_SKIP() << "this build has only the LU";
  for (const SolverKind kind : others) {
    // The solver is the one setting that changes between runs, so a difference in the flows points
    // to it.
    settings.solver = kind;
    const CalculationResults other = solved(d, settings);
    ASSERT_EQ(lu.periods.size(), other.periods.size());
    for (std::size_t k = 0; k < lu.periods.size(); ++k) {
      const std::array<Complexd, 3> reference = flows_of(lu.periods[k]), compared = flows_of(other.periods[k]);
      for (std::size_t e = 0; e < 3; ++e) {
        // The bound of 1e-6 is relative to the largest flow of the same period, so a small cross
        // flow is not held to its own size.
        EXPECT_LT(std::abs(compared[e] - reference[e]), 1e-6 * largest(reference))
            << "solver " << static_cast<int>(kind) << ", period " << lu.periods[k].period_s << ", element " << e;
      }
    }
  }
}

}  // namespace
}  // namespace heatcap::section
