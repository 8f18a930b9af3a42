// Two-dimensional sections: reciprocity, the section turned round, the
// steady reference case of ISO 10211, the temperature field and the check
// on the halved grid.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "section/section_calculation.h"
#include "support/section_fixtures.h"

namespace heatcap::section {
namespace {

using testing::described;

/// The description of the same section turned round: side 2 becomes side
/// 1, every y becomes thickness − y, the layers come in reverse order.
std::string turned_round(const SectionDescription& d) {
  std::ostringstream text;
  // 17 significant digits carry a double through text and back without a change. With the stream's
  // default of six, the turned section would be a slightly different section and the tolerance of
  // 1e-10 in the comparison could not hold.
  text.precision(17);
  text << "width " << d.width_m << "\n";
  for (const Material& m : d.materials) {
    text << "material " << m.name << " " << m.conductivity_W_per_mK << " " << m.density_kg_per_m3 << " "
         << m.specific_heat_J_per_kgK << "\n";
  }
  // Each layer takes its own material and thickness along, so only the order changes. A `fill`, a
  // length or a cell statement is not written, so the description passed in must be made of
  // layers.
  for (auto layer = d.layers.rbegin(); layer != d.layers.rend(); ++layer) {
    text << "layer " << d.materials[static_cast<std::size_t>(layer->material)].name << " " << layer->thickness_m
         << "\n";
  }
  // Rectangles keep their order, unlike the layers. Their y edges trade places: in a thickness of
  // 0.3 m, a rectangle from 0.05 to 0.1 m comes out from 0.2 to 0.25 m. Writing the mirrored y1
  // first keeps the lower edge in front, as the reader refuses a rectangle whose y1 is not greater
  // than its y0.
  for (const Rectangle& r : d.rectangles) {
    text << "rect " << d.materials[static_cast<std::size_t>(r.material)].name << " " << r.x0_m << " " << r.x1_m << " "
         << d.thickness_m - r.y1_m << " " << d.thickness_m - r.y0_m << "\n";
  }
  return text.str();
}

// Settings shared by the tests on the small block, which change single fields of their own copy.
// Period 0 is the steady state, and the others are an hour, a day and seven days. The two surface
// resistances differ, so exchanging the sides changes the problem.
CalculationSettings block_settings() {
  CalculationSettings settings;
  settings.periods_s = {0, 3600, 86400, 604800};
  settings.surfaces = {0.13, 0.04};
  settings.cell_m = 0.002;
  return settings;
}

TEST(TwoDimensionalSection, OffDiagonalFlowsAgreeToSolverPrecision) {
  const SectionDescription d = described(testing::kSmallBlock);
  const CalculationSettings settings = block_settings();
  const Result<CalculationResults> results_run = calculate(d, settings, plan_grid(d, settings));
  ASSERT_TRUE(results_run.ok()) << results_run.problem().message;
  const CalculationResults& results = *results_run;
  // The count is asserted before the loop, because an empty list of periods would let the loop
  // pass with nothing compared.
  ASSERT_EQ(4U, results.periods.size());
  for (const PeriodResult& p : results.periods) {
    // The difference is measured against the flow itself, so the same bound serves every period,
    // however much the flow through the section shrinks as the period gets shorter.
    EXPECT_LT(std::abs(p.flows.into_1_from_2 - p.flows.into_2_from_1), 1e-11 * std::abs(p.flows.into_1_from_2))
        << p.period_s;
  }
}

TEST(TwoDimensionalSection, ThePeriodsGiveTheSameNumbersOnAnyNumberOfThreads) {
  const SectionDescription d = described(testing::kSmallBlock);
  CalculationSettings settings = block_settings();
  // Seven periods cannot be shared out evenly among three threads, so the run with three has an
  // uneven remainder to deal with.
  settings.periods_s = {0, 3600, 7200, 14400, 86400, 172800, 604800};
  settings.threads = 1;
  const Result<CalculationResults> one_run = calculate(d, settings, plan_grid(d, settings));
  ASSERT_TRUE(one_run.ok()) << one_run.problem().message;
  const CalculationResults& one = *one_run;
  settings.threads = 3;
  const Result<CalculationResults> three_run = calculate(d, settings, plan_grid(d, settings));
  ASSERT_TRUE(three_run.ok()) << three_run.problem().message;
  const CalculationResults& three = *three_run;
  ASSERT_EQ(one.periods.size(), three.periods.size());
  for (std::size_t k = 0; k < one.periods.size(); ++k) {
    // Exact equality is meant here. A sum taken in another order, or a state carried from one
    // period to the next on the same thread, could change the last bits and would fail the test.
    EXPECT_EQ(one.periods[k].flows.into_1_from_1, three.periods[k].flows.into_1_from_1);
    EXPECT_EQ(one.periods[k].flows.into_2_from_1, three.periods[k].flows.into_2_from_1);
    EXPECT_EQ(one.periods[k].flows.into_2_from_2, three.periods[k].flows.into_2_from_2);
  }
}

TEST(TwoDimensionalSection, TurnedRoundSwapsTheSides) {
  const SectionDescription d = described(testing::kSmallBlock);
  const SectionDescription r = described(turned_round(d));
  CalculationSettings settings = block_settings();
  const Result<CalculationResults> forward_run = calculate(d, settings, plan_grid(d, settings));
  ASSERT_TRUE(forward_run.ok()) << forward_run.problem().message;
  const CalculationResults& forward = *forward_run;
  // A surface resistance belongs to its side of the wall, so it has to move with the section: 0.13
  // goes to side 2 and 0.04 to side 1. The forward run comes before this line because both runs
  // use the same settings object.
  std::swap(settings.surfaces.side1_m2K_per_W, settings.surfaces.side2_m2K_per_W);
  const Result<CalculationResults> back_run = calculate(r, settings, plan_grid(r, settings));
  ASSERT_TRUE(back_run.ok()) << back_run.problem().message;
  const CalculationResults& back = *back_run;
  ASSERT_EQ(forward.periods.size(), back.periods.size());
  for (std::size_t k = 0; k < forward.periods.size(); ++k) {
    const dynamic::AdmittanceMatrix& a = forward.periods[k].solved;
    const dynamic::AdmittanceMatrix& b = back.periods[k].solved;
    // Turning round exchanges the diagonal elements, y11 with y22, and leaves the off-diagonal
    // element in its place.
    EXPECT_LT(std::abs(a.y11 - b.y22), 1e-10 * std::abs(a.y11)) << forward.periods[k].period_s;
    EXPECT_LT(std::abs(a.y22 - b.y11), 1e-10 * std::abs(a.y22)) << forward.periods[k].period_s;
    EXPECT_LT(std::abs(a.y12 - b.y12), 1e-10 * std::abs(a.y12)) << forward.periods[k].period_s;
    // The section is not symmetric in itself, so that the swap shows (in
    // the steady state both sides take the same flow).
    if (k > 0) {
      // Without this lower bound, a section with equal sides would pass the comparisons above even
      // if nothing had been turned. Skipping k = 0 relies on the steady state being the first
      // period in the settings.
      EXPECT_GT(std::abs(a.y11 - a.y22), 1e-3 * std::abs(a.y11)) << forward.periods[k].period_s;
    }
  }
}

double largest(const std::array<double, 3>& errors) { return std::max({errors[0], errors[1], errors[2]}); }

TEST(TwoDimensionalSection, AGivenGridsEstimatedErrorFallsAsItsCellsAreHalved) {
  // A given cell is solved as given and halved once for its error: from a
  // grid of 2 mm cells to one of 1 mm the estimate falls nearly fourfold;
  // the corners of the cavities, where the conductivity jumps, keep it from
  // the full four.
  const SectionDescription d = described(testing::kSmallBlock);
  CalculationSettings settings = block_settings();
  settings.periods_s = {0, 86400};
  const Result<CalculationResults> coarse_run = calculate(d, settings, plan_grid(d, settings));
  ASSERT_TRUE(coarse_run.ok()) << coarse_run.problem().message;
  const CalculationResults& coarse = *coarse_run;
  settings.cell_m = 0.001;
  const Result<CalculationResults> fine_run = calculate(d, settings, plan_grid(d, settings));
  ASSERT_TRUE(fine_run.ok()) << fine_run.problem().message;
  const CalculationResults& fine = *fine_run;
  for (const CalculationResults* results : {&coarse, &fine}) {
    const GridAccuracy& a = results->accuracy;
    EXPECT_EQ(RefinementEnd::given_grid, a.end);
    // The two grids are the given one and its halving. Index 0 in `written` means that the
    // reported results come from the given grid, while the finer one serves the error estimate.
    ASSERT_EQ(2U, a.grids.size());
    EXPECT_EQ(0U, a.written);
    EXPECT_EQ(a.grids[0].cells_x, results->cells_x);
    // Halving a cell along both axes makes four of it, so 1200 cells become 4800.
    EXPECT_EQ(4 * a.grids[0].cells_x * a.grids[0].cells_y, a.grids[1].cells_x * a.grids[1].cells_y);
    for (const GridLevel& grid : a.grids) EXPECT_LT(grid.balance_error, 1e-10);
  }
  for (std::size_t k = 0; k < 2; ++k) {
    // For each period the worst of the three elements is compared. An error that goes with the
    // square of the cell size would fall by 2² = 4 here, and the bounds leave room on both sides
    // of that.
    const double ratio = largest(coarse.accuracy.relative_error[k]) / largest(fine.accuracy.relative_error[k]);
    EXPECT_GT(ratio, 2.5) << k;
    EXPECT_LT(ratio, 4.5) << k;
  }
}

// Reads the whole file in binary, so its line ends arrive as they are stored. A file that cannot
// be opened gives an empty string and no error at this point.
std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(TwoDimensionalSection, IsoReferenceCaseTwoAtTheDefaultCellSize) {
  // The roof construction of ISO 10211, steady state: interior side 1 at
  // 20 °C with Rsi 0.11, exterior side 2 at 0 °C with Rse 0.06.
  const SectionDescription d = described(file_text(HEATCAP_SOURCE_DIR "/examples/iso10211-case2.section"));
  // No cell size is set, so the grid comes from the planner's own rule. The two temperatures are
  // not set either and stay at their defaults.
  CalculationSettings settings;
  settings.periods_s = {0};
  settings.surfaces = {0.11, 0.06};
  settings.temperature_field = true;
  const Result<CalculationResults> results_run = calculate(d, settings, plan_grid(d, settings));
  ASSERT_TRUE(results_run.ok()) << results_run.problem().message;
  const CalculationResults& results = *results_run;
  ASSERT_TRUE(results.field.has_value());
  EXPECT_NEAR(9.5, results.field->heat_flow_W_per_m, 0.1);
  // The flow and the matrix agree: 20 K times the off-diagonal conductance.
  EXPECT_NEAR(results.field->heat_flow_W_per_m, -20 * results.periods[0].solved.y12.real() * d.width_m, 1e-9);
  struct Point {
    const char* name;
    double x_mm, y_mm, expected_C;
  };
  const Point points[] = {{"A", 0, 47.5, 7.1},   {"B", 500, 47.5, 0.8}, {"C", 0, 41.5, 7.9},
                          {"D", 15, 41.5, 6.3},  {"E", 500, 41.5, 0.8}, {"F", 0, 36.5, 16.4},
                          {"G", 15, 36.5, 16.3}, {"H", 0, 0, 16.8},     {"I", 500, 0, 18.3}};
  for (const Point& p : points) {
    EXPECT_NEAR(p.expected_C, temperature_at(*results.field, p.x_mm / 1000, p.y_mm / 1000), 0.1) << p.name;
  }
}

TEST(TemperatureField, ContinuousAcrossCellsAndExactAtNodes) {
  const SectionDescription d = described(testing::kSmallBlock);
  CalculationSettings settings = block_settings();
  settings.periods_s = {0};
  settings.temperature_field = true;
  // Side 1 is made the colder one, the reverse of the reference case, so a sign or an order of
  // sides taken for granted shows in the last checks.
  settings.theta1_C = -5;
  settings.theta2_C = 25;
  const Result<CalculationResults> results_run = calculate(d, settings, plan_grid(d, settings));
  ASSERT_TRUE(results_run.ok()) << results_run.problem().message;
  const CalculationResults& results = *results_run;
  const TemperatureField& field = *results.field;
  const Grid& g = field.grid;
  // At a node: the node's value; on a line, from either side, the same.
  EXPECT_EQ(field.node_C[3 * g.nodes(kAlongAxis) + 5],
            temperature_at(field, g.lines_m[kAlongAxis][5], g.lines_m[kThroughAxis][3]));
  const double on_line =
      temperature_at(field, g.lines_m[kAlongAxis][7], (g.lines_m[kThroughAxis][4] + g.lines_m[kThroughAxis][5]) / 2);
  // `nextafter` moves x by one representable step, which puts the point into the cell to the left,
  // and below into the cell to the right. Both cells must give the value found on their common
  // line.
  EXPECT_NEAR(on_line,
              temperature_at(field, std::nextafter(g.lines_m[kAlongAxis][7], 0.0),
                             (g.lines_m[kThroughAxis][4] + g.lines_m[kThroughAxis][5]) / 2),
              1e-9);
  EXPECT_NEAR(on_line,
              temperature_at(field, std::nextafter(g.lines_m[kAlongAxis][7], 1.0),
                             (g.lines_m[kThroughAxis][4] + g.lines_m[kThroughAxis][5]) / 2),
              1e-9);
  // Halfway between rows 4 and 5 the interpolation must give the mean of the two nodes on that
  // line.
  EXPECT_NEAR((field.node_C[4 * g.nodes(kAlongAxis) + 7] + field.node_C[5 * g.nodes(kAlongAxis) + 7]) / 2, on_line,
              1e-12);
  // Between the two environments, warmer towards side 2 here.
  for (const double t : field.node_C) {
    // The bounds are strict because the surface resistances keep even the surface nodes away from
    // the temperatures of the environments.
    EXPECT_GT(t, -5);
    EXPECT_LT(t, 25);
  }
  EXPECT_LT(temperature_at(field, 0.03, 0), temperature_at(field, 0.03, d.thickness_m));
  EXPECT_LT(field.heat_flow_W_per_m, 0);  // the heat flows into environment 1
}

}  // namespace
}  // namespace heatcap::section
