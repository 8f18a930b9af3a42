// Runs of the built heatcap-section on junctions: the faults of a junction's
// geometry at their lines with nothing written, the files of a run, and
// heatcap and heatcap-dyn on the folder of a junction of two environments.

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

const std::string& kSection = kSectionProgram;
const std::string& kHeatcap = kHeatcapProgram;
const std::string kDyn = HEATCAP_DYN_BINARY;

/// One brick throughout, 0.25 m by 0.365 m, between two environments on
/// y = 0 and y = 0.365 m.
const std::string kBrick =
    "size 0.25 0.365\nmaterial brick 0.45 1600 1000\nfill brick\nenvironment one 20\nenvironment two 0\n"
    "boundary one 0.13 0 0 0.25 0\nboundary two 0.13 0 0.365 0.25 0.365\nflank one two 0.25 x 0.1\ncell 0.01\n";

struct JunctionRun : SectionProgramRuns {};

TEST_F(JunctionRun, FaultsOfTheGeometryAreReportedAtTheirLines) {
  const std::string head = "size 1 1\nmaterial m 1 1000 1000\nfill m\nenvironment a 20\nenvironment b 0\n";
  struct Case {
    std::string lines;
    std::string message;
  };
  const Case cases[] = {
      {"boundary a 0 0 0 1 0\nboundary b 0 0 1 1 1\nboundary b 0.1 0.5 0 1 0\n",
       "j.section:8:1: the segment lies on faces that an earlier boundary already holds"},
      {"boundary a 0 0 0 1 0\nboundary b 0 0 1 1 1\nboundary b 0 0.5 0.2 0.5 0.8\n",
       "j.section:8:1: no exposed face of the body lies on the segment"},
      {"boundary a 0 0 0 1 0\n",
       "j.section:5:1: environment 'b' has no face: no boundary ties an exposed face of "
       "the body to it"},
      {"boundary a 0 0 0 1 0\nboundary b 0 0 1 1 1\nflank a b 1 y 0.5\n",
       "j.section:8:1: the flank line y = 0.500000 does not cross the body from 'a''s face to 'b''s"},
      {"boundary a 0 0 0 1 0.5\n",
       "j.section:6:14: the boundary segment is neither horizontal (y0 = y1) nor "
       "vertical (x0 = x1)"},
      {"boundary c 0 0 0 1 0\n", "j.section:6:10: unknown environment 'c' (defined: a, b)"},
  };
  for (const Case& c : cases) {
    write_file(dir / "j.section", head + c.lines);
    const ProgramRun done = run(kSection, {"j.section", "--out", "out", "--periods", "0"}, dir, {});
    EXPECT_EQ(1, done.status) << c.lines;
    EXPECT_EQ("heatcap-section: " + c.message + "\n", done.err) << c.lines;
    EXPECT_FALSE(fs::exists(dir / "out")) << c.lines;
  }
}

TEST_F(JunctionRun, HeatcapAndHeatcapDynRunOnTheFolderOfATwoEnvironmentJunction) {
  write_file(dir / "brick.section", kBrick);
  const ProgramRun made = run(kSection, {"brick.section", "--out", "out", "--periods", "0,3600,86400"}, dir, {});
  ASSERT_EQ(0, made.status) << made.err;
  for (const char* name : {"coupling.csv", "psi.csv", "surface.csv", "PERIODS", "0.ILW", "86400.ILW", "answers.txt"}) {
    EXPECT_TRUE(fs::exists(dir / "out" / name)) << name;
  }
  EXPECT_EQ(0U, read_file(dir / "out" / "coupling.csv")
                    .find("period_s,environment_i,environment_j,L_re_W_per_mK,L_im_W_per_mK,estimated_error_W_per_mK\n"
                          "0,one,one,"));
  const ProgramRun heatcap = run(kHeatcap, {}, dir / "out", dir / "out" / "answers.txt");
  ASSERT_EQ(0, heatcap.status) << heatcap.err;
  EXPECT_NEAR(0.45, number_after(heatcap.out, "aequivalente Waermeleitfaehigkeit:"), 0.00045);
  EXPECT_NEAR(1.0, number_after(heatcap.out, "aequivalente Waermekapazitaet:"), 0.001);
  fs::create_directories(dir / "dyn");
  const ProgramRun dyn = run(
      kDyn, {"out", "--out", "dyn", "--width", "0.25", "--included-rs", "0.13,0.13", "--rs1", "0.13", "--rs2", "0.13"},
      dir, {});
  ASSERT_EQ(0, dyn.status) << dyn.err;
  // U of the layers in its table: 1 / (0.13 + 0.365 / 0.45 + 0.13).
  EXPECT_NE(std::string::npos, dyn.out.find("0.9336100")) << dyn.out;
}

TEST_F(JunctionRun, PictureDrawsTheEnvironmentsAndTheLowestSurfacePoints) {
  write_file(dir / "brick.section", kBrick);
  const ProgramRun made = run(kSection, {"brick.section", "--out", "out", "--periods", "0", "--svg", "j.svg"}, dir, {});
  ASSERT_EQ(0, made.status) << made.err;
  const std::string svg = read_file(dir / "j.svg");
  for (const char* part : {"class=\"environments\"", "data-environment=\"one\"", "data-environment=\"two\"",
                           "class=\"lowest-surface-points\"", "<circle", "17.57 °C", "class=\"isotherms\""}) {
    EXPECT_NE(std::string::npos, svg.find(part)) << part;
  }
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

}  // namespace
}  // namespace heatcap::testing
