// The check of a junction's geometry on its outline: every fault of the
// faces, the environments, the parts of the body and the flanks at its
// statement, the flanking
// constructions it finds, and the plans: of a drawing whose edges alone
// exceed the cell limit, and the graded grid of a model.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grid/junction_outline.h"
#include "section/junction_calculation.h"
#include "section_description/junction_reader.h"

namespace heatcap::section {
namespace {

/// A square of m over n (the lower 0.3 m) between a on the bottom edge and
/// b on the top edge, c on no face; lines 1 to 9, what is added from 10.
const std::string kHead =
    "size 1 1\nmaterial m 1 1000 1000\nmaterial n 0.5 2000 800\nfill m\nrect n 0 1 0 0.3\n"
    "environment a 20\nenvironment b 0\nboundary a 0.13 0 0 1 0\nboundary b 0.04 0 1 1 1\n";

JunctionDescription read(const std::string& text) {
  const Result<JunctionDescription> read = read_junction_description(text);
  EXPECT_TRUE(read.ok()) << located("j.section", read.problem());
  return read.ok() ? read.value() : JunctionDescription{};
}

TEST(JunctionGeometry, FaultsOfFacesEnvironmentsAndFlanksAtTheirStatements) {
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {kHead + "boundary b 0.1 0.5 0 1 0\n",
       "j.section:10:1: the segment lies on faces that the boundary on line 8 already holds"},
      {kHead + "boundary b 0.1 0.5 0.2 0.5 0.8\n", "j.section:10:1: no exposed face of the body lies on the segment"},
      // A segment along an edge of the drawing, beside a void: no body face on it.
      {kHead + "void 0.8 1 0.4 0.6\nboundary b 0.1 1 0.45 1 0.55\n",
       "j.section:11:1: no exposed face of the body lies on the segment"},
      {kHead + "environment c 5\n",
       "j.section:10:1: environment 'c' has no face: no boundary ties an exposed face of the body to it"},
      // The flank comes first in the file: the fault is at the flank.
      {kHead + "flank a c 1 x 0.5\nenvironment c 5\n",
       "j.section:10:1: the flank's environment 'c' has no face: no boundary ties an exposed face of the body to it"},
      {kHead + "environment c 5\nflank a c 1 x 0.5\n",
       "j.section:10:1: environment 'c' has no face: no boundary ties an exposed face of the body to it"},
      // Along y = 0.5 the body runs between the adiabatic cut ends.
      {kHead + "flank a b 1 y 0.5\n",
       "j.section:10:1: the flank line y = 0.5 does not cross the body from a face to 'a' to a face to 'b'"},
      // Along x = 0.5 the body runs from a to b, not to c on the right edge.
      {kHead + "environment c 5\nboundary c 0 1 0.4 1 0.6\n  flank a c 1 x 0.5\n",
       "j.section:12:3: the flank line x = 0.5 does not cross the body from a face to 'a' to a face to 'c'"},
      // A void across the line: the body it crosses reaches neither face.
      {kHead + "void 0 1 0.5 0.6\nboundary a 0 0 0.5 1 0.5\nboundary b 0 0 0.6 1 0.6\nflank a b 1 x 0.25\n",
       "j.section:13:1: the flank line x = 0.25 does not cross the body from a face to 'a' to a face to 'b'"},
      {kHead + "rect m 0 0.5 0 0.3\nflank a b 1 x 0.5\n",
       "j.section:11:1: the flank line x = 0.5 lies on an edge between different materials; move it into the "
       "flanking element"},
  };
  const std::string detached =
      "size 1 1\nmaterial m 1 1000 1000\nfill m\nvoid 0 1 0.4 0.6\nenvironment a 20\nenvironment b 0\n"
      "boundary a 0 0 0 1 0\nboundary b 0 0 0.4 1 0.4\n";
  const std::vector<Case> untied = {
      // An island of material in a room inside the body.
      {kHead + "void 0.2 0.8 0.2 0.8\nrect m 0.4 0.6 0.45 0.6\n",
       "j.section:11:1: the part of the body within x 0.4 to 0.6 m, y 0.45 to 0.6 m lies on no boundary: its "
       "temperatures are undetermined; tie one of its faces to an environment or take it out with a void"},
      // The fill above a void across the drawing, with both boundaries below it.
      {detached,
       "j.section:3:1: the part of the body within x 0 to 1 m, y 0.6 to 1 m lies on no boundary: its "
       "temperatures are undetermined; tie one of its faces to an environment or take it out with a void"},
  };
  for (const Case& c : untied) {
    const JunctionCheck check = check_junction(read(c.text));
    ASSERT_TRUE(check.error) << c.text;
    EXPECT_EQ(c.message, located("j.section", *check.error)) << c.text;
  }
  // Two squares that meet at a corner share its node: one part, tied to both.
  const JunctionCheck corner =
      check_junction(read("size 1 1\nmaterial m 1 1000 1000\nrect m 0 0.5 0 0.5\nrect m 0.5 1 0.5 1\nenvironment a 20\n"
                          "environment b 0\nboundary a 0 0 0 0.5 0\nboundary b 0 0.5 1 1 1\n"));
  EXPECT_FALSE(corner.error) << corner.error->message;
  for (const Case& c : cases) {
    const JunctionCheck check = check_junction(read(c.text));
    ASSERT_TRUE(check.error) << c.text;
    EXPECT_EQ(c.message, located("j.section", *check.error)) << c.text;
  }
}

TEST(JunctionGeometry, FlanksTakeTheLayersFromTheirFirstEnvironmentToTheirSecond) {
  const JunctionCheck check =
      check_junction(read(kHead + "void 0.6 1 0.5 1\nboundary b 0.04 0.6 0.5 1 0.5\nflank a b 0.6 x 0.25\n"
                                  "flank b a 0.4 x 0.8\n"));
  ASSERT_FALSE(check.error) << check.error->message;
  ASSERT_EQ(2U, check.flanks.size());
  const FlankConstruction& up = check.flanks[0];
  ASSERT_EQ(2U, up.layers.size());
  EXPECT_EQ(1, up.layers[0].material);  // n first, from a's face on y = 0
  EXPECT_DOUBLE_EQ(0.3, up.layers[0].thickness_m);
  EXPECT_DOUBLE_EQ(0.7, up.layers[1].thickness_m);
  EXPECT_EQ(0.13, up.rs_a_m2K_per_W);
  EXPECT_EQ(0.04, up.rs_b_m2K_per_W);
  EXPECT_DOUBLE_EQ(1 / (0.13 + 0.3 / 0.5 + 0.7 / 1 + 0.04), up.u_W_per_m2K);
  EXPECT_EQ(0.6, up.length_m);
  // From b's face on the void's floor (y = 0.5) down to a's.
  const FlankConstruction& down = check.flanks[1];
  EXPECT_EQ(1, down.environment_a);
  ASSERT_EQ(2U, down.layers.size());
  EXPECT_EQ(0, down.layers[0].material);
  EXPECT_DOUBLE_EQ(0.2, down.layers[0].thickness_m);
  EXPECT_EQ(0.04, down.rs_a_m2K_per_W);
  EXPECT_DOUBLE_EQ(1 / (0.04 + 0.2 / 1 + 0.3 / 0.5 + 0.13), down.u_W_per_m2K);
  // a's faces: the bottom edge; b's: the top edge left of the void and the void's floor.
  EXPECT_DOUBLE_EQ(1.0, check.face_area_m2[0]);
  EXPECT_DOUBLE_EQ(1.0, check.face_area_m2[1]);
  EXPECT_DOUBLE_EQ(1 - 0.4 * 0.5, check.body_area_m2);
  EXPECT_DOUBLE_EQ(0.3 * 2000 + 0.5 * 1000, check.body_mass_kg);
}

TEST(JunctionGeometry, ADrawingOfMoreEdgesThanTheLimitAllowsIsPlannedAtItsBands) {
  // 40 small squares on the diagonal give 81 lines each way: 6400 band
  // cells, more than a sixteenth of a limit of 4096 cells however coarse
  // the cells are.
  std::string text = kHead;
  for (int k = 1; k <= 40; ++k) {
    const double at = 0.3 + k * 0.015;
    text += "rect m " + std::to_string(at) + " " + std::to_string(at + 0.005) + " " + std::to_string(at) + " " +
            std::to_string(at + 0.005) + "\n";
  }
  JunctionSettings settings;
  settings.cell_limit = 4096;
  const JunctionPlan plan = plan_junction(read(text), settings);
  ASSERT_FALSE(plan.check.error) << plan.check.error->message;
  EXPECT_EQ(plan.check.outline.bands(kAlongAxis) * plan.check.outline.bands(kThroughAxis), plan.cells);
  EXPECT_GT(plan.cells * 4, settings.cell_limit);
}

/// A cube of m, 1 m a side, between a on its bottom face and b on its top,
/// with a bar of n from the bottom to mid-height; what is added from line 8.
const std::string kModel =
    "size 1 1 1\nmaterial m 1 1000 1000\nmaterial n 50 7800 450\nbox m 0 1 0 1 0 1\n"
    "box n 0.45 0.55 0 0.5 0.45 0.55\nenvironment a 1\nenvironment b 0\n"
    "boundary a 0.1 0 0 0 1 0 1\nboundary b 0.1 0 1 0 1 1 1\n";

TEST(JunctionGeometry, AModelsOwnGridGrowsFromItsBandEdgesAndAGivenCellIsTakenAsItIs) {
  JunctionSettings settings;
  settings.cell_limit_3d = 64 * 20000;
  const JunctionPlan own = plan_junction(read(kModel), settings);
  ASSERT_FALSE(own.check.error) << own.check.error->message;
  ASSERT_TRUE(own.spacing.grading);
  EXPECT_LE(own.cells, 20000U);
  // Coarsened in steps of 5 %: the next step would leave room for fewer cells.
  EXPECT_GT(own.cells, 20000U / 2);
  const Grid grid = junction_grid(read(kModel), own.check.outline, own.spacing);
  EXPECT_EQ(grid.cell_count(), own.cells);
  const std::vector<double>& x = grid.lines_m[kAlongAxis];
  // The cells beside the bar's face at x = 0.45 are smaller than those
  // halfway between it and the model's face at x = 0.
  const auto bar = static_cast<std::size_t>(std::find(x.begin(), x.end(), 0.45) - x.begin());
  ASSERT_LT(bar, x.size());
  const auto middle = static_cast<std::size_t>(std::upper_bound(x.begin(), x.end(), 0.225) - x.begin());
  EXPECT_LT(2 * (x[bar] - x[bar - 1]), x[middle] - x[middle - 1]);

  settings.cell_m = 0.05;
  const JunctionPlan given = plan_junction(read(kModel), settings);
  EXPECT_FALSE(given.spacing.grading);
  EXPECT_EQ(given.cells, 20U * 20U * 20U);
  // A drawing keeps its equal cells.
  const JunctionPlan drawing = plan_junction(read(kHead), JunctionSettings{});
  EXPECT_FALSE(drawing.spacing.grading);
}

TEST(JunctionGeometry, AModelOfMoreEdgesThanTheLimitAllowsIsPlannedAtItsBands) {
  // 12 small cubes on the diagonal give 26 lines each way: 15,625 band
  // cells, more than a 64th of a limit of 262,144 cells however coarse the
  // cells are, at the band edges too.
  std::string text =
      "size 1 1 1\nmaterial m 1 1000 1000\nbox m 0 1 0 1 0 1\nenvironment a 1\nenvironment b 0\n"
      "boundary a 0.1 0 0 0 1 0 1\nboundary b 0.1 0 1 0 1 1 1\n";
  for (int k = 1; k <= 12; ++k) {
    const std::string from = std::to_string(k * 0.07), to = std::to_string(k * 0.07 + 0.02);
    text += "box m " + from + " " + to + " " + from + " " + to + " " + from + " " + to + "\n";
  }
  JunctionSettings settings;
  settings.cell_limit_3d = 262144;
  const JunctionPlan plan = plan_junction(read(text), settings);
  ASSERT_FALSE(plan.check.error) << plan.check.error->message;
  const SectionOutline& o = plan.check.outline;
  EXPECT_EQ(o.bands(kAlongAxis) * o.bands(kThroughAxis) * o.bands(kLengthAxis), 25U * 25U * 25U);
  EXPECT_EQ(plan.cells, 25U * 25U * 25U);
}

}  // namespace
}  // namespace heatcap::section
