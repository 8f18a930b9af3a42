// Runs of the built heatcap-section: exit statuses, messages, the files
// written (or not), and heatcap run on what it writes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "formats/matrix_file.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/section_fixtures.h"

namespace heatcap::testing {
namespace {

namespace fs = std::filesystem;

const std::string kSection = HEATCAP_SECTION_BINARY;
const std::string kHeatcap = HEATCAP_BINARY;

// The README's wall, one material throughout, a small block with a cavity.
const char* const kWall = section::testing::kPlasteredBrick;
const char* const kHomogeneous = section::testing::kHomogeneousBrick;
const char* const kBlock = section::testing::kBlockWithCavity;

struct SectionRun : ::testing::Test {
  ScratchFolder scratch;
  ScratchFolder console;  // the runs' standard output and error, outside `dir`
  fs::path dir = scratch.path();

  ProgramRun section(const std::vector<std::string>& arguments) { return run(kSection, arguments, dir, {}); }
  ProgramRun heatcap_on(const fs::path& folder) { return run(kHeatcap, {}, folder, folder / "answers.txt"); }
  ProgramRun run(const std::string& program, const std::vector<std::string>& arguments, const fs::path& folder,
                 const fs::path& input) {
    ProgramRun done = run_program(program, arguments, folder, input, console.path());
    EXPECT_FALSE(done.timed_out) << program;
    return done;
  }
  void write(const std::string& name, const std::string& text) { write_file(dir / name, text); }
};

TEST_F(SectionRun, LayeredWallWritesTheFolderAndTellsHowToRunHeatcap) {
  write("wall.section", kWall);
  const ProgramRun run = section({"wall.section", "--out", "out", "--periods", "0,3600,86400,604800"});
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_EQ("", run.err);
  EXPECT_EQ(
      "wall.section: a layered wall of 3 layers, 0.25 m wide and 0.365 m thick; exact transfer matrices\n"
      "surface resistances 0.13 m²K/W (side 1) and 0.13 m²K/W (side 2); the matrices are from environment to "
      "environment, with them\n"
      "\n"
      "  period   U, |Y12|  decrement        κ1        κ2         κ\n"
      "       h    W/(m²K)     factor  kJ/(m²K)  kJ/(m²K)  kJ/(m²K)\n"
      "  steady     0.9548\n"
      "       1  5.017e-09  5.255e-09     3.879     3.879    23.373\n"
      "      24    0.07811     0.0818    57.231    57.231   105.594\n"
      "     168     0.7226     0.7568   224.883   224.883   263.244\n"
      "\n"
      "wrote out/PERIODS, 4 matrix files and out/answers.txt\n"
      "run heatcap on them: (cd out && " +
          fs::path(kHeatcap).string() + " < answers.txt)\n",
      run.out);
  EXPECT_EQ((std::vector<std::string>{"0.ILW", "3600.ILW", "604800.ILW", "86400.ILW", "PERIODS", "answers.txt"}),
            folder_listing(dir / "out"));
  EXPECT_EQ("Perioden\n0\n3600\n86400\n604800\n", read_file(dir / "out/PERIODS"));
  EXPECT_EQ("wall.section, matrices by heatcap-section (exact layers)\nwall\n2\n0.25\n0.365\n1583.5616\n0.13\n24.0\n",
            read_file(dir / "out/answers.txt"));
  // The steady matrix: U · width on the off-diagonal, flows counted out of the section.
  const std::string steady = read_file(dir / "out/0.ILW");
  ASSERT_EQ(kMatrixFileBytes, steady.size());
  const CondMatrix l = decode_matrix(std::span<const unsigned char, kMatrixFileBytes>(
      reinterpret_cast<const unsigned char*>(steady.data()), kMatrixFileBytes));
  const double u = 1 / (0.13 + 0.03 / 0.7 + 0.335 / 0.45 + 0.13);
  EXPECT_NEAR(-u * 0.25, l.l11.re.value(), 1e-15);
  EXPECT_NEAR(u * 0.25, l.l12.re.value(), 1e-15);
  EXPECT_EQ(l.l12.re.value(), l.l21.re.value());
  EXPECT_EQ(0, l.l12.im.value());
}

/// The number after a label in heatcap's console output.
double heatcap_value(const std::string& out, const std::string& label) {
  const std::size_t at = out.find(label);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << label << " in\n" << out;
    return 0;
  }
  return std::strtod(out.c_str() + at + label.size(), nullptr);
}

/// κ of the 24 h row of heatcap-section's table, kJ/(m²K): its last word.
double section_kappa_at_one_day(const std::string& out) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string period, word;
    words >> period;
    if (period != "24") continue;
    while (words >> word) {
    }
    return std::stod(word);
  }
  ADD_FAILURE() << "no 24 h row in\n" << out;
  return 0;
}

