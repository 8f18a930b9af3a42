/*
 * Hands section descriptions as text to `read_description` and compares the fields it fills in, or
 * the complete message when it refuses. Good texts pass through one helper that reports an
 * unexpected refusal, while most of the faulty ones stand in a table walked by a single loop. The
 * reader knows no file name: `located` puts the name chosen by the test in front of the problem's
 * line and column. Lines and columns count from 1, so a change to a text in these tests moves the
 * positions expected with it.
 */
#include "section_description/description_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "section_description/description_words.h"

namespace heatcap::section {
namespace {

// Reads a text that is expected to be good. On a refusal it records a failure with the located
// message and returns an empty description, so the calling test runs on and its own expectations
// fail too. The problem is asked for only in that case, since the streamed part is evaluated when
// the expectation fails.
SectionDescription read_good(const std::string& text) {
  const Result<SectionDescription> read = read_description(text);
  EXPECT_TRUE(read.ok()) << located("good.section", read.problem());
  return read.ok() ? read.value() : SectionDescription{};
}

// Fixes the two limits of the list of names: at most eight names, then the count of the rest, and
// at most 40 characters of a name, then three points. Eight names are therefore listed without a
// count, and the ninth turns into "and 1 more".
TEST(DescriptionReader, AnUnknownNameOffersAFewOfTheDefinedAndTheirCount) {
  // A description of 100 000 materials once gave a message of 989 kB.
  struct Case {
    std::vector<std::string> names;
    std::string offered;
  };
  // 60 characters, well over the limit of 40. The cut applies to this name alone, and `air` after
  // it is still listed in full.
  const std::string long_name(60, 'x');
  const std::vector<Case> cases = {
      {{}, " (no material is defined)"},
      {{"brick", "air"}, " (defined: brick, air)"},
      {{"a", "b", "c", "d", "e", "f", "g", "h"}, " (defined: a, b, c, d, e, f, g, h)"},
      {{"a", "b", "c", "d", "e", "f", "g", "h", "i"}, " (defined: a, b, c, d, e, f, g, h and 1 more)"},
      {{long_name, "air"}, " (defined: " + std::string(40, 'x') + "..., air)"},
  };
  // The second argument is the word for the kind of thing that is missing. It appears in the text
  // for an empty list, "no material is defined".
  for (const Case& c : cases) EXPECT_EQ(c.offered, defined_names(c.names, "material")) << c.names.size();

  std::string text = "width 0.25\n";
  for (int k = 0; k < 100000; ++k) text += "material m" + std::to_string(k) + " 1 1000 1000\n";
  const Result<SectionDescription> read = read_description(text + "layer brik 0.3\n");
  ASSERT_FALSE(read.ok());
  EXPECT_EQ("many.section:100002:7: unknown material 'brik' (defined: m0, m1, m2, m3, m4, m5, m6, m7 and 99992 more)",
            located("many.section", read.problem()));
}

TEST(DescriptionReader, LayeredWallWithCommentsAndBlankLines) {
  // One text gathers the freedoms of the format: a comment on its own line and one after a
  // statement, a blank line, a carriage return before the line end, a tab as indentation, repeated
  // blanks, exponents in both cases, and numbers that begin or end with the point.
  const SectionDescription d = read_good(
      "# a wall\n"
      "\n"
      "width 0.25   # m\n"
      "material brick  0.45 1600 1000\r\n"
      "\tmaterial plaster 7e-1 1.4E3 1000.\n"
      "layer plaster 0.015\n"
      "layer brick .335\n"
      "layer plaster 0.015");  // no line end after the last line
  EXPECT_EQ(0.25, d.width_m);
  ASSERT_EQ(2U, d.materials.size());
  EXPECT_EQ("plaster", d.materials[1].name);
  // Exact comparison holds if `7e-1` is converted to the double nearest to 0.7, which is also what
  // the literal here stands for.
  EXPECT_EQ(0.7, d.materials[1].conductivity_W_per_mK);
  EXPECT_EQ(1400, d.materials[1].density_kg_per_m3);
  ASSERT_EQ(3U, d.layers.size());
  // A layer refers to its material by the index of the definition, not by name: brick was defined
  // first and is 0, plaster is 1.
  EXPECT_EQ(1, d.layers[0].material);
  EXPECT_EQ(0, d.layers[1].material);
  // The expected value is written as the same sum in the same order, because the literal 0.365 is
  // a different double and the comparison is exact.
  EXPECT_EQ(0.015 + 0.335 + 0.015, d.thickness_m);
  EXPECT_TRUE(d.layered());
  EXPECT_FALSE(d.cell_m.has_value());
}

TEST(DescriptionReader, RectanglesOverAFillInTheirOrderWithMaterialsDefinedLater) {
  // The rectangles come before the width, the thickness and both materials. Names and bounds can
  // therefore be settled only after the whole text has been read, and a check made while reading a
  // `rect` line would refuse this text.
  const SectionDescription d = read_good(
      "rect b 0 0.1 0 0.02\n"
      "rect a 0.05 0.1 0.01 0.02\n"
      "width 0.1\n"
      "thickness 0.02\n"
      "fill a\n"
      "cell 0.001\n"
      "material a 1 2 3\n"
      "material b 4 5 6\n");
  EXPECT_EQ(0.02, d.thickness_m);
  EXPECT_EQ(0, d.fill);
  ASSERT_EQ(2U, d.rectangles.size());
  // The index follows the order of definition, not of first use: `b` is used first but defined
  // second. The rectangles themselves stay in the order in which they were written.
  EXPECT_EQ(1, d.rectangles[0].material);
  EXPECT_EQ(0, d.rectangles[1].material);
  EXPECT_EQ(0.05, d.rectangles[1].x0_m);
  EXPECT_FALSE(d.layered());
  EXPECT_EQ(0.001, d.cell_m);
  // The position is kept with the value so that a later complaint about the cell size can point at
  // it. `cell` is the sixth line, and its number follows the five characters of "cell ".
  EXPECT_EQ(6, d.cell_position.line);
  EXPECT_EQ(6, d.cell_position.column);  // the number
}

TEST(DescriptionReader, RectangleOnTheEdgeOfTheSummedLayersIsInside) {
  // 0.015 + 0.335 + 0.015 is a hair above 0.365 in binary; the rectangle's
  // edge at 0.365 lies on the face.
  const SectionDescription d =
      read_good("width 0.25\nmaterial m 1 1 1\nlayer m 0.015\nlayer m 0.335\nlayer m 0.015\nrect m 0 0.25 0.3 0.365\n");
  // Equality is exact, so the edge has been put on the face itself and is not merely accepted as
  // near it. A leftover difference would leave a sliver of the last layer between the rectangle
  // and the face.
  EXPECT_EQ(d.thickness_m, d.rectangles[0].y1_m);
}

TEST(DescriptionReader, ErrorsNameTheLineAndColumnAndWhatWasExpected) {
  const std::string materials = "width 0.25\nmaterial brick 0.45 1600 1000\nmaterial air 0.09 1.2 1000\n";
  const std::string layers = "layer brick 0.3\n";
  struct Case {
    std::string text;
    // The full text with its position: the line and column of the word at fault, or the place just
    // after the last word when one is missing. "width" alone is reported at column 6, for example.
    std::string message;
  };
  const Case cases[] = {
      {"", "wall.section:1:1: missing 'width W': the extent of the section along its surfaces, in m"},
      {"material brick 0.45 1600 1000\nlayer brick 0.3\n",
       "wall.section:3:1: missing 'width W': the extent of the section along its surfaces, in m"},
      {"width 0.25\nmaterial brick 0.45 1600 1000",
       "wall.section:2:30: missing the thickness: give 'layer' statements, or 'thickness' and 'fill'"},
      {"widht 0.25\n",
       "wall.section:1:1: unknown statement 'widht': expected width, thickness, length, material, layer, fill, rect, "
       "box, cell, array, cavity, cavity-model, cavity-temperature, units or include"},
      {"width\n", "wall.section:1:6: expected the width in m"},
      {"width abc\n", "wall.section:1:7: expected the width in m, got 'abc'"},
      {"width 0,25\n", "wall.section:1:7: expected the width in m, got '0,25' (the decimal separator is a point)"},
      {"width 0.25 m\n", "wall.section:1:12: unexpected 'm' after the 'width' statement"},
      {"width -0.25\n", "wall.section:1:7: the width must be greater than 0 m, got -0.25"},
      {"width 1e999\n", "wall.section:1:7: '1e999' is not a finite number"},
      {"width inf\n", "wall.section:1:7: 'inf' is not a finite number"},
      {"width NaN\n", "wall.section:1:7: 'NaN' is not a finite number"},
      {"width 1e-999\n", "wall.section:1:7: the width must be greater than 0 m, got 1e-999"},
      {"width 1e39\n" + materials.substr(11) + layers,
       "wall.section:1:7: the width 1e+39 m is more than 20 m: the dimensions are in m"},
      // A description in millimetres.
      {"width 250\n" + materials.substr(11) + layers,
       "wall.section:1:7: the width 250 m is more than 20 m: the dimensions are in m"},
      {materials + "layer brick 240\n",
       "wall.section:4:13: the layer thickness 240 m is more than 5 m: the dimensions are in m"},
      {materials + "thickness 20.5\nfill brick\n",
       "wall.section:4:11: the thickness 20.5 m is more than 20 m: the dimensions are in m"},
      {materials + "layer brick 5\nlayer brick 5\nlayer brick 5\nlayer brick 5\nlayer air 0.5\n",
       "wall.section:4:1: the thickness 20.5 m is more than 20 m: the dimensions are in m"},
      {"width 0.25\nwidth 0.3\n", "wall.section:2:1: a second 'width' statement (the first is on line 1)"},
      {materials + "material brick 1 1 1\n", "wall.section:4:10: material 'brick' is already defined on line 2"},
      {materials + "material 2brick 1 1 1\n",
       "wall.section:4:10: '2brick' is not a material name: it begins with a letter and holds letters, digits, '_', "
       "'-' and '.'"},
      {materials + "material\n", "wall.section:4:9: expected a material name after 'material'"},
      {materials + "material clay 0 1600 1000\n",
       "wall.section:4:15: the conductivity must be greater than 0 W/(m·K), got 0"},
      {materials + "material clay 0.4 -1 1000\n",
       "wall.section:4:19: the density must be greater than 0 kg/m³, got -1"},
      {materials + "material clay 0.4 1600\n", "wall.section:4:23: expected the specific heat capacity in J/(kg·K)"},
      {materials + "material clay 0.4 1e39 1000\n" + layers,
       "wall.section:4:19: the density 1e+39 kg/m³ is too large for heatcap's single-precision "
       "answers"},
      {materials + "layer brik 0.3\n", "wall.section:4:7: unknown material 'brik' (defined: brick, air)"},
      {"width 0.00005\n" + materials.substr(materials.find('\n') + 1) + layers,
       "wall.section:1:7: the width 5e-05 m is less than 0.1 mm, the least that heatcap-section solves"},
      {materials + "thickness   0.00005\nfill brick\n",
       "wall.section:4:13: the thickness 5e-05 m is less than 0.1 mm, the least that heatcap-section solves"},
      {materials + "layer brick 0.00002\nlayer air 0.00003\n",
       "wall.section:4:1: the thickness 5e-05 m is less than 0.1 mm, the least that heatcap-section solves"},
      {materials + "thickness 1e-39\nfill brick\n",
       "wall.section:4:11: the thickness 1e-39 m is less than 0.1 mm, the least that heatcap-section solves"},
      {"width 0.25\nlayer brick 0.3\n", "wall.section:2:7: unknown material 'brick' (no material is defined)"},
      {materials + "layer 0.3\n", "wall.section:4:7: expected a material name after 'layer', got '0.3'"},
      {materials + "layer brick 0\n", "wall.section:4:13: the layer thickness must be greater than 0 m, got 0"},
      {materials + layers + "thickness 0.3\n",
       "wall.section:5:1: 'thickness' cannot be combined with 'layer' statements: the layers make the thickness"},
      {materials + layers + "fill brick\n",
       "wall.section:5:1: 'fill' cannot be combined with 'layer' statements: the layers fill the section"},
      {materials + "fill brick\n",
       "wall.section:4:1: 'fill' needs a 'thickness D' statement: the section's thickness, in m"},
      {materials + "thickness 0.3\n",
       "wall.section:4:1: a section of 'thickness' needs 'fill MATERIAL' for its background"},
      {materials + layers + "rect air 0.03 0.01 0.1 0.2\n",
       "wall.section:5:15: the rectangle is empty: x1 0.01 m is not greater than x0 0.03 m"},
      {materials + layers + "rect air 0.01 0.03 0.1 0.1\n",
       "wall.section:5:24: the rectangle is empty: y1 0.1 m is not greater than y0 0.1 m"},
      {materials + layers + "rect air 0.01 0.3 0.1 0.2\n",
       "wall.section:5:15: the rectangle reaches beyond the section: x1 0.3 m is greater than the width 0.25 m"},
      {materials + layers + "rect air -0.01 0.03 0.1 0.2\n",
       "wall.section:5:10: the rectangle reaches beyond the section: x0 -0.01 m is less than 0"},
      {materials + layers + "rect air 0.01 0.03 0.1 0.31\n",
       "wall.section:5:24: the rectangle reaches beyond the section: y1 0.31 m is greater than the thickness 0.3 m"},
      {materials + layers + "rect air 0.01 0.03 0.1\n", "wall.section:5:23: expected y1 in m"},
      {materials + layers + "cell 0\n", "wall.section:5:6: the cell size must be greater than 0 m, got 0"},
      {materials + layers + "cell 0.001\ncell 0.002\n",
       "wall.section:6:1: a second 'cell' statement (the first is on line 5)"},
      {"width 0.25 # comment\nwid\xC3\xA9 0.3\n",
       "wall.section:2:1: unknown statement 'wid\\xC3\\xA9': expected width, thickness, length, material, layer, fill, "
       "rect, box, cell, array, cavity, cavity-model, cavity-temperature, units or include"},
      // A section with a length: its boxes within it along z.
      {materials + layers + "box air 0.01 0.03 0.1 0.2 0 0.1\n",
       "wall.section:5:1: 'box' needs a 'length L' statement: the extent of the section along z, in m (a section "
       "without a length is drawn with 'rect')"},
      {materials + layers + "length 0.5\nbox air 0.01 0.03 0.1 0.2 0.2 0.2\n",
       "wall.section:6:31: the box is empty: z1 0.2 m is not greater than z0 0.2 m"},
      {materials + layers + "length 0.5\nbox air 0.01 0.03 0.1 0.2 0.2 0.6\n",
       "wall.section:6:31: the box reaches beyond the section: z1 0.6 m is greater than the length 0.5 m"},
      {materials + layers + "length 0.5\nbox air 0.01 0.03 0.1 0.2 -0.1 0.3\n",
       "wall.section:6:27: the box reaches beyond the section: z0 -0.1 m is less than 0"},
      {materials + layers + "length 0.5\nbox air 0.01 0.03 0.1 0.2 0.1\n", "wall.section:6:30: expected z1 in m"},
      {materials + layers + "length 0.5\nbox air 0.01 0.03 0.1 0.2 0.1 0.2 0.3\n",
       "wall.section:6:35: unexpected '0.3' after the 'box' statement"},
      {materials + layers + "length 0\n", "wall.section:5:8: the length must be greater than 0 m, got 0"},
      {materials + layers + "length 25\n",
       "wall.section:5:8: the length 25 m is more than 20 m: the dimensions are in m"},
      {materials + layers + "length 0.5\nlength 0.6\n",
       "wall.section:6:1: a second 'length' statement (the first is on line 5)"},
  };
  for (const Case& c : cases) {
    const Result<SectionDescription> read = read_description(c.text);
    EXPECT_FALSE(read.ok()) << c.text;
    // The entire message is compared, so any change of wording, unit or list of statements in the
    // reader has to be repeated in the table.
    EXPECT_EQ(c.message, located("wall.section", read.problem())) << c.text;
  }
}

}  // namespace
}  // namespace heatcap::section
