// The statements that describe a masonry unit quickly: lengths in mm,
// arrays of slots, air cavities with their own equivalent conductivity, and
// statements included from other files.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cavities/air_cavity.h"
#include "files/memory_file_system.h"
#include "files/whole_file.h"
#include "section_description/description_reader.h"

namespace heatcap::section {
namespace {

// An EXPECT is used because gtest's ASSERT macros return without a value and so don't compile in a
// function that returns one. After a failed read the test gets an empty description and carries
// on, so callers check the sizes of the lists before they index into them.
SectionDescription read_good(const std::string& text) {
  const DescriptionRead read = read_description(text);
  EXPECT_TRUE(read.description.has_value()) << located("good.section", read.error);
  return read.description.value_or(SectionDescription{});
}

// Turns the error into one string of the form name:line:column: message, with block.section as the
// name, so a single comparison covers both the place and the wording. The text doubles as the
// failure message when a description that ought to fail is accepted.
std::string read_fault(const std::string& text) {
  const DescriptionRead read = read_description(text);
  EXPECT_FALSE(read.description.has_value()) << text;
  return located("block.section", read.error);
}

void expect_same_rectangles(const std::vector<Rectangle>& expected, const std::vector<Rectangle>& actual,
                            const std::string& label) {
  // ASSERT leaves this helper and not the test that called it. It has to come before the loop,
  // which indexes both lists by the length of the expected one.
  ASSERT_EQ(expected.size(), actual.size()) << label;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    // The material is compared as an index into the description's materials, so the two
    // descriptions must define their materials in the same order. Coordinates are compared
    // exactly, without a tolerance: a different way of rounding in one of the two forms shows up
    // here.
    EXPECT_EQ(expected[k].material, actual[k].material) << label << " " << k;
    EXPECT_EQ(expected[k].x0_m, actual[k].x0_m) << label << " " << k;
    EXPECT_EQ(expected[k].x1_m, actual[k].x1_m) << label << " " << k;
    EXPECT_EQ(expected[k].y0_m, actual[k].y0_m) << label << " " << k;
    EXPECT_EQ(expected[k].y1_m, actual[k].y1_m) << label << " " << k;
  }
}

// Both texts describe the same section, and the results must be equal to the last bit. That is a
// demand on how millimetres are converted: 247.5 and 1000 are exact as doubles, so 247.5 / 1000
// rounds to the same double as the literal 0.2475, while multiplying by an inexact 0.001 could
// land one step beside it.
TEST(MasonryStatements, MillimetresReadAsTheSameMetres) {
  const SectionDescription metres = read_good(
      "width 0.2475\nmaterial clay 0.45 1600 1000\nmaterial air 0.09 1.2 1000\nlayer clay 0.015\nlayer clay 0.225\n"
      "rect air 0.003 0.022 0.0125 0.0245\ncell 0.0015\n");
  const SectionDescription millimetres = read_good(
      "units mm\nwidth 247.5\nmaterial clay 0.45 1600 1000\nmaterial air 0.09 1.2 1000\nlayer clay 15\n"
      "layer clay 225\nrect air 3 22 12.5 24.5\ncell 1.5\n");
  EXPECT_EQ(metres.width_m, millimetres.width_m);
  EXPECT_EQ(metres.thickness_m, millimetres.thickness_m);
  ASSERT_EQ(2U, millimetres.layers.size());
  EXPECT_EQ(metres.layers[1].thickness_m, millimetres.layers[1].thickness_m);
  EXPECT_EQ(metres.cell_m, millimetres.cell_m);
  // Material properties stay in SI units.
  EXPECT_EQ(0.45, millimetres.materials[0].conductivity_W_per_mK);
  expect_same_rectangles(metres.rectangles, millimetres.rectangles, "mm");

  // A unit holds for the lengths after it, up to the next `units`.
  const SectionDescription mixed =
      read_good("width 0.2475\nunits mm\nlayer clay 15\nunits m\nlayer clay 0.225\nmaterial clay 0.45 1600 1000\n");
  // The first layer is given as 15 mm and the second as 0.225 m, and the total must match the
  // all-metre text. This text also defines clay after the layers that use it, so a layer may name
  // a material that is defined further down.
  EXPECT_EQ(metres.thickness_m, mixed.thickness_m);
}

// The numbers of an array are x0 x1 y0 y1 of the first rectangle, then count and pitch along x,
// count and pitch along y, and an optional shift. With a shift of 4.5, row 2 starts at 1 + 4.5 =
// 5.5 and row 3 is back at 1. A negative shift moves the row the other way: 10 - 8 = 2.
TEST(MasonryStatements, AnArrayIsItsRectanglesRowByRowWithEverySecondRowShifted) {
  const std::string head = "units mm\nwidth 100\nthickness 50\nmaterial clay 0.45 1600 1000\nfill clay\n";
  struct Case {
    std::string array;
    std::string rectangles;
  };
  const Case cases[] = {
      {"array clay 1 5 2 4 1 10 1 10\n", "rect clay 1 5 2 4\n"},
      {"array clay 1 5 2 4 3 10 1 20\n", "rect clay 1 5 2 4\nrect clay 11 15 2 4\nrect clay 21 25 2 4\n"},
      {"array clay 1 5 2 4 2 10 2 12\n",
       "rect clay 1 5 2 4\nrect clay 11 15 2 4\nrect clay 1 5 14 16\nrect clay 11 15 14 16\n"},
      {"array clay 1 5 2 4 2 10 3 12 4.5\n",
       "rect clay 1 5 2 4\nrect clay 11 15 2 4\nrect clay 5.5 9.5 14 16\nrect clay 15.5 19.5 14 16\n"
       "rect clay 1 5 26 28\nrect clay 11 15 26 28\n"},
      {"array clay 10 14 2 4 2 10 2 12 -8\n",
       "rect clay 10 14 2 4\nrect clay 20 24 2 4\nrect clay 2 6 14 16\nrect clay 12 16 14 16\n"},
  };
  for (const Case& c : cases) {
    // The written-out rectangles are the expected side, so their order counts too: the columns of
    // a row first, then the next row.
    expect_same_rectangles(read_good(head + c.rectangles).rectangles, read_good(head + c.array).rectangles, c.array);
  }
}

// The expected values come from calling cavity_resistance directly, so this checks that the reader
// passes on the right model, size and conditions, not the formulas themselves.
TEST(MasonryStatements, EachCavityTakesTheConductivityOfItsOwnSize) {
  const std::string head = "width 0.1\nthickness 0.05\nmaterial clay 0.45 1600 1000\nfill clay\n";
  // The conditions hold the two emissivities, the mean temperature and the temperature difference.
  // An empty {} stands for the library's own defaults, which the reader must use when no statement
  // sets them. In two cases cavity-model follows the cavity statement and must still apply to it.
  struct Case {
    std::string statements;
    cavities::Model model;
    cavities::CavityConditions conditions;
  };
  const Case cases[] = {
      {"cavity slot\n", cavities::Model::iso6946, {}},
      {"cavity slot 0.5\n", cavities::Model::iso6946, {0.5, 0.5, 283.15, 10}},
      {"cavity slot 1\ncavity-model iso10077-2\n", cavities::Model::iso10077_2, {1, 1, 283.15, 10}},
      {"cavity-model iso6946\ncavity-temperature 273.15 5\ncavity slot\n",
       cavities::Model::iso6946,
       {0.9, 0.9, 273.15, 5}},
      {"cavity-temperature 300 0\ncavity slot 0.2\ncavity-model iso10077-2\n",
       cavities::Model::iso10077_2,
       {0.2, 0.2, 300, 0}},
  };
  for (const Case& c : cases) {
    // Two slots 19 mm across the heat flow and 12 mm along it, and a deeper one.
    const SectionDescription d = read_good(head + c.statements +
                                           "rect slot 0.003 0.022 0.010 0.022\nrect slot 0.030 0.049 0.010 0.022\n"
                                           "rect slot 0.060 0.070 0.005 0.045\n");
    ASSERT_EQ(3U, d.cavities.size()) << c.statements;
    // Clay is material 0 and each of the three cavities adds one of its own. The name slot gets no
    // entry for itself.
    ASSERT_EQ(4U, d.materials.size()) << c.statements;
    // Each pair is d, the extent along y, then b, the extent along x. For the first slot d = 0.022
    // - 0.010 = 0.012 and b = 0.022 - 0.003 = 0.019.
    const double sizes[3][2] = {{0.012, 0.019}, {0.012, 0.019}, {0.04, 0.01}};
    for (std::size_t k = 0; k < 3; ++k) {
      const Cavity& cavity = d.cavities[k];
      const Result<cavities::CavityResistance> expected =
          cavities::cavity_resistance(c.model, sizes[k][0], sizes[k][1], c.conditions);
      ASSERT_TRUE(expected.ok());
      // A small tolerance is needed because the size is a difference of two rounded coordinates,
      // and 0.022 - 0.010 need not be the very double that 0.012 gives.
      EXPECT_NEAR(sizes[k][0], cavity.d_m, 1e-15) << c.statements << k;
      EXPECT_NEAR(sizes[k][1], cavity.b_m, 1e-15) << c.statements << k;
      EXPECT_EQ(c.model, cavity.model);
      // The expected emissivity_1 is held against the actual emissivity_2 on purpose: the
      // statement takes one emissivity, and it must reach both faces.
      EXPECT_EQ(c.conditions.emissivity_1, cavity.conditions.emissivity_2);
      const Material& material = d.materials[static_cast<std::size_t>(cavity.material)];
      // Cavities of one name are numbered from 1, while k counts from 0.
      EXPECT_EQ("slot#" + std::to_string(k + 1), material.name);
      EXPECT_NEAR(expected.value().conductivity_W_per_mK, material.conductivity_W_per_mK, 1e-12) << c.statements << k;
      EXPECT_EQ(cavities::kAirDensity_kg_per_m3, material.density_kg_per_m3);
      EXPECT_EQ(cavities::kAirSpecificHeat_J_per_kgK, material.specific_heat_J_per_kgK);
      // The rectangle must refer to the material made for its cavity. Using k for both lists works
      // because here each rectangle is a cavity by itself, in the order of the text.
      EXPECT_EQ(cavity.material, d.rectangles[k].material);
      EXPECT_EQ(5 + std::count(c.statements.begin(), c.statements.end(), '\n') + static_cast<int>(k),
                cavity.position.line);
    }
    // The 12 by 19 mm slot and the 40 by 10 mm slot must differ, which shows that the size really
    // enters the conductivity under each set of conditions.
    EXPECT_NE(d.materials[1].conductivity_W_per_mK, d.materials[3].conductivity_W_per_mK) << c.statements;
  }
}

// Rectangles join into one cavity when they share part of an edge and have the same cavity name.
// Meeting at a corner is not enough, and neither is overlapping a cavity of another name.
TEST(MasonryStatements, TouchingRectanglesOfACavityMaterialAreOneCavity) {
  const std::string head =
      "units mm\nwidth 100\nthickness 50\nmaterial clay 0.45 1600 1000\nfill clay\ncavity slot\ncavity gap 0.3\n";
  // An L of two rectangles, a slot that meets it at a corner only, a gap
  // that overlaps the L but is another cavity material, and a solid
  // rectangle.
  const SectionDescription d = read_good(head +
                                         "rect slot 10 30 10 20\n"
                                         "rect slot 10 20 20 40\n"
                                         "rect slot 30 40 20 30\n"
                                         "rect gap 25 35 5 15\n"
                                         "rect clay 60 70 10 20\n");
  // The three are the L from the first two rectangles, the slot that touches it at the point (30,
  // 20), and the gap. The clay rectangle makes none.
  ASSERT_EQ(3U, d.cavities.size());
  const Cavity& l_shape = d.cavities[0];
  EXPECT_EQ(2U, l_shape.rectangles);
  EXPECT_EQ(0.010, l_shape.x_min_m);
  EXPECT_EQ(0.030, l_shape.x_max_m);
  EXPECT_EQ(0.040, l_shape.y_max_m);
  // The area of the L is 20 x 10 + 10 x 20 = 400 mm², or 0.0004 m², less than the 600 mm² of its
  // bounding box. The two lengths are the sides of that box, 30 mm along y and 20 mm along x.
  const Result<cavities::EquivalentCavity> expected =
      cavities::equivalent_cavity(cavities::Model::iso6946, 0.0004, 0.030, 0.020);
  ASSERT_TRUE(expected.ok());
  EXPECT_NEAR(expected.value().rectangle.d_m, l_shape.d_m, 1e-15);
  EXPECT_NEAR(expected.value().rectangle.b_m, l_shape.b_m, 1e-15);
  EXPECT_NEAR(expected.value().resistance.conductivity_W_per_mK, l_shape.resistance.conductivity_W_per_mK, 1e-12);
  EXPECT_EQ(d.rectangles[0].material, d.rectangles[1].material);
  EXPECT_EQ(l_shape.material, d.rectangles[0].material);
  // Numbering runs separately for each cavity name, so the gap is gap#1 although two slots come
  // before it.
  EXPECT_EQ("slot#2", d.materials[static_cast<std::size_t>(d.rectangles[2].material)].name);
  EXPECT_EQ("gap#1", d.materials[static_cast<std::size_t>(d.rectangles[3].material)].name);
  EXPECT_EQ(0.3, d.cavities[2].conditions.emissivity_1);
  EXPECT_EQ(0, d.rectangles[4].material);
  // An array of touching slots is one cavity too.
  const SectionDescription row = read_good(head + "array slot 10 20 10 20 3 10 1 10\n");
  // With a width and a pitch of 10 mm the slots cover x from 10 to 20, 20 to 30 and 30 to 40,
  // sharing whole edges. They merge into one cavity 30 mm wide and 10 mm deep.
  ASSERT_EQ(1U, row.cavities.size());
  EXPECT_NEAR(0.010, row.cavities[0].d_m, 1e-15);
  EXPECT_NEAR(0.030, row.cavities[0].b_m, 1e-15);
}

TEST(MasonryStatements, FaultsNameTheLineAndColumn) {
  const std::string head = "width 0.25\nmaterial clay 0.45 1600 1000\nlayer clay 0.3\n";
  struct Case {
    std::string text;
    std::string message;
  };
  // The column is that of the word at fault, or one past the end of the line when a value is
  // missing: "rect clay 1 2 3" has 15 characters, so y1 is expected at column 16. An array's fault
  // points at the number in the statement and names the copy that fails: in column 9, row 2, x1 is
  // 22 + 8 x 25 + 40 = 262 mm. The limit of 10000 rectangles counts all arrays together: 1000 x 10
  // just fits, and one more fails.
  const Case cases[] = {
      {head + "cavity slot -0.1\n",
       "block.section:4:13: the emissivity of a cavity's faces lies above 0 and at most 1, got -0.1"},
      {head + "cavity slot 1.5\n",
       "block.section:4:13: the emissivity of a cavity's faces lies above 0 and at most 1, got 1.5"},
      {head + "cavity slot 0.9 0.8\n", "block.section:4:17: unexpected '0.8' after the 'cavity' statement"},
      {head + "cavity clay\n", "block.section:4:8: material 'clay' is already defined on line 2"},
      {head + "cavity slot\nrect slot 0.1 0.1 0.01 0.02\n",
       "block.section:5:15: the rectangle is empty: x1 0.1 m is not greater than x0 0.1 m"},
      {head + "units mm\ncavity slot\narray slot 10 10 10 20 2 20 1 20\n",
       "block.section:6:15: the rectangle is empty: x1 10 mm is not greater than x0 10 mm"},
      {head + "cavity slot\nlayer slot 0.01\n",
       "block.section:5:7: cavity 'slot' makes no layer or fill: its cavities are drawn with 'rect' or 'array'"},
      {head + "rect gap 0 0.1 0 0.1\ncavity slot\n", "block.section:4:6: unknown material 'gap' (defined: clay, slot)"},
      {head + "cavity-model iso6946-2\n",
       "block.section:4:14: expected iso6946 or iso10077-2 after 'cavity-model', got 'iso6946-2'"},
      {head + "cavity-model iso6946\ncavity-model iso6946\n",
       "block.section:5:1: a second 'cavity-model' statement (the first is on line 4)"},
      {head + "cavity-temperature 283.15 -1\n",
       "block.section:4:27: the temperature difference across the cavities must not be negative, got -1"},
      {head + "cavity-temperature 0 10\n",
       "block.section:4:20: the cavities' mean temperature must be greater than 0 K, got 0"},
      {head + "cavity-temperature 1e113 5\n",
       "block.section:4:20: the cavities' mean temperature lies from 200 K to 400 K, got 1e113 K"},
      {head + "cavity-temperature 199.9 5\n",
       "block.section:4:20: the cavities' mean temperature lies from 200 K to 400 K, got 199.9 K"},
      {head + "cavity-temperature 283.15 100.5\n",
       "block.section:4:27: the temperature difference across the cavities is at most 100 K, got 100.5 K"},
      {head + "units cm\n", "block.section:4:7: expected m or mm after 'units', got 'cm'"},
      {head + "units mm\nrect clay 1 2 3\n", "block.section:5:16: expected y1 in mm"},
      {head + "units mm\nlayer clay 0\n", "block.section:5:12: the layer thickness must be greater than 0 mm, got 0"},
      {head + "units mm\nrect clay 1 2 3 400\n",
       "block.section:5:17: the rectangle reaches beyond the section: y1 400 mm is greater than the thickness 0.3 m"},
      {head + "units mm\narray clay 3 22 10 20 9 25 3 24 40\n",
       "block.section:5:14: the array's rectangle in column 9, row 2, reaches beyond the section: x1 262 mm is "
       "greater than the width 0.25 m"},
      {head + "units mm\narray clay 3 22 10 20 2 25 20 24\n",
       "block.section:5:20: the array's rectangle in column 1, row 13, reaches beyond the section: y1 308 mm is "
       "greater than the thickness 0.3 m"},
      {head + "units mm\narray clay 3 22 10 20 2 25 3 24 -13\n",
       "block.section:5:12: the array's rectangle in column 1, row 2, reaches beyond the section: x0 -10 mm is "
       "less than 0"},
      {head + "array clay 0 0.1 0 0.1 0 0.1 1 0.1\n",
       "block.section:4:24: expected the count along x, a whole number from 1 to 1000, got '0'"},
      {head + "array clay 0 0.1 0 0.1 1 0.1 2.5 0.1\n",
       "block.section:4:30: expected the count along y, a whole number from 1 to 1000, got '2.5'"},
      {head + "array clay 0 0.1 0 0.1 1 0.1 1\n", "block.section:4:31: expected the pitch along y in m"},
      {head + "array clay 0 0.1 0 0.1 1 0 1 0.1\n",
       "block.section:4:26: the pitch along x must be greater than 0 m, got 0"},
      {head + "array clay 0 0.001 0 0.001 1000 0.001 10 0.001\n" + "array clay 0 0.001 0 0.001 1 0.001 1 0.001\n",
       "block.section:5:1: the arrays make more than 10000 rectangles"},
      {head + "include other.section\n", "block.section:4:9: 'include' needs the description to be read from a file"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.message, read_fault(c.text)) << c.text;
}

/// Descriptions read from files in memory, as heatcap-section reads them.
struct Included : ::testing::Test {
  fakes::MemoryFileSystem files;
  // The first argument is the path of the main description, from which included names are
  // resolved. The lambda captures the fixture and looks into files when it is called, so files
  // that a test adds later are found.
  DescriptionFiles sources{"walls/block.section", [this](const std::string& path) {
                             return read_whole_file(files, path, std::size_t{1} << 20);
                           }};

  // The text is handed over directly and also stored under the main path, which an included file
  // can name in turn.
  DescriptionRead read(const std::string& text) {
    files.add_file("walls/block.section", text);
    return read_description(text, sources);
  }
};

TEST_F(Included, StatementsComeFromFilesBesideTheOneThatNamesThem) {
  files.add_folder("walls");
  files.add_folder("walls/lib");
  // The name air.section is resolved from walls/lib, the folder of the file that includes it, and
  // not from walls, where the main description lies.
  files.add_file("walls/lib/clay.section", "# clay\nunits mm\nmaterial clay 0.45 1600 1000\ninclude air.section\n");
  files.add_file("walls/lib/air.section", "cavity slot 0.9\n");
  const DescriptionRead done = read(
      "include lib/clay.section\nwidth 0.1\nthickness 0.05\nfill clay\n"
      "rect slot 0.01 0.02 0.01 0.02\n");
  ASSERT_TRUE(done.description.has_value()) << located("walls/block.section", done.error);
  // The included `units mm` ends with its file.
  EXPECT_EQ(0.1, done.description->width_m);
  EXPECT_EQ(0.45, done.description->materials[0].conductivity_W_per_mK);
  // The cavity is defined two includes down, yet a rectangle in the main file can use its name.
  ASSERT_EQ(1U, done.description->cavities.size());
}

TEST_F(Included, FaultsNameTheFileTheyLieIn) {
  files.add_folder("walls");
  files.add_folder("walls/lib");
  files.add_file("walls/lib/bad.section", "\nmaterial clay 0.45 -1 1000\n");
  files.add_file("walls/lib/clay.section", "material clay 0.45 1600 1000\n");
  // This leads back to the main description through "..", and self.section below names itself
  // through ".". Both are recognised only if paths are reduced to a plain form before they are
  // compared with the files being read.
  files.add_file("walls/lib/loop.section", "include ../block.section\n");
  files.add_file("walls/lib/self.section", "include ./self.section\n");
  // The unknown brick must be reported in this file, although the message lists clay, which
  // another included file defines.
  files.add_file("walls/lib/later.section", "rect brick 0 0.1 0 0.1\n");
  files.add_folder("walls/lib/folder.section");
  struct Case {
    std::string text;
    std::string message;
  };
  // A file that cannot be read is reported at the include statement, since there is no text inside
  // it to point to. A repeated definition names the file of the first one when that is a different
  // file.
  const Case cases[] = {
      {"width 0.1\ninclude lib/bad.section\n",
       "walls/lib/bad.section:2:20: the density must be greater than 0 kg/m³, got -1"},
      {"width 0.1\ninclude lib/clay.section\nmaterial clay 1 1 1\n",
       "walls/block.section:3:10: material 'clay' is already defined on line 1 of walls/lib/clay.section"},
      {"width 0.1\nthickness 0.1\nfill clay\ninclude lib/clay.section\ninclude lib/later.section\n",
       "walls/lib/later.section:1:6: unknown material 'brick' (defined: clay)"},
      {"width 0.1\ninclude lib/missing.section\n",
       "walls/block.section:2:9: cannot include 'lib/missing.section': cannot read walls/lib/missing.section: No "
       "such file or directory"},
      {"width 0.1\ninclude lib/folder.section\n",
       "walls/block.section:2:9: cannot include 'lib/folder.section': cannot read walls/lib/folder.section: Is a "
       "directory"},
      {"include lib/loop.section\n",
       "walls/lib/loop.section:1:9: '../block.section' includes itself: walls/block.section is being read already"},
      {"include lib/self.section\n",
       "walls/lib/self.section:1:9: './self.section' includes itself: walls/lib/self.section is being read already"},
      {"include\n", "walls/block.section:1:8: expected a file name after 'include'"},
      {"include a b\n", "walls/block.section:1:11: unexpected 'b' after the 'include' statement"},
  };
  for (const Case& c : cases) {
    const DescriptionRead done = read(c.text);
    EXPECT_FALSE(done.description.has_value()) << c.text;
    // The main path is passed to located in each case, yet some expected messages begin with a
    // path under walls/lib. The error must therefore carry the included file's name itself, and
    // that name takes precedence.
    EXPECT_EQ(c.message, located("walls/block.section", done.error)) << c.text;
  }
}

}  // namespace
}  // namespace heatcap::section