TEST_F(SectionRun, HeatcapRecoversTheMaterialOfAHomogeneousSection) {
  write("brick.section", kHomogeneous);
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{}, std::vector<std::string>{"--numeric"}, std::vector<std::string>{"--rs", "0.04"},
        std::vector<std::string>{"--surface-to-surface"}}) {
    std::vector<std::string> arguments = {"brick.section", "--out", "out", "--periods", "0,3600,86400,604800"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const ProgramRun made = section(arguments);
    ASSERT_EQ(0, made.status) << made.err;
    const ProgramRun heatcap = heatcap_on(dir / "out");
    ASSERT_EQ(0, heatcap.status) << heatcap.err;
    const std::string label = extra.empty() ? "exact" : extra[0];
    EXPECT_NEAR(0.45, heatcap_value(heatcap.out, "aequivalente Waermeleitfaehigkeit:"), 0.00045) << label;
    EXPECT_NEAR(1.0, heatcap_value(heatcap.out, "aequivalente Waermekapazitaet:"), 0.001) << label;
    // heatcap prints κ to the same three decimals of kJ/(m²K).
    EXPECT_NEAR(section_kappa_at_one_day(made.out), heatcap_value(heatcap.out, "wirksame Waermespeicherkapazitaet:"),
                0.0011)
        << label;
  }
}

TEST_F(SectionRun, HeatcapsKappaOfATwoDimensionalSectionIsHeatcapSections) {
  write("block.section", kBlock);
  const ProgramRun made = section({"block.section", "--out", "out", "--periods", "0,86400"});
  ASSERT_EQ(0, made.status) << made.err;
  const ProgramRun heatcap = heatcap_on(dir / "out");
  ASSERT_EQ(0, heatcap.status) << heatcap.err;
  EXPECT_NEAR(section_kappa_at_one_day(made.out), heatcap_value(heatcap.out, "wirksame Waermespeicherkapazitaet:"),
              0.0011);
}

TEST_F(SectionRun, BadInputEndsWithAMessageAndLeavesTheFolderAsItWas) {
  write("wall.section", kWall);
  write("bad.section", "width 0.25\nmaterial brick 0.45 1600\n");
  write("fine.section", std::string(kWall) + "cell 0.00001\n");
  write("P", "Perioden\n0\n3600\n3600\n");
  write("NOPE", "Perioden\n1\n");
  fs::create_directory(dir / "out");
  write("out/PERIODS", "earlier\n");
  fs::create_directory(dir / "out/answers.txt");  // a folder where a file must go
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"bad.section", "--out", "out"}, "bad.section:2:25: expected the specific heat capacity in J/(kg·K)\n"},
      {{"missing.section", "--out", "out"}, "cannot read missing.section: No such file or directory\n"},
      {{"out", "--out", "out"}, "cannot read out: Is a directory\n"},
      {{"fine.section", "--out", "out", "--numeric"},
       "fine.section:7:6: a cell of 1e-05 m gives a grid of 912500000 cells, more than the limit of 1000000 cells\n"},
      {{"wall.section", "--out", "out", "--cell", "0.0002", "--convergence", "--numeric"},
       "--cell 0.0002 gives a grid of 2281250 cells and, halved for the convergence check, 9125000 cells, more than "
       "the limit of 1000000 cells\n"},
      {{"wall.section", "--out", "out", "--periods-file", "P"}, "P: 3600 s is given twice\n"},
      {{"wall.section", "--out", "out", "--periods-file", "NOPE"},
       "NOPE: the first period must be 0, the steady state\n"},
      {{"wall.section", "--out", "out", "--periods-file", "none"}, "cannot read none: No such file or directory\n"},
      {{"wall.section", "--out", "out"}, "cannot replace out/answers.txt: Is a directory\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = section(c.arguments);
    EXPECT_EQ(1, run.status) << c.message;
    EXPECT_EQ(c.message, run.err);
    EXPECT_EQ("", run.out) << c.message;
    EXPECT_EQ((std::vector<std::string>{"PERIODS", "answers.txt"}), folder_listing(dir / "out")) << c.message;
    EXPECT_EQ("earlier\n", read_file(dir / "out/PERIODS")) << c.message;
  }
}

