// The grid solver against the closed form of layered walls: the default
// cell size, the order of convergence, imposed surface temperatures, and
// the published ISO 13786 example through the closed form.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dynamic/characteristics.h"
#include "section/layered_wall.h"
#include "section/section_calculation.h"
#include "solvers/supernodal_lu.h"
#include "support/published_wall.h"
#include "support/section_fixtures.h"

namespace heatcap::section {
namespace {

using dynamic::AdmittanceMatrix;
using testing::described;

// The modulus is taken of the complex difference, so an error in phase counts as well as one in
// amplitude: 1 + 0.001i against an exact 1 is off by 1e-3. The exact value is the divisor and must
// not be zero.
double relative_error(dynamic::Complexd value, dynamic::Complexd exact) {
  return std::abs(value - exact) / std::abs(exact);
}

// The fourth element needs no entry, since reciprocity makes the two cross elements of a wall
// equal. largest() lets one bound hold for all three.
struct ElementErrors {
  double e11, e12, e22;
  double largest() const { return std::max({e11, e12, e22}); }
};

// The order of the arguments matters: the second matrix is the one the differences are divided by.
ElementErrors errors(const AdmittanceMatrix& y, const AdmittanceMatrix& exact) {
  return {relative_error(y.y11, exact.y11), relative_error(y.y12, exact.y12), relative_error(y.y22, exact.y22)};
}

// layered_admittance runs from surface to surface, so the resistances are added afterwards, the
// same rs on both sides. That matches grid runs whose surfaces are {rs, rs}.
AdmittanceMatrix exact(const SectionDescription& d, double period_s, double rs) {
  return dynamic::with_surface_resistances(layered_admittance(d, period_s), rs, rs);
}

TEST(LayeredWallOnTheGrid, DefaultCellSizeKeepsEveryElementWithinATenthOfAPercent) {
  struct Wall {
    const char* name;
    const char* text;
  };
  const Wall walls[] = {{"plastered brick", testing::kPlasteredBrick},
                        {"insulated wall", testing::kInsulatedWall},
                        {"concrete slab", testing::kConcreteSlab}};
  for (const Wall& wall : walls) {
    const SectionDescription d = described(wall.text);
    // With 0.13 a resistance lies between the surroundings and the face; with 0 the face
    // temperature itself is imposed, a different kind of boundary for the grid.
    for (const double rs : {0.13, 0.0}) {
      CalculationSettings settings;
      // Period 0 is the steady state; the others run from an hour to a week. The depth a
      // temperature wave reaches grows with the square root of the period, so the hour asks the
      // most of the cell size.
      settings.periods_s = {0, 3600, 7200, 21600, 86400, 259200, 604800};
      settings.surfaces = {rs, rs};
      // Without this a layered wall is solved by the closed form, and the test would compare that
      // formula with itself. cell_m is left alone so that plan_grid chooses the default size.
      settings.numeric = true;
      const Result<CalculationResults> results_run = calculate(d, settings, plan_grid(d, settings));
      ASSERT_TRUE(results_run.ok()) << results_run.problem().message;
      const CalculationResults& results = *results_run;
      ASSERT_EQ(settings.periods_s.size(), results.periods.size());
      for (const PeriodResult& period : results.periods) {
        // The period comes from the result rather than from the settings, so each matrix meets the
        // reference of its own period.
        const ElementErrors e = errors(period.solved, exact(d, period.period_s, rs));
        // The steady state of a layered wall is exact on any grid with
        // nodes at the layer edges.
        const double allowed = period.period_s == 0 ? 1e-9 : 1e-3;
        EXPECT_LT(e.largest(), allowed) << wall.name << ", Rs " << rs << ", T " << period.period_s << " s: " << e.e11
                                        << " " << e.e12 << " " << e.e22;
      }
      EXPECT_LT(results.balance_error, 1e-9) << wall.name;
    }
  }
}

TEST(LayeredWallOnTheGrid, ErrorFallsFourfoldWhenTheCellHalves) {
  // Cells of h, h/2, h/4 through the wall (one cell along it: the field
  // does not vary there); every element's error against the closed form.
  struct Case {
    const char* text;
    double period_s;
    double rs;
  };
  const Case cases[] = {{testing::kPlasteredBrick, 3600, 0.13},
                        {testing::kPlasteredBrick, 86400, 0},
                        {testing::kInsulatedWall, 3600, 0},
                        {testing::kInsulatedWall, 86400, 0.13}};
  for (const Case& c : cases) {
    const SectionDescription d = described(c.text);
    const SectionOutline o = outline(d);
    const AdmittanceMatrix reference = exact(d, c.period_s, c.rs);
    std::vector<ElementErrors> table;
    GridSpacing spacing = uniform_spacing(o, 0.002);
    // An infinite cell size along the axis sets no limit there, so nothing is divided in that
    // direction and the refinement study stays one through the thickness.
    spacing.cell_m[kAlongAxis].assign(spacing.cell_m[kAlongAxis].size(), std::numeric_limits<double>::infinity());
    Grid grid = build_grid(d, o, spacing);
    // The three passes see the starting grid, its halving and the halving of that; halved() works
    // on the previous grid, so the nodes of one grid are kept within the next.
    for (int refinement = 0; refinement < 3; ++refinement, grid = halved(grid)) {
      // The calls depend on each other: the solver gives the node order, assemble numbers the
      // system by it, and prepare must have seen that system before solve_period. Each grid has
      // its own solver, so nothing carries over from the coarser one.
      SupernodalLu<> solver;
      const SectionSystem system = assemble(grid, {c.rs, c.rs}, solver.node_order(grid.nodes()));
      solver.prepare(system);
      const Result<PeriodSolution> solved = solver.solve_period(c.period_s);
      ASSERT_TRUE(solved.ok()) << solved.problem().message;
      const PeriodSolution& solution = solved.value();
      table.push_back(
          errors(admittance_per_m2(flows_of(system, c.period_s, solution.temperatures), d.face_area_m2()), reference));
    }
    // Written as k + 1 < size because size() - 1 would wrap around for an empty table. Three grids
    // give two ratios per element.
    for (std::size_t k = 0; k + 1 < table.size(); ++k) {
      for (const auto& [coarse, fine] :
           {std::pair{table[k].e11, table[k + 1].e11}, std::pair{table[k].e12, table[k + 1].e12},
            std::pair{table[k].e22, table[k + 1].e22}}) {
        // A second-order scheme has an error proportional to h², so halving h divides it by 4:
        // 4e-4 should become 1e-4. Ratios from 3.9 to 4.1 pass.
        EXPECT_NEAR(4.0, coarse / fine, 0.1) << "T " << c.period_s << " Rs " << c.rs << ": " << coarse << " → " << fine;
      }
    }
  }
}

TEST(LayeredWallOnTheGrid, ImposedSurfaceTemperaturesTakeTheFlowsFromTheFaceBalance) {
  // With Rs = 0 the faces are fixed; the flows are what the face nodes'
  // balance (conduction and their share of storage) asks for.
  const SectionDescription d = described(testing::kConcreteSlab);
  CalculationSettings settings;
  settings.periods_s = {0, 86400};
  settings.surface_to_surface = true;
  settings.numeric = true;
  const Result<CalculationResults> results_run = calculate(d, settings, plan_grid(d, settings));
  ASSERT_TRUE(results_run.ok()) << results_run.problem().message;
  const CalculationResults& results = *results_run;
  const AdmittanceMatrix surface_to_surface = layered_admittance(d, 86400);
  // Index 1 is the day, as the results follow the order of periods_s. The reference is used
  // without added resistances because the run is from surface to surface.
  EXPECT_LT(errors(results.periods[1].solved, surface_to_surface).largest(), 1e-3);
  // Steady: a plain conductance λ/d, exactly.
  EXPECT_NEAR(2.0 / 0.12, results.periods[0].solved.y11.real(), 1e-9);
  // The cross element is negative because warming side 2 drives heat out through side 1. Its size
  // equals that of y11, 2.0 / 0.12 ≈ 16.67 W/(m²·K), as a steady wall stores nothing.
  EXPECT_NEAR(-2.0 / 0.12, results.periods[0].solved.y12.real(), 1e-9);
}

TEST(LayeredWall, ClosedFormReproducesThePublishedExternalWall) {
  // Plaster, insulation, hollow brick, plaster, inside (side 1) first; Rsi
  // 0.13, Rse 0.04; one day; the values to the digits published.
  const SectionDescription d = described(testing::kInsulatedWall);
  CalculationSettings settings;
  settings.periods_s = {0, 86400};
  settings.surfaces = {0.13, 0.04};
  const Result<CalculationResults> results_run = calculate(d, settings, plan_grid(d, settings));
  ASSERT_TRUE(results_run.ok()) << results_run.problem().message;
  const CalculationResults& results = *results_run;
  // numeric is not set here, so the layered wall must have taken the closed form; a grid result
  // would test something else.
  ASSERT_TRUE(results.exact);
  // The solved matrices already contain the surface resistances, while the functions below take
  // them as separate arguments. Removing them first keeps them from being counted twice.
  auto s2s = [](const AdmittanceMatrix& y) { return dynamic::without_surface_resistances(y, 0.13, 0.04); };
  // The transmittance needs the steady matrix, index 0, and is then passed on to the daily
  // characteristics, which relate the periodic flow to it.
  const double u = dynamic::thermal_transmittance(s2s(results.periods[0].solved), 0.13, 0.04);
  const dynamic::DynamicCharacteristics day =
      dynamic::dynamic_characteristics(s2s(results.periods[1].solved), 86400, u, 0.13, 0.04);
  walls::expect_published_day_values(day);
}

TEST(LayeredWall, RectanglesAcrossTheWholeWidthAreLayers) {
  // The same wall drawn as rectangles over a fill, on the same grid: the
  // same system, the same matrices.
  const SectionDescription layers = described(testing::kPlasteredBrick);
  // Each rectangle spans 0 to 0.25, the whole width, so none leaves a material change along the
  // wall. Through the thickness this gives 0.015 of plaster, 0.335 of brick fill and 0.015 of
  // plaster, 0.365 in all.
  const SectionDescription drawn = described(
      "width 0.25\nthickness 0.365\nmaterial brick 0.45 1600 1000\nmaterial plaster 0.70 1400 1000\nfill brick\n"
      "rect plaster 0 0.25 0 0.015\nrect plaster 0 0.25 0.35 0.365\n");
  CalculationSettings settings;
  settings.periods_s = {0, 3600, 86400};
  settings.surfaces = {0.13, 0.13};
  settings.numeric = true;
  // A fixed cell size keeps both drawings on the same grid, which makes their discretisation
  // errors equal as well. That is why the matrices can be held to 1e-12 below, far closer than
  // either is to the closed form.
  settings.cell_m = 0.005;
  const Result<CalculationResults> a_run = calculate(layers, settings, plan_grid(layers, settings));
  ASSERT_TRUE(a_run.ok()) << a_run.problem().message;
  const CalculationResults& a = *a_run;
  const Result<CalculationResults> b_run = calculate(drawn, settings, plan_grid(drawn, settings));
  ASSERT_TRUE(b_run.ok()) << b_run.problem().message;
  const CalculationResults& b = *b_run;
  ASSERT_EQ(a.cells_x, b.cells_x);
  ASSERT_EQ(a.cells_y, b.cells_y);
  for (std::size_t k = 0; k < a.periods.size(); ++k) {
    EXPECT_LT(errors(b.periods[k].solved, a.periods[k].solved).largest(), 1e-12) << a.periods[k].period_s;
  }
}

}  // namespace
}  // namespace heatcap::section
