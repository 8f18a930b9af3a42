// Runs of the built heatcap-section on masonry units: the clay block
// example through heatcap, cavities and includes, and the preview.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cavities/air_cavity.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/section_program_runs.h"

namespace heatcap::testing {
namespace {

namespace fs = std::filesystem;

// Runs heatcap-section on blocks with air slots and compares the result with the cavity rule
// called directly from the library. The clay block is solved twice, once from the example and once
// from a text that spells out its slots as plain materials, and both must give the same matrix
// files. The other tests follow faults through included files and check that a preview leaves
// nothing but its picture. Several of them count the lines of the printed cavity table that begin
// with `slot#`.
const fs::path kClayBlock = fs::path(HEATCAP_EXAMPLES) / "clay-block.section";

struct MasonryRun : SectionProgramRuns {};

/// The lines of a text that begin with `start` after their blanks.
std::vector<std::string> lines_starting(const std::string& text, const std::string& start) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // A line that is empty or all blanks has to be skipped first, because compare throws when it
    // starts at npos. The lines found keep their leading blanks.
    if (line.find_first_not_of(' ') != std::string::npos &&
        line.compare(line.find_first_not_of(' '), start.size(), start) == 0) {
      found.push_back(line);
    }
  }
  return found;
}

/// The same block in metres, slot by slot, each slot of a material of the
/// λ_eq that the cavity rule gives for its own size.
std::string clay_block_in_metres() {
  std::string text = "width 0.2475\nthickness 0.24\nmaterial clay 0.45 1600 1000\nfill clay\ncell 0.0015\n";
  for (int row = 0; row < 3; ++row) {
    for (int k = 0; k < 9; ++k) {
      // Sizes in millimetres: nine slots 25 mm apart in three rows 80 mm apart, the middle row
      // shifted by half a step. Its last slot runs from 7.5 + 200 + 12.5 = 220 to 238 mm, still
      // inside the width of 247.5 mm.
      const double x0 = 7.5 + 25 * k + (row == 1 ? 12.5 : 0), y0 = 25 + 80 * row;
      const std::string corners =
          fmt::format("{:g} {:g} {:g} {:g}", x0 / 1000, (x0 + 18) / 1000, y0 / 1000, (y0 + 30) / 1000);
      double x0_m = 0, x1_m = 0, y0_m = 0, y1_m = 0;
      // The corners are read back from the printed text, so the slot's size is the difference of
      // the numbers that stand in the description. Using 0.030 and 0.018 directly could differ in
      // the last bits and so change the conductivity.
      std::istringstream(corners) >> x0_m >> x1_m >> y0_m >> y1_m;
      const Result<cavities::CavityResistance> slot =
          cavities::cavity_resistance(cavities::Model::iso6946, y1_m - y0_m, x1_m - x0_m);
      // An ASSERT cannot be used in a function that returns a value, so a failure is recorded here
      // and the text goes on with a conductivity of 1.0.
      EXPECT_TRUE(slot.ok());
      const std::string name = fmt::format("air{}", row * 9 + k);
      // Seventeen significant digits bring a double back unchanged when it is read. Fewer could
      // shift the matrices, which are compared as text.
      text += fmt::format("material {} {:.17g} {} {}\nrect {} {}\n", name,
                          slot.ok() ? slot.value().conductivity_W_per_mK : 1.0, cavities::kAirDensity_kg_per_m3,
                          cavities::kAirSpecificHeat_J_per_kgK, name, corners);
    }
  }
  return text;
}

TEST_F(MasonryRun, TheClayBlockExampleGivesTheDeclarationOfItsSlotsOwnConductivity) {
  fs::copy_file(kClayBlock, dir / "clay-block.section");
  const ProgramRun made = section({"clay-block.section", "--out", "out", "--periods", "0,86400"});
  ASSERT_EQ(0, made.status) << made.err;
  EXPECT_NE(std::string::npos, made.out.find("27 unventilated air cavities")) << made.out;
  const std::vector<std::string> rows = lines_starting(made.out, "slot#");
  ASSERT_EQ(27U, rows.size()) << made.out;
  // Every slot is 30 mm along the heat flow and 18 mm across it.
  const Result<cavities::CavityResistance> slot = cavities::cavity_resistance(cavities::Model::iso6946, 0.030, 0.018);
  ASSERT_TRUE(slot.ok());
  for (const std::string& row : rows) {
    EXPECT_NE(std::string::npos, row.find("ISO 6946")) << row;
    // The conductivity is the last column, read from the last blank onwards. The tolerance of 5e-5
    // is half a unit of the fourth decimal.
    EXPECT_NEAR(slot.value().conductivity_W_per_mK, std::strtod(row.c_str() + row.rfind(' '), nullptr), 5e-5) << row;
  }
  const ProgramRun declared = heatcap_on(dir / "out");
  ASSERT_EQ(0, declared.status) << declared.err;
  // The slots make the block conduct less than its clay, more than its air.
  const double lambda = number_after(declared.out, "aequivalente Waermeleitfaehigkeit:");
  EXPECT_LT(lambda, 0.45);
  EXPECT_GT(lambda, slot.value().conductivity_W_per_mK);
  // The slots take 27 · 0.018 · 0.03 = 0.01458 of 0.0594 m², so the clay gives 1600 · 0.7545 =
  // 1207.3 kg/m³ and the air adds the remaining 0.3.
  EXPECT_NEAR(1207.6, number_after(declared.out, "Massendichte:"), 0.05);

  // Written slot by slot in metres, the block gives the same matrices.
  write("metres.section", clay_block_in_metres());
  const ProgramRun metres = section({"metres.section", "--out", "metres", "--periods", "0,86400"});
  ASSERT_EQ(0, metres.status) << metres.err;
  for (const char* file : {"0.ILW", "86400.ILW", "PERIODS"}) {
    // Whole files are compared without a tolerance, so both descriptions have to lead to the same
    // grid and the same material values.
    EXPECT_EQ(read_file(dir / "metres" / file), read_file(dir / "out" / file)) << file;
  }
}