TEST_F(SectionRun, UsageErrorsEndWithStatusTwoAndWriteNothing) {
  write("wall.section", kWall);
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{}, "FILE is required"},
      {{"wall.section", "--rs", "-1"}, "--rs: expected a surface resistance of 0 or more in m²K/W, got '-1'"},
      {{"wall.section", "--probe", "0.3,0.1"},
       "--probe 0.3,0.1: the point lies outside the section, 0 to 0.25 m along x and 0 to 0.365 m along y"},
      {{"wall.section", "--declare", "5"},
       "--declare 5: heatcap finds no period of 5 h in the list (its periods: 1, 2, 4, 6, 8, 12, 24, 48, 72, 120, "
       "168 h)"},
      {{"wall.section", "--periods", "0", "--declare", "24"},
       "--declare 24: heatcap finds no period of 24 h in the list (its periods: none)"},
      {{"wall.section", "--periods", "0,3600", "--declare", "2"},
       "--declare 2: heatcap finds no period of 2 h in the list (its periods: 1 h)"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = section(c.arguments);
    EXPECT_EQ(2, run.status) << c.message;
    EXPECT_EQ("heatcap-section: " + c.message + "\nRun heatcap-section --help for the options.\n", run.err);
    EXPECT_EQ("", run.out);
    EXPECT_EQ((std::vector<std::string>{"wall.section"}), folder_listing(dir)) << c.message;
  }
}

TEST_F(SectionRun, HelpAndVersion) {
  const ProgramRun version = section({"--version"});
  EXPECT_EQ(0, version.status);
  EXPECT_EQ("heatcap-section " HEATCAP_VERSION "\n", version.out);
  const ProgramRun help = section({"--help"});
  EXPECT_EQ(0, help.status);
  EXPECT_EQ(0U, help.out.find("heatcap-section: the conductance matrix files of a wall section for heatcap.\n"));
  EXPECT_EQ("", help.err);
}

