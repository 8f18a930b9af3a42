// The junction reader: what it takes from a good description, and the
// message of every fault of every statement at the line and column of the
// word that is wrong.

#include "section_description/junction_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace heatcap::section {
namespace {

/// A good junction of seven lines: a square of one material between two
/// environments on its bottom and top edges.
const std::vector<std::string> kGood = {
    "size 1 1",                 // 1
    "material m 1 1000 1000",   // 2
    "fill m",                   // 3
    "environment a 20",         // 4
    "environment b 0",          // 5
    "boundary a 0.13 0 0 1 0",  // 6
    "boundary b 0.04 0 1 1 1",  // 7
};

/// The good junction with some of its lines replaced (by line number) and
/// further lines after it, from line 8.
std::string edited(const std::map<int, std::string>& replaced, const std::string& added = "") {
  std::string text;
  for (std::size_t k = 0; k < kGood.size(); ++k) {
    // The map counts lines from 1 and the vector from 0. A line is replaced and not removed, so a
    // case that needs a statement gone puts a comment there, and the lines after it keep their
    // numbers.
    const auto line = replaced.find(static_cast<int>(k) + 1);
    text += (line == replaced.end() ? kGood[k] : line->second) + "\n";
  }
  // The added text is appended as it stands, so callers supply its line ends themselves.
  return text + added;
}
std::string added(const std::string& lines) { return edited({}, lines); }

// One faulty description with the message expected for it, under the file name that
// `expect_refused` passes to `located`.
struct Refused {
  std::string text;
  std::string message;  // "j.section:LINE:COLUMN: ..."
};

// Runs through a table of faults. Its checks do not stop at the first failure, so one run shows
// every message that differs, each with the text that caused it.
void expect_refused(const std::vector<Refused>& cases) {
  for (const Refused& c : cases) {
    const Result<JunctionDescription> read = read_junction_description(c.text);
    EXPECT_FALSE(read.ok()) << c.text;
    EXPECT_EQ(c.message, located("j.section", read.problem())) << c.text;
  }
}

TEST(JunctionReader, TakesEveryStatementOfAGoodDescription) {
  const Result<JunctionDescription> read = read_junction_description(
      "# a corner\n"
      "size 2 1.5\n"
      "material m 1 1000 1000\r\n"
      "material n\t0.5 500 900\n"
      "fill m\n"
      "rect n 0 2 0 0.1\n"
      "void 1 2 0.5 1.5   # the room\n"
      "environment in 20\n"
      "environment out -5\n"
      "boundary in 0.13 0.25 1 0.5 1 1.5\n"
      "boundary out 0.04 2 0 0 0\n"
      "flank in out 0.75 y 1\n"
      "cell 0.01");
  ASSERT_TRUE(read.ok()) << located("j.section", read.problem());
  const JunctionDescription& d = read.value();
  EXPECT_EQ(2, d.width_m);
  EXPECT_EQ(1.5, d.height_m);
  ASSERT_EQ(2U, d.materials.size());
  EXPECT_EQ(0, d.fill);
  // Rectangles and voids share one list in the order written. A void is an entry with the marker
  // `kVoid` in place of a material index.
  ASSERT_EQ(2U, d.paints.size());
  EXPECT_EQ(1, d.paints[0].material);
  EXPECT_EQ(JunctionPaint::kVoid, d.paints[1].material);
  // Painted areas are written as x0 x1 y0 y1, both x first, unlike the boundaries, which are
  // written point by point.
  EXPECT_EQ(0.5, d.paints[1].y0_m);
  ASSERT_EQ(2U, d.environments.size());
  EXPECT_EQ(-5, d.environments[1].theta_C);
  ASSERT_EQ(2U, d.boundaries.size());
  EXPECT_EQ(0, d.boundaries[0].environment);
  EXPECT_EQ(0.13, d.boundaries[0].rs_m2K_per_W);
  // Six numbers follow the name: 0.13 for the flows, 0.25 for the surface temperatures, then the
  // points (1, 0.5) and (1, 1.5). x is the same at both, so the normal runs along axis 0.
  EXPECT_EQ(0.25, d.boundaries[0].rs_for_temperatures());
  EXPECT_EQ(0U, d.boundaries[0].normal_axis());
  // The ends of a segment written from right to left are put in order.
  EXPECT_EQ(1, d.boundaries[1].environment);
  // With five numbers there is no second resistance, and the first one serves the temperatures as
  // well.
  EXPECT_EQ(0.04, d.boundaries[1].rs_for_temperatures());
  // The segment was written from (2, 0) to (0, 0), so its ends have been exchanged. y is the same
  // at both, which makes axis 1 the normal.
  EXPECT_EQ(0, d.boundaries[1].x0_m);
  EXPECT_EQ(2, d.boundaries[1].x1_m);
  EXPECT_EQ(1U, d.boundaries[1].normal_axis());
  ASSERT_EQ(1U, d.flanks.size());
  EXPECT_EQ(0, d.flanks[0].environment_a);
  EXPECT_EQ(1, d.flanks[0].environment_b);
  EXPECT_EQ(0.75, d.flanks[0].length_m);
  // `y 1` fixes the line on axis 1 at 1 m.
  EXPECT_EQ(1U, d.flanks[0].axis);
  EXPECT_EQ(1, d.flanks[0].at_m);
  EXPECT_EQ(12, d.flanks[0].position.line);
  EXPECT_EQ(0.01, d.cell_m);
}

// The decision rests on a statement that begins with the whole word `environment`. Blanks before
// it do not matter, while the word inside a comment or as the start of a longer word does not
// count. The text need not be a valid junction: a single environment is enough here, although the
// reader would refuse it for want of a second one.
TEST(JunctionReader, IsAJunctionWhereAnEnvironmentIsStated) {
  EXPECT_TRUE(is_junction_description(added("")));
  EXPECT_TRUE(is_junction_description("  environment a 1"));
  EXPECT_FALSE(is_junction_description("width 1\n# environment a 1\nenvironments 2\n"));
}

TEST(JunctionReader, SizeFillAndCellFaults) {
  // A missing `size` is reported at the end of the text, 8:1 after seven finished lines, since
  // there is no word to point at. `size` takes up to three numbers, the third making the junction
  // three-dimensional, so "size 1 1 1 1" is refused at its fourth number in column 12. When the
  // material line is commented out, the `fill` that uses the name is what gets reported.
  expect_refused({
      {edited({{1, "size 1"}}), "j.section:1:7: expected the height H in m"},
      {edited({{1, "size 0 1"}}), "j.section:1:6: the width W must be greater than 0 m, got 0"},
      {edited({{1, "size 1 -2"}}), "j.section:1:8: the height H must be greater than 0 m, got -2"},
      {edited({{1, "size 1,5 1"}}),
       "j.section:1:6: expected the width W in m, got '1,5' (the decimal separator is a point)"},
      {edited({{1, "size 1e999 1"}}), "j.section:1:6: '1e999' is not a finite number"},
      {edited({{1, "size 1 1 1 1"}}), "j.section:1:12: unexpected '1' after the 'size' statement"},
      {edited({{1, "# no size"}}), "j.section:8:1: missing 'size W H': the extent of the drawing, in m"},
      {added("size 1 1\n"), "j.section:8:1: a second 'size' statement (the first is on line 1)"},
      {edited({{3, "fill"}}), "j.section:3:5: expected a material name"},
      {edited({{3, "fill 9m"}}),
       "j.section:3:6: expected a material name (a letter, then letters, digits, '_', '-' and '.'), got '9m'"},
      {edited({{3, "fill m m"}}), "j.section:3:8: unexpected 'm' after the 'fill' statement"},
      {edited({{3, "fill brick"}}), "j.section:3:6: unknown material 'brick' (defined: m)"},
      {edited({{2, "# none"}}), "j.section:3:6: unknown material 'm' (no material is defined)"},
      {added("fill m\n"), "j.section:8:1: a second 'fill' statement (the first is on line 3)"},
      {added("cell 0\n"), "j.section:8:6: the cell size must be greater than 0 m, got 0"},
      {added("cell 0.1\ncell 0.2\n"), "j.section:9:1: a second 'cell' statement (the first is on line 8)"},
  });
}

TEST(JunctionReader, MaterialAndUnknownStatementFaults) {
  // The column skips indentation: `walls` after two blanks is at column 3. `layer` has a message
  // of its own, because it is a valid statement in the description of a wall and the reader can
  // say which kind of description was meant.
  expect_refused({
      {added("material m 2 1000 1000\n"), "j.section:8:10: material 'm' is already defined on line 2"},
      {added("material n 1 1000\n"), "j.section:8:18: expected the specific heat capacity in J/(kg·K)"},
      {added("material n 0 1000 1000\n"), "j.section:8:12: the conductivity must be greater than 0 W/(m·K), got 0"},
      {added("layer m 0.1\n"),
       "j.section:8:1: 'layer' describes a wall; a junction (a description with 'environment' statements) is drawn "
       "with 'size W H', rectangles and voids"},
      {added("  walls 1\n"),
       "j.section:8:3: unknown statement 'walls': expected size, units, material, fill, rect, void, environment, "
       "boundary, flank or cell"},
  });
}

TEST(JunctionReader, RectangleAndVoidFaults) {
  // An empty rectangle is reported at its second coordinate: in "rect m 0.5 0.5 0 1" x1 begins at
  // column 12. Coordinates must lie within the drawing, here 0 to 1 m along both axes, and the
  // message names the axis and the value that leaves it.
  expect_refused({
      // A rectangle without its material is refused at the number where the
      // name belongs, not at a coordinate missing at the end.
      {added("rect 0 1 0 1\n"),
       "j.section:8:6: expected a material name (a letter, then letters, digits, '_', '-' and '.'), got '0'"},
      {added("rect m 0 1 0\n"), "j.section:8:13: expected y1 in m"},
      {added("rect m 0 1 0 x\n"), "j.section:8:14: expected y1 in m, got 'x'"},
      {added("rect m 0.5 0.5 0 1\n"), "j.section:8:12: the rectangle is empty: x1 is not greater than x0"},
      {added("rect m 0 1 1 0.5\n"), "j.section:8:14: the rectangle is empty: y1 is not greater than y0"},
      {added("rect m 0 2 0 1\n"),
       "j.section:8:10: the point lies outside the drawing: 2 m is not within 0 to 1 m along x"},
      {added("rect m 0 1 0 1 5\n"), "j.section:8:16: unexpected '5' after the 'rect' statement"},
      {added("rect steel 0 1 0 1\n"), "j.section:8:6: unknown material 'steel' (defined: m)"},
      {added("void 0 1 0\n"), "j.section:8:11: expected y1 in m"},
      {added("void air 0 1 0 1\n"), "j.section:8:6: expected x0 in m, got 'air' (a void takes no material)"},
      {added("void 0 1 0 1 0\n"), "j.section:8:14: unexpected '0' after the 'void' statement"},
      {added("void 0 1 -0.5 0.5\n"),
       "j.section:8:10: the point lies outside the drawing: -0.5 m is not within 0 to 1 m along y"},
  });
}

TEST(JunctionReader, EnvironmentFaults) {
  expect_refused({
      {added("environment c\n"), "j.section:8:14: expected the temperature in °C"},
      {added("environment 1c 5\n"),
       "j.section:8:13: expected an environment name (a letter, then letters, digits, '_', '-' and '.'), got '1c'"},
      {added("environment a 5\n"), "j.section:8:13: environment 'a' is already defined on line 4"},
      {added("environment c -300\n"), "j.section:8:15: the temperature lies below absolute zero: -300 °C"},
      {added("environment c 20 5\n"), "j.section:8:18: unexpected '5' after the 'environment' statement"},
      {edited({{5, "# one"}, {7, "boundary a 0.04 0 1 1 1"}}),
       "j.section:4:1: a junction needs at least two environments"},
      {edited({{4, "#"}, {5, "#"}, {6, "#"}, {7, "#"}}), "j.section:8:1: a junction needs at least two environments"},
  });
}

TEST(JunctionReader, BoundaryFaultsWithOneAndWithTwoSurfaceResistances) {
  // The count of numbers decides their meaning: five are a resistance and two points, six have a
  // second resistance before the points. The same fault therefore moves: a slanting segment is
  // reported at its first coordinate, column 17 with one resistance and column 22 with two. Four
  // numbers are read as the short form with y1 missing.
  expect_refused({
      {added("boundary\n"), "j.section:8:9: expected an environment name"},
      {added("boundary c 0.13 0 0 1 0\n"), "j.section:8:10: unknown environment 'c' (defined: a, b)"},
      {added("boundary a -0.1 0 0 1 0\n"), "j.section:8:12: the surface resistance must not be negative, got -0.1"},
      {added("boundary a 0.13 0 0 1\n"), "j.section:8:22: expected y1 in m"},
      {added("boundary a 0.13 0 0 1 0.5\n"),
       "j.section:8:17: the boundary segment is neither horizontal (y0 = y1) nor vertical (x0 = x1)"},
      {added("boundary a 0.13 0.5 0.5 0.5 0.5\n"), "j.section:8:17: the boundary segment has no length"},
      {added("boundary a 0.13 0 0 2 0\n"),
       "j.section:8:21: the point lies outside the drawing: 2 m is not within 0 to 1 m along x"},
      // The end written first is the one outside, though the ends are put in order.
      {added("boundary a 0.13 2 0 0 0\n"),
       "j.section:8:17: the point lies outside the drawing: 2 m is not within 0 to 1 m along x"},
      {added("boundary a 0.13 0 0 y 0\n"), "j.section:8:21: expected x1 in m, got 'y'"},
      // Six numbers: the second resistance is that of the surface temperatures.
      {added("boundary a 0.13 -1 0 0 1 0\n"),
       "j.section:8:17: the surface resistance for the temperatures must not be negative, got -1"},
      {added("boundary a 0.13 0.25 0 0 1 0.5\n"),
       "j.section:8:22: the boundary segment is neither horizontal (y0 = y1) nor vertical (x0 = x1)"},
      {added("boundary a 0.13 0.25 0 0 1 0 9\n"), "j.section:8:30: unexpected '9' after the 'boundary' statement"},
  });
}

TEST(JunctionReader, FlankFaults) {
  // The length, the axis letter and the position are checked word by word, so a line that breaks
  // off is reported just after its last word: "flank a b 1" ends at column 11 and the axis is
  // expected at 12. A name used twice is reported at its second use.
  expect_refused({
      {added("flank a\n"), "j.section:8:8: expected an environment name"},
      {added("flank a b\n"), "j.section:8:10: expected the flank's length in m"},
      {added("flank a b 0 x 0.5\n"), "j.section:8:11: the flank's length must be greater than 0 m, got 0"},
      {added("flank a b 1\n"), "j.section:8:12: expected 'x X' or 'y Y': the line along which the flank runs"},
      {added("flank a b 1 z 0.5\n"), "j.section:8:13: expected 'x' or 'y', got 'z'"},
      {added("flank a b 1 x\n"), "j.section:8:14: expected X in m"},
      {added("flank a b 1 y 2\n"),
       "j.section:8:15: the point lies outside the drawing: 2 m is not within 0 to 1 m along y"},
      {added("flank a b 1 x 0.5 7\n"), "j.section:8:19: unexpected '7' after the 'flank' statement"},
      {added("flank a c 1 x 0.5\n"), "j.section:8:9: unknown environment 'c' (defined: a, b)"},
      {added("flank a a 1 x 0.5\n"),
       "j.section:8:9: a flank lies between two different environments; 'a' is named twice"},
  });
}

/// A good three-dimensional junction: a cube of one material between two
/// environments on its faces y = 0 and y = 1.
const std::vector<std::string> kGood3d = {
    "size 1 1 2",                   // 1
    "material m 1 1000 1000",       // 2
    "box m 0 1 0 1 0 2",            // 3
    "environment a 20",             // 4
    "environment b 0",              // 5
    "boundary a 0.13 0 0 0 1 0 2",  // 6
    "boundary b 0.04 0 1 0 1 1 2",  // 7
};

std::string added_3d(const std::string& lines) {
  std::string text;
  for (const std::string& line : kGood3d) text += line + "\n";
  return text + lines;
}

TEST(JunctionReader, TakesTheStatementsOfAThreeDimensionalJunction) {
  // The void touches the top of the cube from z = 1.5 to 2, and the added boundary is the ceiling
  // of that void. With eight numbers the boundary has two resistances, followed by the corners
  // (0.2, 0.5, 1.5) and (0.4, 1, 1.5), each written as x y z.
  const Result<JunctionDescription> read =
      read_junction_description(added_3d("void 0.2 0.4 0.5 1 1.5 2\n"
                                         "boundary a 0.13 0.25 0.2 0.5 1.5 0.4 1 1.5\n"
                                         "flank a b 2 x 0.9 z 0.5\n"
                                         "linear a b 0.35 1.5\n"));
  ASSERT_TRUE(read.ok()) << located("j.section", read.problem());
  const JunctionDescription& d = read.value();
  // The third number of `size` makes the junction three-dimensional and is kept as the length
  // along z.
  EXPECT_EQ(3U, d.dimension());
  EXPECT_EQ(2, d.length_m);
  // The box comes from the base text and the void from the added lines. There is no `fill`, so the
  // material is painted by the box alone.
  ASSERT_EQ(2U, d.paints.size());
  EXPECT_EQ(0, d.paints[0].material);
  EXPECT_EQ(2, d.paints[0].z1_m);
  EXPECT_EQ(JunctionPaint::kVoid, d.paints[1].material);
  EXPECT_EQ(1.5, d.paints[1].z0_m);
  ASSERT_EQ(3U, d.boundaries.size());
  // The first boundary has y = 0 at both corners, so its normal is axis 1.
  EXPECT_EQ(1U, d.boundaries[0].normal_axis());
  EXPECT_EQ(2, d.boundaries[1].z1_m);
  // The rectangle z = 1.5 with two resistances, its corners in order.
  const JunctionBoundary& ceiling = d.boundaries[2];
  EXPECT_EQ(2U, ceiling.normal_axis());
  EXPECT_EQ(0.25, ceiling.rs_for_temperatures());
  EXPECT_EQ(0.2, ceiling.x0_m);
  EXPECT_EQ(0.4, ceiling.x1_m);
  EXPECT_EQ(1.5, ceiling.z0_m);
  EXPECT_EQ(1.5, ceiling.z1_m);
  ASSERT_EQ(1U, d.flanks.size());
  EXPECT_EQ(0U, d.flanks[0].axis);
  // `value_or(9)` supplies a number that is no axis, so a missing second axis shows as a failed
  // comparison instead of stopping the test with an exception.
  EXPECT_EQ(2U, d.flanks[0].second_axis.value_or(9));
  EXPECT_EQ(0.5, d.flanks[0].second_at_m);
  // The line is fixed on x and z, axes 0 and 2, and therefore runs along the remaining one, y. In
  // three dimensions the number 2 after the names is the flank's area, although it is held in the
  // field for the length.
  EXPECT_EQ(1U, d.flanks[0].along());
  ASSERT_EQ(1U, d.linear_bridges.size());
  EXPECT_EQ(0.35, d.linear_bridges[0].psi_W_per_mK);
  EXPECT_EQ(1.5, d.linear_bridges[0].length_m);
  EXPECT_EQ(1, d.linear_bridges[0].environment_b);
  // A size written after the statements makes them three-dimensional too.
  EXPECT_TRUE(read_junction_description("material m 1 1 1\nbox m 0 1 0 1 0 1\nenvironment a 1\nenvironment b 0\n"
                                        "boundary a 0 0 0 0 1 0 1\nboundary b 0 0 1 0 1 1 1\nsize 1 1 1\n")
                  .ok());
}

TEST(JunctionReader, ThreeDimensionalFaults) {
  // `rect` and `box` exclude each other by dimension, and each is refused at the statement itself
  // with the other one suggested. A boundary needs exactly one coordinate that is equal at both
  // corners: from (0, 0, 0) to (1, 1, 2) there is none, and from (0, 0, 0) to (1, 0, 0) there are
  // two, which leaves a line without area. A flank has to be fixed on two different axes, and its
  // size is checked as an area, in m².
  expect_refused({
      {added_3d("rect m 0 1 0 1\n"),
       "j.section:8:1: a three-dimensional junction (size W H L) is painted with 'box MATERIAL x0 x1 y0 y1 z0 z1'"},
      {added("box m 0 1 0 1 0 1\n"),
       "j.section:8:1: 'box' paints a three-dimensional junction (size W H L); a drawing of 'size W H' takes 'rect'"},
      {added_3d("box m 0 1 0 1 0\n"), "j.section:8:16: expected z1 in m"},
      {added_3d("box m 0 1 0 1 1 1\n"), "j.section:8:17: the box is empty: z1 is not greater than z0"},
      {added_3d("void 0 1 0 1 0 3\n"),
       "j.section:8:16: the point lies outside the drawing: 3 m is not within 0 to 2 m along z"},
      {added_3d("void 0 1 0 1 0 1 1\n"), "j.section:8:18: unexpected '1' after the 'void' statement"},
      {added_3d("boundary a 0.13 0 0 0 1 1 2\n"),
       "j.section:8:17: the boundary rectangle is not axis-parallel: no coordinate is the same at both corners"},
      {added_3d("boundary a 0.13 0 0 0 1 0 0\n"),
       "j.section:8:17: the boundary rectangle has no area: its corners differ along one axis at most"},
      {added_3d("boundary a 0.13 0 0 0 1 0\n"), "j.section:8:26: expected z1 in m"},
      {added_3d("boundary a 0.13 0.25 0 0 0 1 0 2 9\n"),
       "j.section:8:34: unexpected '9' after the 'boundary' statement"},
      {added_3d("flank a b 1 x 0.5\n"),
       "j.section:8:18: expected two of 'x X', 'y Y' and 'z Z': the line through the flank"},
      {added_3d("flank a b 1 x 0.5 x 0.2\n"),
       "j.section:8:19: the line through the flank is fixed on two different axes"},
      {added_3d("flank a b 1 x 0.5 w 0.2\n"), "j.section:8:19: expected 'x', 'y' or 'z', got 'w'"},
      {added_3d("flank a b 0 x 0.5 z 1\n"), "j.section:8:11: the flank's area must be greater than 0 m², got 0"},
      {added_3d("flank a b 1 x 0.5 z 3\n"),
       "j.section:8:21: the point lies outside the drawing: 3 m is not within 0 to 2 m along z"},
      {added("linear a b 0.1 1\n"),
       "j.section:8:1: 'linear' declares a linear thermal bridge for the point transmittance of a three-dimensional "
       "junction (size W H L)"},
      {added_3d("linear a b 0.1\n"), "j.section:8:15: expected the bridge's length in m"},
      {added_3d("linear a b x 1\n"), "j.section:8:12: expected the linear thermal transmittance in W/(m·K), got 'x'"},
      {added_3d("linear a b 0.1 1 2\n"), "j.section:8:18: unexpected '2' after the 'linear' statement"},
      {added_3d("linear a c 0.1 1\n"), "j.section:8:10: unknown environment 'c' (defined: a, b)"},
      {added_3d("linear b b 0.1 1\n"),
       "j.section:8:10: a linear thermal bridge lies between two different environments; 'b' is named twice"},
      {added_3d("  walls 1\n"),
       "j.section:8:3: unknown statement 'walls': expected size, units, material, fill, box, void, environment, "
       "boundary, flank, linear or cell"},
  });
}

// A junction written in mm reads as the same junction in m: every length
// (the size, the cell, the painted boxes, the boundaries, the flank's
// position and its area in mm², the bridge's length) is converted, and
// nothing else (conductivities, temperatures, resistances, ψ) is.
TEST(JunctionReader, ReadsLengthsInTheUnitOfUnits) {
  // The two texts state the same statements with the same figures apart from the unit, so any
  // difference between the results comes from the conversion. The size 2.15 m stands against 2150
  // mm, and the flank's 1.5 m² against 1500000 mm².
  const std::string in_m =
      "size 1.2 0.9 2.15\ncell 0.025\nmaterial m 1 1000 1000\nbox m 0 1.2 0 0.9 0 2.15\nvoid 0.2 0.45 0.1 0.9 1 1.15\n"
      "environment a 20\nenvironment b 0\nboundary a 0.13 0 0 0 1.2 0 2.15\nboundary b 0.04 0.05 0 0.9 0 1.2 0.9 "
      "2.15\nflank a b 1.5 x 0.9 z 0.5\nlinear a b 0.35 1.2\n";
  const std::string in_mm =
      "units mm\nsize 1200 900 2150\ncell 25\nmaterial m 1 1000 1000\nbox m 0 1200 0 900 0 2150\n"
      "void 200 450 100 900 1000 1150\nenvironment a 20\nenvironment b 0\nboundary a 0.13 0 0 0 1200 0 2150\n"
      "boundary b 0.04 0.05 0 900 0 1200 900 2150\nflank a b 1500000 x 900 z 500\nlinear a b 0.35 1200\n";
  const Result<JunctionDescription> m = read_junction_description(in_m);
  const Result<JunctionDescription> mm = read_junction_description(in_mm);
  ASSERT_TRUE(m.ok()) << located("j.section", m.problem());
  ASSERT_TRUE(mm.ok()) << located("j.section", mm.problem());
  const JunctionDescription& a = m.value();
  const JunctionDescription& b = mm.value();
  // The comparison is exact. Dividing 2150 by 1000 gives the double nearest to 2.15, the same one
  // that reading "2.15" gives, whereas multiplying by 0.001 could miss it by the last bit.
  EXPECT_EQ(a.width_m, b.width_m);
  EXPECT_EQ(a.height_m, b.height_m);
  EXPECT_EQ(a.length_m, b.length_m);
  EXPECT_EQ(a.cell_m, b.cell_m);
  // A box's or a boundary's six coordinates.
  const auto corners = [](const auto& p) { return std::array{p.x0_m, p.x1_m, p.y0_m, p.y1_m, p.z0_m, p.z1_m}; };
  ASSERT_EQ(a.paints.size(), b.paints.size());
  for (std::size_t k = 0; k < a.paints.size(); ++k) {
    EXPECT_EQ(corners(a.paints[k]), corners(b.paints[k])) << "paint " << k;
  }
  ASSERT_EQ(a.boundaries.size(), b.boundaries.size());
  for (std::size_t k = 0; k < a.boundaries.size(); ++k) {
    const JunctionBoundary &p = a.boundaries[k], &q = b.boundaries[k];
    EXPECT_EQ(corners(p), corners(q)) << "boundary " << k;
    // Resistances stand between the name and the coordinates on the same line, yet must come
    // through without the factor of 1000.
    EXPECT_EQ(p.rs_m2K_per_W, q.rs_m2K_per_W);
    EXPECT_EQ(p.rs_for_temperatures(), q.rs_for_temperatures());
  }
  ASSERT_EQ(1U, b.flanks.size());
  // An area is converted by 1000² = 1000000. This comparison allows a few units in the last place,
  // unlike the exact ones for the lengths.
  EXPECT_DOUBLE_EQ(1.5, b.flanks[0].length_m);
  EXPECT_EQ(a.flanks[0].at_m, b.flanks[0].at_m);
  EXPECT_EQ(a.flanks[0].second_at_m, b.flanks[0].second_at_m);
  ASSERT_EQ(1U, b.linear_bridges.size());
  EXPECT_EQ(0.35, b.linear_bridges[0].psi_W_per_mK);
  EXPECT_EQ(a.linear_bridges[0].length_m, b.linear_bridges[0].length_m);
  EXPECT_EQ(20, b.environments[0].theta_C);

  // A plane junction's flank length is a length in the unit; `units m`
  // returns to metres for what follows.
  const Result<JunctionDescription> plane = read_junction_description(
      "units mm\nsize 1000 1000\nunits m\n" + kGood[1] + "\n" + kGood[2] + "\n" + kGood[3] + "\n" + kGood[4] + "\n" +
      kGood[5] + "\n" + kGood[6] + "\nunits mm\nflank a b 500 y 250\n");
  ASSERT_TRUE(plane.ok()) << located("j.section", plane.problem());
  EXPECT_EQ(1, plane->width_m);
  // In a plane junction the flank's number is a length and takes the single factor: 500 mm become
  // 0.5 m, where an area would have been divided by 1000000.
  EXPECT_EQ(0.5, plane->flanks[0].length_m);
  EXPECT_EQ(0.25, plane->flanks[0].at_m);
}

TEST(JunctionReader, UnitsFaults) {
  const std::string kInMm =
      "units mm\nsize 1000 1000\nmaterial m 1 1000 1000\nfill m\nenvironment a 20\nenvironment b 0\n"
      "boundary a 0.13 0 0 1000 0\nboundary b 0.04 0 1000 1000 1000\n";
  // Messages speak in the unit of the statement they refuse: both the offending value and the
  // limits of the drawing appear in mm, and an area in mm². The last case names environments that
  // are not defined, yet the area of 0 is what gets reported, so the number is checked before the
  // names are looked up.
  expect_refused({
      {"units cm\n", "j.section:1:7: expected m or mm after 'units', got 'cm'"},
      {"units\n", "j.section:1:6: expected m or mm after 'units'"},
      {"units mm m\n", "j.section:1:10: unexpected 'm' after the 'units' statement"},
      {"units mm\nsize 0 1000\n", "j.section:2:6: the width W must be greater than 0 mm, got 0"},
      {kInMm + "void 0 1200 0 10\n",
       "j.section:9:8: the point lies outside the drawing: 1200 mm is not within 0 to 1000 mm along x"},
      {kInMm + "flank a b x\n", "j.section:9:11: expected the flank's length in mm, got 'x'"},
      {"units mm\nsize 1000 1000 2000\nflank a b 0 x 500 z 100\n",
       "j.section:3:11: the flank's area must be greater than 0 mm², got 0"},
  });
}

}  // namespace
}  // namespace heatcap::section