TEST_F(MasonryRun, AnIncludedFileNamesItsOwnFaults) {
  fs::create_directory(dir / "lib");
  // The included file defines the clay and the slot that block.section uses after its include
  // line.
  write("lib/clay.section", "# example values\nmaterial clay 0.45 1600 1000\ncavity slot\n");
  write("lib/bad.section", "cavity slot -0.1\n");
  write("block.section",
        "units mm\ninclude lib/clay.section\nwidth 100\nthickness 50\nfill clay\n"
        "array slot 10 30 10 20 3 30 2 20 10\n");
  write("bad.section", "include lib/bad.section\n");
  write("missing.section", "width 0.1\n\n  include lib/none.section\n");
  const ProgramRun good = section({"block.section", "--out", "out", "--periods", "0"});
  ASSERT_EQ(0, good.status) << good.err;
  // The array asks for three by two slots, which gives six rows in the table.
  EXPECT_EQ(6U, lines_starting(good.out, "slot#").size()) << good.out;
  struct Case {
    std::string file, message;
  };
  const Case cases[] = {
      {"bad.section",
       "heatcap-section: lib/bad.section:1:13: the emissivity of a cavity's faces lies above 0 and at most 1, got "
       "-0.1\n"},
      {"missing.section",
       "heatcap-section: missing.section:3:11: cannot include 'lib/none.section': cannot read lib/none.section: No "
       "such file or "
       "directory\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = section({c.file, "--out", "faulty"});
    EXPECT_EQ(1, run.status) << c.file;
    EXPECT_EQ(c.message, run.err);
    EXPECT_FALSE(fs::exists(dir / "faulty")) << c.file;
  }
}

TEST_F(MasonryRun, APreviewDrawsAndSummarisesWithoutSolving) {
  fs::copy_file(kClayBlock, dir / "clay-block.section");
  const ProgramRun preview = section({"clay-block.section", "--preview", "--svg", "block.svg", "--out", "out"});
  ASSERT_EQ(0, preview.status) << preview.err;
  // --out is given as well, yet no such folder may appear: the listing holds the picture and the
  // copied description alone.
  EXPECT_EQ((std::vector<std::string>{"block.svg", "clay-block.section"}), folder_listing(dir));
  EXPECT_NE(std::string::npos, preview.out.find("preview, not solved")) << preview.out;
  EXPECT_NE(std::string::npos, preview.out.find("\ngrid: 178 x 162 cells = 28836 from the description's cell\n"))
      << preview.out;
  // The same density as in the solved run, here checked to two decimals.
  EXPECT_NEAR(1207.57, number_after(preview.out, "mean density "), 0.005);
  EXPECT_EQ(27U, lines_starting(preview.out, "slot#").size());
  EXPECT_EQ(std::string::npos, preview.out.find("period")) << preview.out;
  const std::string svg = read_file(dir / "block.svg");
  EXPECT_NE(std::string::npos, svg.find("class=\"grid\""));
  EXPECT_NE(std::string::npos, svg.find("class=\"labels\""));
  // Isotherms need a temperature field, which a preview does not compute.
  EXPECT_EQ(std::string::npos, svg.find("isotherm"));

  const ProgramRun without = section({"clay-block.section", "--preview", "--out", "out"});
  EXPECT_EQ(2, without.status);
  EXPECT_EQ(
      "heatcap-section: --preview draws the section: give --svg FILE for it\nRun heatcap-section --help for the "
      "options.\n",
      without.err);
  // The listing is the same as after the first run, so the refused one added no file.
  EXPECT_EQ((std::vector<std::string>{"block.svg", "clay-block.section"}), folder_listing(dir));
}

}  // namespace
}  // namespace heatcap::testing
