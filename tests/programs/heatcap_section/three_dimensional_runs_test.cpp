// Runs of the built heatcap-section on sections with a length: the
// perforated block with its bed joint through heatcap's declaration and
// heatcap-dyn, and the outputs of the plane that such a section refuses.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/section_program_runs.h"

namespace heatcap::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kBlock = fs::path(HEATCAP_EXAMPLES) / "perforated-block-3d.section";

struct ThreeDimensionalRun : SectionProgramRuns {};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(ThreeDimensionalRun, ThePerforatedBlockWithABedJointIsDeclaredByHeatcapWithDimensionThree) {
  fs::copy_file(kBlock, dir / "block.section");
  const ProgramRun made = section({"block.section", "--out", "out", "--periods", "0,86400"});
  ASSERT_EQ(0, made.status) << made.err;
  EXPECT_NE(std::string::npos, made.out.find("a three-dimensional section of 6 boxes")) << made.out;
  EXPECT_NE(std::string::npos, made.out.find(" x 32 cells\n")) << made.out;  // x × y × z, 125 mm along z
  EXPECT_NE(std::string::npos, made.out.find("within 1 % of the largest")) << made.out;
  // The slots stop at the joint: their own extent along z, b across the heat flow the slot's 12 mm.
  const std::size_t slot = made.out.find("\n  slot#4 ");
  ASSERT_NE(std::string::npos, slot) << made.out;
  EXPECT_EQ("  slot#4                 20 - 32         130 - 150           0 - 119         20       12  ISO 6946",
            made.out.substr(slot + 1, made.out.find('\n', slot + 1) - slot - 1).substr(0, 98));
  const double u = number_after(made.out, "\nU = ");

  // heatcap asks 2 or 3 and, for 3, the length right after.
  const std::vector<std::string> answers = lines_of(read_file(dir / "out/answers.txt"));
  ASSERT_EQ(9U, answers.size());
  EXPECT_EQ("3", answers[2]);
  EXPECT_EQ("0.125", answers[3]);
  EXPECT_EQ("0.075", answers[4]);
  EXPECT_EQ("0.175", answers[5]);
  const std::string folder = read_file(dir / "out/folder.json");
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
  for (const std::string& line : lines_of(dyn.out)) {
    if (line.rfind("86400", 0) == 0) row = line;
  }
  std::istringstream fields(row);
  double period_s = 0, period_h = 0, dyn_u = 0;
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
  EXPECT_EQ(std::string::npos, svg.find("nan"));
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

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
  EXPECT_FALSE(fs::exists(dir / "wall"));
}

TEST_F(ThreeDimensionalRun, TheOutputsDrawnInThePlaneAreRefused) {
  fs::copy_file(kBlock, dir / "block.section");
  for (const std::vector<std::string>& extra : std::vector<std::vector<std::string>>{
           {"--report", "block.html"}, {"--probe", "0.01,0.01"}, {"--preview", "--svg", "b.svg"}}) {
    std::vector<std::string> arguments = {"block.section", "--out", "out"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const ProgramRun refused = section(arguments);
    EXPECT_EQ(2, refused.status) << extra.front();
    EXPECT_EQ("heatcap-section: " + extra.front() +
                  ": block.section is a three-dimensional section (it has a length); its matrices and its --svg "
                  "slices are made, but it has no preview, report or temperatures at points, which are drawn in the "
                  "plane of a two-dimensional one\nRun heatcap-section --help for the options.\n",
              refused.err);
    EXPECT_FALSE(fs::exists(dir / "out"));
  }
}

}  // namespace
}  // namespace heatcap::testing
