// Runs of the built heatcap-section on sections with a length: the
// perforated block with its bed joint through heatcap's declaration and
// heatcap-dyn, its picture, preview, report and the temperatures at points.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/section_program_runs.h"

namespace heatcap::testing {
namespace {

namespace fs = std::filesystem;

// The tests copy this example into the scratch folder as block.section and run it there, so the
// expected messages and folder listings quote that name.
const fs::path kBlock = fs::path(HEATCAP_EXAMPLES) / "perforated-block-3d.section";

// Adds nothing to its base. It gives these tests a suite name of their own.
struct ThreeDimensionalRun : SectionProgramRuns {};

// A newline at the end of the text adds no empty last line: "a\nb\n" gives two lines and an empty
// text none. The count of answers and the check of a console's last line below rely on this.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One result is followed through three programs: the U that heatcap-section prints is kept in u
// and must come back from heatcap's declaration and from heatcap-dyn, both fed with the folder out
// that the first run wrote.
TEST_F(ThreeDimensionalRun, ThePerforatedBlockWithABedJointIsDeclaredByHeatcapWithDimensionThree) {
  fs::copy_file(kBlock, dir / "block.section");
  const ProgramRun made = section({"block.section", "--out", "out", "--periods", "0,86400"});
  // This stops the test at once, with the program's error text, because the steps below read files
  // that only a successful run leaves.
  ASSERT_EQ(0, made.status) << made.err;
  EXPECT_NE(std::string::npos, made.out.find("a three-dimensional section of 6 boxes")) << made.out;
  // The default rule starts with 16 cells along z, as the preview test below shows; 32 is that
  // count doubled once by refinement.
  EXPECT_NE(std::string::npos, made.out.find(" x 32 cells\n")) << made.out;  // x × y × z, 125 mm along z
  EXPECT_NE(std::string::npos, made.out.find("within 1 % of the largest")) << made.out;
  // The slots stop at the joint: their own extent along z, b across the heat flow the slot's 12 mm.
  const std::size_t slot = made.out.find("\n  slot#4 ");
  // Without this stop a missing row would go on as npos, and npos + 1 wraps to 0, so the
  // comparison below would take the first line of the output instead.
  ASSERT_NE(std::string::npos, slot) << made.out;
  // Only the first 98 characters of the row are compared, which is the length of the expected
  // text; what follows the standard's name is left open. The extents are in mm: 0 - 119 of the
  // block's 125 leaves 6 for the joint, and 130 - 150 and 20 - 32 give the 20 and the 12 in the
  // columns after them.
  EXPECT_EQ("  slot#4                 20 - 32         130 - 150           0 - 119         20       12  ISO 6946",
            made.out.substr(slot + 1, made.out.find('\n', slot + 1) - slot - 1).substr(0, 98));
  // The newline in the search text ties it to the start of a line, so that a "U = " inside another
  // line is not taken.
  const double u = number_after(made.out, "\nU = ");

  // heatcap asks 2 or 3 and, for 3, the length right after.
  const std::vector<std::string> answers = lines_of(read_file(dir / "out/answers.txt"));
  // The count also guards the indexing below. After the dimension and the length come the width
  // 0.075 m and the thickness 0.175 m.
  ASSERT_EQ(9U, answers.size());
  EXPECT_EQ("3", answers[2]);
  EXPECT_EQ("0.125", answers[3]);
  EXPECT_EQ("0.075", answers[4]);
  EXPECT_EQ("0.175", answers[5]);
  const std::string folder = read_file(dir / "out/folder.json");
  // The comma at the end of each fragment closes the value: a length of 0.1253 would not match.
  for (const char* field : {"\"dimension\": 3,", "\"length_m\": 0.125,", "\"kind\": \"three-dimensional-grid\","}) {
    EXPECT_NE(std::string::npos, folder.find(field)) << field << "\n" << folder;
  }

  // The matrices are of the whole block in W/K: heatcap, dividing by the
  // width and the length, declares the U that heatcap-section found.
  const ProgramRun declared = heatcap_on(dir / "out");
  ASSERT_EQ(0, declared.status) << declared.err;
  const std::string report = read_file(dir / "out/block.ERG");
  EXPECT_NEAR(u, number_after(report, "Waermedurchgangskoeffizient:"), 5e-4) << report;
  // The slots make the block conduct less than its clay; the joint more.
  const double lambda = number_after(report, "aequivalente Waermeleitfaehigkeit:");
  EXPECT_LT(lambda, 0.40);
  EXPECT_GT(lambda, 0.2);

  // heatcap-dyn reads the folder's dimension and length from folder.json.
  const ProgramRun dyn = run(HEATCAP_DYN_BINARY, {"out", "--out", "dyn"}, dir, {});
  ASSERT_EQ(0, dyn.status) << dyn.err;
  std::string row;
  // If no line starts with 86400, row stays empty, the extraction below reads nothing and dyn_u
  // keeps its 0, so the comparison with u fails instead of passing unnoticed. If several lines
  // start so, the last one counts.
  for (const std::string& line : lines_of(dyn.out)) {
    if (line.rfind("86400", 0) == 0) row = line;
  }
  std::istringstream fields(row);
  double period_s = 0, period_h = 0, dyn_u = 0;
  // U is the third column, after the period in seconds and in hours.
  fields >> period_s >> period_h >> dyn_u;
  EXPECT_NEAR(u, dyn_u, 1e-6) << dyn.out;
}

TEST_F(ThreeDimensionalRun, ThePictureIsThreeSlicesThroughTheColdestPointOfTheWarmFace) {
  fs::copy_file(kBlock, dir / "block.section");
  const ProgramRun made =
      section({"block.section", "--out", "out", "--periods", "0", "--cell", "0.01", "--svg", "block.svg"});
  ASSERT_EQ(0, made.status) << made.err;
  const std::string svg = read_file(dir / "block.svg");
  // Side 1 is the warm side (20 °C against 0 °C): its face is the plane y = 0.
  for (const char* part : {"data-normal=\"z\"", "data-normal=\"x\"", "data-normal=\"y\" data-coordinate=\"0",
                           "data-environment=\"side 1\"", "class=\"isotherms\"", "heat flow from side 1 "}) {
    EXPECT_NE(std::string::npos, svg.find(part)) << part;
  }
  // A number that could not be computed would be printed as nan, in a coordinate or in a label.
  EXPECT_EQ(std::string::npos, svg.find("nan"));
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

// The three numbers are x, y and z in this order, and each one places the slice normal to its own
// axis: 0.03 the x slice, 0.1 the y slice and 0.05 the z slice.
TEST_F(ThreeDimensionalRun, SliceAtPutsTheSlicesThroughThePointGivenAndAPlaneSectionRefusesIt) {
  fs::copy_file(kBlock, dir / "block.section");
  const ProgramRun made = section({"block.section", "--out", "out", "--periods", "0", "--cell", "0.01", "--svg",
                                   "block.svg", "--slice-at", "0.03,0.1,0.05"});
  ASSERT_EQ(0, made.status) << made.err;
  const std::string svg = read_file(dir / "block.svg");
  for (const char* part : {"Slice z = 0.05 m", "Slice x = 0.03 m", "Slice y = 0.1 m"}) {
    EXPECT_NE(std::string::npos, svg.find(part)) << part;
  }
  fs::copy_file(fs::path(HEATCAP_EXAMPLES) / "brick-wall.section", dir / "wall.section");
  const ProgramRun plane =
      section({"wall.section", "--out", "wall", "--svg", "wall.svg", "--slice-at", "0.03,0.1,0.05"});
  EXPECT_EQ(2, plane.status);
  EXPECT_EQ(
      "heatcap-section: --slice-at: wall.section is a two-dimensional section, which --svg draws whole\n"
      "Run heatcap-section --help for the options.\n",
      plane.err);
  // The refusal has to come before the output folder is made, so a rejected command leaves no
  // half-written result.
  EXPECT_FALSE(fs::exists(dir / "wall"));
}

TEST_F(ThreeDimensionalRun, ProbesOfALayeredPanelFollowTheLayersClosedFormAtAnyZ) {
  fs::copy_file(fs::path(HEATCAP_EXAMPLES) / "brick-wall-3d.section", dir / "panel.section");
  // Plaster 15 mm, brick 335 mm, plaster 15 mm between Rs 0.13 either side:
  // the steady flow density and the temperature falling linearly in each layer.
  const double resistance = 0.13 + 0.015 / 0.7 + 0.335 / 0.45 + 0.015 / 0.7 + 0.13;
  // The resistances add up to 1.0473 m²K/W, so 20 K drive 19.097 W/m². Over the panel's 0.125 m²
  // this makes the 2.387 W expected of the console below.
  const double q_W_per_m2 = 20 / resistance;
  // Splits the depth y into the metres of brick and of plaster already crossed and subtracts the
  // drop over them and over the warm surface resistance. At y = 0.2 these are 0.185 m of brick and
  // 0.015 m of plaster, together 0.5625 m²K/W, which gives 20 - 10.743 = 9.257 °C. At y = 0 only
  // the surface resistance counts, and the face is at 17.517 °C.
  auto exact_C = [&](double y_m) {
    const double within_brick = std::clamp(y_m - 0.015, 0.0, 0.335);
    const double within_plaster = std::min(y_m, 0.015) + std::max(y_m - 0.35, 0.0);
    return 20 - q_W_per_m2 * (0.13 + within_plaster / 0.7 + within_brick / 0.45);
  };
  struct Point {
    const char* text;  // as given to --probe
    double y_m;
  };
  // The points take in both faces, an interface between plaster and brick, the inside of the brick
  // and the second plaster. Two share y = 0.2 at different x and z and must have the same
  // temperature.
  const Point points[] = {{"0,0,0", 0},          {"0.25,0.015,0.5", 0.015}, {"0.1,0.2,0.37", 0.2},
                          {"0.2,0.2,0.01", 0.2}, {"0.125,0.36,0.25", 0.36}, {"0.05,0.365,0.5", 0.365}};
  std::vector<std::string> arguments = {"panel.section", "--out", "out", "--periods", "0"};
  for (const Point& point : points) arguments.insert(arguments.end(), {"--probe", point.text});
  const ProgramRun made = section(arguments);
  ASSERT_EQ(0, made.status) << made.err;
  // The flow of the whole panel, 0.25 m × 0.5 m.
  EXPECT_NEAR(q_W_per_m2 * 0.125,
              number_after(made.out, "environment 1 at 20 °C and environment 2 at 0 °C: heat flow "), 5e-4)
      << made.out;
  EXPECT_NE(std::string::npos, made.out.find(" W through the whole section from side 1 to side 2\n")) << made.out;
  for (const Point& point : points) {
    SCOPED_TRACE(point.text);
    // The console line is rebuilt from the argument's own digits: "0.1,0.2,0.37" has its commas at
    // 3 and 7 and becomes "  at x 0.1 m, y 0.2 m, z 0.37 m: ". A coordinate in the table must
    // therefore be spelled as the program prints it, without zeros at the end.
    std::string where = point.text;
    // "X,Y,Z" as the console writes it: "at x X m, y Y m, z Z m: "
    const std::size_t first = where.find(','), second = where.find(',', first + 1);
    where = "  at x " + where.substr(0, first) + " m, y " + where.substr(first + 1, second - first - 1) + " m, z " +
            where.substr(second + 1) + " m: ";
    EXPECT_NEAR(exact_C(point.y_m), number_after(made.out, where), 0.006) << made.out;
  }
}

// Nothing in an extruded section changes along z, so the solid must reproduce the plane solution
// at each z. Both runs are given the same --cell, which lets the probes be compared for equality.
TEST_F(ThreeDimensionalRun, ProbesOfAnExtrudedBlockAreThePlaneOnesAndItsFlowThePlaneOneTimesTheLength) {
  // Without its 'length' line the block is the same section per m of length.
  const std::string solid = read_file(fs::path(HEATCAP_EXAMPLES) / "extruded-block-3d.section");
  write("solid.section", solid);
  const std::size_t length = solid.find("\nlength 0.05\n");
  ASSERT_NE(std::string::npos, length);
  // The text searched for has 13 characters with both its newlines. The first part keeps the
  // leading newline and the second starts after the closing one, so exactly the length line drops
  // out and its neighbours stay separate lines.
  write("plane.section", solid.substr(0, length + 1) + solid.substr(length + 13));
  const ProgramRun plane = section({"plane.section", "--out", "plane", "--periods", "0", "--cell", "0.005", "--probe",
                                    "0.025,0.04", "--probe", "0.0137,0.0712"});
  ASSERT_EQ(0, plane.status) << plane.err;
  const ProgramRun made = section({"solid.section", "--out", "solid", "--periods", "0", "--cell", "0.005", "--probe",
                                   "0.025,0.04,0", "--probe", "0.025,0.04,0.0333", "--probe", "0.0137,0.0712,0.05"});
  ASSERT_EQ(0, made.status) << made.err;
  const std::string flow = "environment 1 at 20 °C and environment 2 at 0 °C: heat flow ";
  // The plane flow is per metre of length, the solid's is that of its 0.05 m.
  EXPECT_NEAR(number_after(plane.out, flow) * 0.05, number_after(made.out, flow), 1e-4);
  const double in_pocket = number_after(plane.out, "  at x 0.025 m, y 0.04 m: ");
  // Both numbers are read back from printed text, so equality means the same printed digits. The z
  // values are one end of the length and a place inside it; the probe after them lies at the other
  // end, 0.05 m.
  EXPECT_EQ(in_pocket, number_after(made.out, "  at x 0.025 m, y 0.04 m, z 0 m: ")) << made.out;
  EXPECT_EQ(in_pocket, number_after(made.out, "  at x 0.025 m, y 0.04 m, z 0.0333 m: ")) << made.out;
  EXPECT_EQ(number_after(plane.out, "  at x 0.0137 m, y 0.0712 m: "),
            number_after(made.out, "  at x 0.0137 m, y 0.0712 m, z 0.05 m: "))
      << made.out;
}

TEST_F(ThreeDimensionalRun, AProbeOfTheWrongDimensionOrOutsideIsAUsageErrorAndNothingIsWritten) {
  fs::copy_file(kBlock, dir / "block.section");
  fs::copy_file(fs::path(HEATCAP_EXAMPLES) / "brick-wall.section", dir / "wall.section");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // The second case puts a valid point before the bad one, so checking the first --probe alone
  // would not do. The last three each leave the section along another axis: z 0.126 is beyond
  // 0.125, x 0.08 beyond 0.075, and y -0.001 below 0.
  const Case cases[] = {
      {{"block.section", "--probe", "0.01,0.01"},
       "--probe 0.01,0.01: block.section is a three-dimensional section (it has a length): give the point as X,Y,Z "
       "in m"},
      {{"block.section", "--probe", "0.01,0.01,0.01", "--probe", "0.01,0.01"},
       "--probe 0.01,0.01: block.section is a three-dimensional section (it has a length): give the point as X,Y,Z "
       "in m"},
      {{"wall.section", "--probe", "0.01,0.01,0.01"},
       "--probe 0.01,0.01,0.01: wall.section is a two-dimensional section: give the point as X,Y in m"},
      {{"block.section", "--probe", "0.01,0.01,0.126"},
       "--probe 0.01,0.01,0.126: the point lies outside the section, 0 to 0.075 m along x, 0 to 0.175 m along y "
       "and 0 to 0.125 m along z"},
      {{"block.section", "--probe", "0.08,0.01,0.1"},
       "--probe 0.08,0.01,0.1: the point lies outside the section, 0 to 0.075 m along x, 0 to 0.175 m along y "
       "and 0 to 0.125 m along z"},
      {{"block.section", "--probe", "0.01,-0.001,0.1"},
       "--probe 0.01,-0.001,0.1: the point lies outside the section, 0 to 0.075 m along x, 0 to 0.175 m along y "
       "and 0 to 0.125 m along z"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    // The run asks for a folder, a report and a picture, so that the listing below would show
    // whichever of them was written before the refusal.
    arguments.insert(arguments.end(), {"--out", "out", "--report", "r.html", "--svg", "s.svg"});
    const ProgramRun refused = section(arguments);
    EXPECT_EQ(2, refused.status) << c.message;
    EXPECT_EQ("heatcap-section: " + c.message + "\nRun heatcap-section --help for the options.\n", refused.err);
    EXPECT_EQ("", refused.out);
    // The cases share one scratch folder, so a file left by one case makes the later ones fail
    // too.
    EXPECT_EQ((std::vector<std::string>{"block.section", "wall.section"}), folder_listing(dir)) << c.message;
  }
}

TEST_F(ThreeDimensionalRun, APreviewDrawsThreeSlicesOfTheOutlineAndItsGridWithoutSolving) {
  fs::copy_file(kBlock, dir / "block.section");
  const ProgramRun shown = section({"block.section", "--out", "out", "--preview", "--svg", "preview.svg"});
  ASSERT_EQ(0, shown.status) << shown.err;
  const std::vector<std::string> lines = lines_of(shown.out);
  // The lines are indexed from both ends below, which needs a list that is not empty.
  ASSERT_GE(lines.size(), 7U) << shown.out;
  EXPECT_EQ(
      "block.section: a three-dimensional section 0.075 m wide, 0.175 m thick and 0.125 m long, 6 boxes; preview, "
      "not solved",
      lines[0]);
  // The grid the default run solves first (the docs' 6400 cells).
  EXPECT_NE(std::string::npos,
            shown.out.find("\ngrid: 16 x 25 x 16 cells = 6400 from the default rule, the first a run solves"))
      << shown.out;
  EXPECT_NE(std::string::npos, shown.out.find("\n  slot#4 ")) << shown.out;  // the cavities' table
  EXPECT_EQ("wrote picture preview.svg", lines.back());
  // The folder out was asked for as well, but a preview leaves only its picture.
  EXPECT_EQ((std::vector<std::string>{"block.section", "preview.svg"}), folder_listing(dir));
  const std::string svg = read_file(dir / "preview.svg");
  // Without --slice-at a preview cuts at the middle of each extent: 0.075 / 2 = 0.0375, 0.175 / 2
  // = 0.0875 and 0.125 / 2 = 0.0625 m.
  for (const char* part :
       {"Preview, not solved: the grid of 16 x 25 x 16 cells that a run solves",
        "Three slices through x = 0.0375 m, y = 0.0875 m, z = 0.0625 m", "data-normal=\"z\" data-coordinate=\"0.0625\"",
        "data-normal=\"x\" data-coordinate=\"0.0375\"", "data-normal=\"y\" data-coordinate=\"0.0875\"",
        "class=\"grid\"", "url(#hatch", "slot#4, λ 0.08903 W/(m·K)"}) {
    EXPECT_NE(std::string::npos, svg.find(part)) << part;
  }
  // These belong to a temperature field, and a preview has none.
  for (const char* absent : {"isotherm", "colour-scale", "°C", "nan"}) {
    EXPECT_EQ(std::string::npos, svg.find(absent)) << absent;
  }
  // --slice-at places the slices: z = 0.12 m cuts the bed joint.
  const ProgramRun placed =
      section({"block.section", "--preview", "--svg", "joint.svg", "--slice-at", "0.02,0.14,0.12"});
  ASSERT_EQ(0, placed.status) << placed.err;
  const std::string joint = read_file(dir / "joint.svg");
  for (const char* part : {"Slice z = 0.12 m", "Slice x = 0.02 m", "Slice y = 0.14 m"}) {
    EXPECT_NE(std::string::npos, joint.find(part)) << part;
  }
}

TEST_F(ThreeDimensionalRun, TheReportHasTheSlicesTheFactsOfTheLengthAndTheFacesWithXAndZ) {
  fs::copy_file(kBlock, dir / "block.section");
  const ProgramRun made = section({"block.section", "--out", "out", "--periods", "0,86400", "--cell", "0.01",
                                   "--report", "block.html", "--svg", "block.svg"});
  ASSERT_EQ(0, made.status) << made.err;
  EXPECT_NE(std::string::npos, made.out.find("; picture block.svg; report block.html\n")) << made.out;
  const std::string page = read_file(dir / "block.html");
  const std::string svg = read_file(dir / "block.svg");
  // The picture inline is the --svg one, without its XML declaration.
  EXPECT_NE(std::string::npos, page.find(svg.substr(svg.find("<svg "))));
  // The face is width times length, 0.075 × 0.125 = 0.009375 m². The grid has 16 × 19 × 13 = 3952
  // cells; halving them along all three axes gives eight times as many, 31616.
  for (const char* part :
       {"<ul id=\"three-dimensional\">",
        "0.075 m wide (x), 0.175 m thick (y) and 0.125 m long (z); its face, 0.009375 m², is the area",
        "<li>Grid: 16 × 19 × 13 cells along x, y and z.</li>", "not per m of length", "W through the whole section",
        "<figcaption>Three orthogonal slices", "Solved on a grid of 16 × 19 × 13 cells",
        "the last two of 3952 and 31616 cells", "<table id=\"capacities\">"}) {
    EXPECT_NE(std::string::npos, page.find(part)) << part;
  }
  EXPECT_EQ(std::string::npos, page.find("per m of section length"));
  EXPECT_EQ(std::string::npos, page.find("nan"));
  // Side 1's lowest temperature is the point the slices pass through, marked in the picture.
  const std::size_t side1 = page.find("<td class=\"text\">side 1 (y = 0)</td>");
  // With npos the substr below would throw instead of failing with a message.
  ASSERT_NE(std::string::npos, side1);
  const std::string row = page.substr(side1, page.find("</tr>", side1) - side1);
  // The side's name stands in a cell with a class, which "<td>" does not match. The three nested
  // searches therefore stop at the third plain cell of the row, the lowest temperature with its
  // point; the + 4 below skips the tag itself.
  const std::size_t lowest = row.find("<td>", row.find("<td>", row.find("<td>") + 1) + 1);
  const std::string lowest_text = row.substr(lowest + 4, row.find("</td>", lowest) - lowest - 4);
  EXPECT_NE(std::string::npos, lowest_text.find(", z ")) << row;
  // The text up to the first blank is the temperature alone, and the picture must label side 1
  // with the same digits.
  EXPECT_NE(std::string::npos, svg.find(">" + lowest_text.substr(0, lowest_text.find(' ')) + " °C, side 1<"))
      << lowest_text;

  // --slice-at with --report alone places the report's slices.
  const ProgramRun placed = section({"block.section", "--out", "placed", "--periods", "0", "--cell", "0.01", "--report",
                                     "placed.html", "--slice-at", "0.03,0.1,0.05"});
  ASSERT_EQ(0, placed.status) << placed.err;
  EXPECT_NE(std::string::npos, read_file(dir / "placed.html").find("Slice z = 0.05 m"));
}

}  // namespace
}  // namespace heatcap::testing