TEST_F(SectionRun, PictureProbesAndConvergenceOfATwoDimensionalSection) {
  write("block.section", kBlock);
  fs::create_directory(dir / "pictures");
  const ProgramRun run = section({"block.section", "--periods", "0,86400", "--declare", "0", "--svg",
                                  "pictures/block.svg", "--probe", "0,0", "--probe", "0.03,0.04", "--temperatures",
                                  "-5,20", "--convergence", "--rs1", "0.13", "--rs2", "0.04"});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ((std::vector<std::string>{"0.ILW", "86400.ILW", "PERIODS", "answers.txt", "block.section", "pictures"}),
            folder_listing(dir));
  EXPECT_EQ(0U, read_file(dir / "pictures/block.svg").find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
  // answers.txt: all periods, the mean of the two surface resistances; the
  // density of clay over the block less its cavity (40 mm × 20 mm of air).
  EXPECT_EQ("block.section, matrices by heatcap-section (30 x 45 cells)\nblock\n2\n0.06\n0.09\n1363.1407\n0.085\n0.0\n",
            read_file(dir / "answers.txt"));
  const std::string out = run.out;
  EXPECT_NE(std::string::npos, out.find("grid of 30 x 45 cells\n"));
  EXPECT_NE(std::string::npos,
            out.find("convergence: the grid of 1350 cells against the one with every cell halved, 60 x 90 = 5400 "
                     "cells\n  period   largest relative change of an element\n  steady   "));
  EXPECT_NE(std::string::npos, out.find("steady state, environment 1 at -5 °C and environment 2 at 20 °C: heat flow "));
  EXPECT_NE(std::string::npos, out.find("\n  at x 0 m, y 0 m: "));
  EXPECT_NE(std::string::npos, out.find("\n  at x 0.03 m, y 0.04 m: "));
  EXPECT_NE(std::string::npos,
            out.find("note: heatcap takes one surface resistance for both sides; answers.txt gives it the mean, 0.085 "
                     "m²K/W"));
  EXPECT_NE(std::string::npos, out.find("run heatcap on them: " + fs::path(kHeatcap).string() + " < answers.txt\n"));
}

TEST_F(SectionRun, WithoutADayInTheListTheAnswersAskForAllPeriods) {
  write("wall.section", kWall);
  const ProgramRun run = section({"wall.section", "--periods", "0,3600"});
  ASSERT_EQ(0, run.status) << run.err;
  const std::string answers = read_file(dir / "answers.txt");
  EXPECT_EQ("\n0.13\n0.0\n", answers.substr(answers.size() - 10));
}

TEST_F(SectionRun, AFailedPictureWritesNoneOfTheFiles) {
  write("block.section", kBlock);
  const ProgramRun run = section({"block.section", "--periods", "0", "--svg", "no/such/folder/b.svg"});
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("cannot write no/such/folder/b.svg: No such file or directory\n", run.err);
  EXPECT_EQ((std::vector<std::string>{"block.section"}), folder_listing(dir));
}

TEST_F(SectionRun, AFileNamedTwiceIsAUsageErrorAndWritesNothing) {
  write("wall.section", kWall);
  fs::create_directory(dir / "old");
  write("old/1800.ILW", "earlier\n");
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"wall.section", "--out", "new", "--svg", "new/PERIODS", "--periods", "0,1800"},
       "new/PERIODS names the same file as new/PERIODS"},
      {{"wall.section", "--out", "old", "--svg", "old/1800.ILW", "--periods", "0,1800"},
       "old/1800.ILW names the same file as old/1800.ILW"},
      {{"wall.section", "--out", "old", "--svg", "old/./answers.txt", "--periods", "0"},
       "old/./answers.txt names the same file as old/answers.txt"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = section(c.arguments);
    EXPECT_EQ(2, run.status) << c.message;
    EXPECT_EQ("heatcap-section: " + c.message +
                  "; a run writes each file once\nRun heatcap-section --help for the "
                  "options.\n",
              run.err);
    EXPECT_EQ((std::vector<std::string>{"old", "wall.section"}), folder_listing(dir)) << c.message;
    EXPECT_EQ((std::vector<std::string>{"1800.ILW"}), folder_listing(dir / "old")) << c.message;
  }
}

TEST_F(SectionRun, AFailedRunRemovesEveryFolderItMade) {
  write("block.section", kBlock);
  const ProgramRun run = section({"block.section", "--periods", "0", "--out", "a/b/c", "--svg", "no/b.svg"});
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("cannot write no/b.svg: No such file or directory\n", run.err);
  EXPECT_EQ((std::vector<std::string>{"block.section"}), folder_listing(dir));
}

TEST_F(SectionRun, ALinkPlantedInTheFolderIsNeverWrittenThrough) {
  write("wall.section", kWall);
  write("victim.txt", "mine\n");
  fs::create_directory(dir / "out");
  for (const char* name : {".answers.txt.new1", ".PERIODS.new1", "answers.txt"}) {
    fs::create_symlink("../victim.txt", dir / "out" / name);
  }
  const ProgramRun run = section({"wall.section", "--out", "out", "--periods", "0"});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ("mine\n", read_file(dir / "victim.txt"));
  EXPECT_FALSE(fs::is_symlink(dir / "out/answers.txt"));
  EXPECT_EQ(0U, read_file(dir / "out/answers.txt").find("wall.section, matrices by heatcap-section"));
  EXPECT_EQ((std::vector<std::string>{"out", "victim.txt", "wall.section"}), folder_listing(dir));
}

}  // namespace
}  // namespace heatcap::testing
