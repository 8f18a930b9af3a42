// Runs of the built heatcap-section: exit statuses, messages, the files
// written (or not), and heatcap and heatcap-dyn run on what it writes.

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/folder_description.h"
#include "formats/matrix_file.h"
#include "solvers/solver_factory.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/section_fixtures.h"
#include "support/section_program_runs.h"

namespace heatcap::testing {
namespace {

namespace fs = std::filesystem;

const std::string& kHeatcap = kHeatcapProgram;
const std::string kDyn = HEATCAP_DYN_BINARY;

// The README's wall, one material throughout, a small block with a cavity.
const char* const kWall = section::testing::kPlasteredBrick;
const char* const kHomogeneous = section::testing::kHomogeneousBrick;
const char* const kBlock = section::testing::kBlockWithCavity;

// getline drops the newlines, so a text that ends in one gives no empty last line, while an empty
// line in between stays and counts. The tests rely on that when they take a line of answers.txt by
// its index.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The shared fixture unchanged, under a name of its own for this suite.
struct SectionRun : SectionProgramRuns {};

TEST_F(SectionRun, LayeredWallWritesTheFolderAndTellsHowToRunHeatcap) {
  write("wall.section", kWall);
  const ProgramRun run = section({"wall.section", "--out", "out", "--periods", "0,3600,86400,604800"});
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_EQ("", run.err);
  // Two pairs of surface resistances are at work. The matrices hold 0.13 on both sides, while the
  // table is for the building situation with 0.13 and 0.04: U = 1 / (0.13 + 0.7873016 + 0.04) =
  // 1.044603. The steady state has no row in the table, so four periods give three rows.
  EXPECT_EQ(
      "wall.section: a layered wall of 3 layers, 0.25 m wide and 0.365 m thick; exact transfer matrices\n"
      "surface resistances 0.13 m²K/W (side 1) and 0.13 m²K/W (side 2); the matrices are from environment to "
      "environment, with them\n"
      "\n"
      "building situation: Rs1 = 0.13 m²K/W (side 1), Rs2 = 0.04 m²K/W (side 2)\n"
      "U = 1.044603 W/(m2K)\n"
      "  T         |Y12|             f      kappa1      kappa2   kappa eff\n"
      "[h]     [W/(m2K)]           [-]  [kJ/(m2K)]  [kJ/(m2K)]  [kJ/(m2K)]\n"
      "  1  1.247570e-08  1.194301e-08    3.879166    9.645530    23.37334\n"
      " 24     0.1156745     0.1107353    57.69064    84.75500    105.5942\n"
      "168     0.8462221     0.8100898    216.1466    263.3388    263.2440\n"
      "\n"
      "wrote out/PERIODS, 4 matrix files and out/answers.txt\n"
      "run heatcap on them: (cd out && " +
          fs::path(kHeatcap).string() + " < answers.txt)\n",
      run.out);
  // The names are sorted as text, not by number, so 604800.ILW stands before 86400.ILW; PERIODS
  // keeps the order of the option.
  EXPECT_EQ((std::vector<std::string>{"0.ILW", "3600.ILW", "604800.ILW", "86400.ILW", "PERIODS", "answers.txt",
                                      "folder.json"}),
            folder_listing(dir / "out"));
  EXPECT_EQ("Perioden\n0\n3600\n86400\n604800\n", read_file(dir / "out/PERIODS"));
  EXPECT_EQ("wall.section, matrices by heatcap-section (exact layers)\nwall\n2\n0.25\n0.365\n1583.5616\n0.13\n24.0\n",
            read_file(dir / "out/answers.txt"));
  // The steady matrix: U · width on the off-diagonal, flows counted out of the section.
  const std::string steady = read_file(dir / "out/0.ILW");
  ASSERT_EQ(kMatrixFileBytes, steady.size());
  const CondMatrix l = decode_matrix(std::span<const unsigned char, kMatrixFileBytes>(
      reinterpret_cast<const unsigned char*>(steady.data()), kMatrixFileBytes));
  // U with the resistances inside the matrices, 0.13 on both sides: 1 / 1.0473016 = 0.95483, not
  // the 1.044603 of the console. Times the width of 0.25 m it gives about 0.23871 for L12 and the
  // negative of that for L11.
  const double u = 1 / (0.13 + 0.03 / 0.7 + 0.335 / 0.45 + 0.13);
  EXPECT_NEAR(-u * 0.25, l.l11.re.value(), 1e-15);
  EXPECT_NEAR(u * 0.25, l.l12.re.value(), 1e-15);
  // Equal to the last bit, not just nearly: the steady matrix is symmetric, and it has no
  // imaginary part, as nothing varies in time.
  EXPECT_EQ(l.l12.re.value(), l.l21.re.value());
  EXPECT_EQ(0, l.l12.im.value());
}

TEST_F(SectionRun, FolderJsonSaysWhatTheFolderHolds) {
  write("wall.section", kWall);
  write("block.section", kBlock);
  struct Case {
    std::vector<std::string> arguments;
    SectionKind kind;
    double width_m, thickness_m, rs1, rs2;
  };
  // Three kinds of solution: layers by the exact formula, the same layers on a grid, and a
  // two-dimensional block. The last case gives --rs 0.1 together with --surface-to-surface; its
  // matrices then leave the resistances out, so folder.json must say 0 and 0 and not repeat the
  // 0.1.
  const Case cases[] = {
      {{"wall.section", "--periods", "0,3600"}, SectionKind::layered_exact, 0.25, 0.365, 0.13, 0.13},
      {{"wall.section", "--periods", "0,3600", "--numeric", "--rs1", "0.13", "--rs2", "0.04"},
       SectionKind::layered_grid,
       0.25,
       0.365,
       0.13,
       0.04},
      {{"block.section", "--periods", "0,86400", "--surface-to-surface", "--rs", "0.1"},
       SectionKind::two_dimensional_grid,
       0.06,
       0.09,
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments.back());
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--out", "out"});
    const ProgramRun made = section(arguments);
    ASSERT_EQ(0, made.status) << made.err;
    const Result<FolderDescription> read = parse_folder_description(read_file(dir / "out/folder.json"), "folder.json");
    // Without a parsed description there is no value to read, so the test stops here with the
    // parser's own message.
    ASSERT_TRUE(read) << read.problem().message;
    const FolderDescription& folder = read.value();
    EXPECT_EQ("heatcap-section", folder.program);
    EXPECT_EQ(HEATCAP_VERSION, folder.program_version);
    EXPECT_EQ(c.arguments[0], folder.description_file);
    EXPECT_EQ(c.arguments[0], folder.title);
    EXPECT_EQ(c.kind, folder.kind);
    EXPECT_EQ(2, folder.dimension);
    EXPECT_EQ(c.width_m, folder.width_m);
    EXPECT_EQ(1, folder.length_m);
    EXPECT_NEAR(c.thickness_m, folder.thickness_m, 1e-15);
    // answers.txt holds the density as heatcap's single.
    EXPECT_EQ(static_cast<float>(std::stod(split_lines(read_file(dir / "out/answers.txt")).at(5))),
              static_cast<float>(folder.mean_density_kg_per_m3));
    EXPECT_EQ(c.rs1, folder.included().side1_m2K_per_W);
    EXPECT_EQ(c.rs2, folder.included().side2_m2K_per_W);
    // The test stops here on another count, before the two elements are indexed.
    ASSERT_EQ(2U, folder.environments.size());
    EXPECT_EQ("side 1", folder.environments[0].name);
    EXPECT_EQ("side 2", folder.environments[1].name);
    // The periods of PERIODS, in its order.
    std::vector<std::string> listed = split_lines(read_file(dir / "out/PERIODS"));
    // The first line is the heading Perioden, which is no number and would make stol throw; the
    // rest must match folder.json one to one.
    listed.erase(listed.begin());
    ASSERT_EQ(listed.size(), folder.periods_s.size());
    for (std::size_t k = 0; k < listed.size(); ++k) EXPECT_EQ(std::stol(listed[k]), folder.periods_s[k]);
  }
}

/// κ of the 24 h row of heatcap-section's table, kJ/(m²K): its last word.
double section_kappa_at_one_day(const std::string& out) {
  // Finds the row by its first word, so no line above the table may begin with a lone 24. The
  // inner loop reads until the line is used up, and the failed read at its end leaves `word` as it
  // was: from the row 24, 0.1156745, 0.1107353, 57.69064, 84.75500, 105.5942 it returns 105.5942.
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
  // The same brick by the exact formula, on a grid, with another surface resistance and with none.
  // Conductivity and heat capacity belong to the material alone, so heatcap must find 0.45 and 1.0
  // from all four sets of matrices, within 0.1 %.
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
    EXPECT_NEAR(0.45, number_after(heatcap.out, "aequivalente Waermeleitfaehigkeit:"), 0.00045) << label;
    EXPECT_NEAR(1.0, number_after(heatcap.out, "aequivalente Waermekapazitaet:"), 0.001) << label;
    // heatcap prints κ to the same three decimals of kJ/(m²K).
    EXPECT_NEAR(section_kappa_at_one_day(made.out), number_after(heatcap.out, "wirksame Waermespeicherkapazitaet:"),
                0.0011)
        << label;
  }
}

// The same agreement where no formula for layers applies: the cavity makes the heat flow
// two-dimensional, the matrices come from the grid, and both programs must still report the same
// κ.
TEST_F(SectionRun, HeatcapsKappaOfATwoDimensionalSectionIsHeatcapSections) {
  write("block.section", kBlock);
  const ProgramRun made = section({"block.section", "--out", "out", "--periods", "0,86400"});
  ASSERT_EQ(0, made.status) << made.err;
  const ProgramRun heatcap = heatcap_on(dir / "out");
  ASSERT_EQ(0, heatcap.status) << heatcap.err;
  EXPECT_NEAR(section_kappa_at_one_day(made.out), number_after(heatcap.out, "wirksame Waermespeicherkapazitaet:"),
              0.0011);
}

/// A console table of the characteristics: per row, the cells by the
/// column's "name [unit]". Names are apart by two spaces or more, cells
/// hold none.
std::vector<std::map<std::string, std::string>> table_rows(const std::string& table) {
  std::istringstream lines(table);
  std::string names_line, units_line;
  std::getline(lines, names_line);
  std::getline(lines, units_line);
  std::vector<std::string> names(1);
  // Splits the names at two or more spaces, since a name may hold one: "kappa eff" stays whole.
  // The indent of the line leaves an empty first name, which is removed further down. Units hold
  // no spaces and are read as words, then joined to the names by position, so that T and [h] make
  // the key "T [h]".
  for (std::size_t i = 0; i < names_line.size(); ++i) {
    const bool apart = names_line.compare(i, 2, "  ") == 0;
    if (apart) {
      while (i + 1 < names_line.size() && names_line[i + 1] == ' ') ++i;
      names.emplace_back();
    } else {
      names.back() += names_line[i];
    }
  }
  std::vector<std::string> units;
  std::istringstream unit_words(units_line);
  for (std::string unit; unit_words >> unit;) units.push_back(unit);
  if (!names.empty() && names.front().empty()) names.erase(names.begin());
  // A name without a unit would shift the keys after it, so the counts must agree; the loop over
  // the cells still ends with the shorter list.
  EXPECT_EQ(names.size(), units.size()) << table;
  std::vector<std::map<std::string, std::string>> rows;
  // The first empty line ends the table, so the text after it, such as the list of files written,
  // is not taken for rows.
  for (std::string line; std::getline(lines, line) && !line.empty();) {
    std::istringstream words(line);
    std::map<std::string, std::string>& row = rows.emplace_back();
    for (std::size_t i = 0; i < names.size() && i < units.size(); ++i) words >> row[names[i] + " " + units[i]];
  }
  return rows;
}

TEST_F(SectionRun, SummaryShowsWhatHeatcapDynShowsOfTheFolder) {
  // heatcap-dyn on the folder, by its folder.json or told everything: the
  // same building situation, the same U and the same cells in every column
  // of the summary. Without options both show the same situation.
  write("wall.section", kWall);
  write("block.section", kBlock);
  struct Case {
    std::vector<std::string> section;
    std::vector<std::string> dyn;
  };
  // Each case makes a folder with `section` and evaluates it with `dyn`. Where `dyn` gives --width
  // or the included resistances, it states by hand what folder.json already holds, and the result
  // must not change. --situation 0.1,0.04 adds resistances to matrices that have none, and 0.25,0
  // puts another pair in place of the included one; both are accepted because the wall is layered.
  const Case cases[] = {
      {{"wall.section"}, {}},
      {{"wall.section", "--rs1", "0.13", "--rs2", "0.04"},
       {"--width", "0.25", "--included-rs", "0.13,0.04", "--rs1", "0.13", "--rs2", "0.04"}},
      {{"wall.section", "--rs1", "0.1", "--rs2", "0.04", "--surface-to-surface", "--situation", "0.1,0.04"},
       {"--width", "0.25", "--surface-to-surface", "--rs1", "0.1", "--rs2", "0.04"}},
      {{"wall.section", "--situation", "0.25,0"}, {"--rs1", "0.25", "--rs2", "0"}},
      {{"wall.section", "--surface-to-surface"}, {"--dim", "2", "--width", "0.25"}},
      {{"block.section", "--periods", "0,3600,86400"}, {}},
      {{"block.section", "--periods", "0,3600,86400", "--rs1", "0.13", "--rs2", "0.04"}, {}},
      {{"block.section", "--periods", "0,3600,86400"},
       {"--width", "0.06", "--included-rs", "0.13,0.13", "--rs1", "0.13", "--rs2", "0.13"}},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& argument : c.section) trace += argument + " ";
    SCOPED_TRACE(trace);
    std::vector<std::string> section_arguments = c.section;
    section_arguments.insert(section_arguments.end(), {"--out", "out"});
    const ProgramRun made = section(section_arguments);
    ASSERT_EQ(0, made.status) << made.err;
    std::vector<std::string> dyn_arguments = {"out", "--out", "dyn"};
    dyn_arguments.insert(dyn_arguments.end(), c.dyn.begin(), c.dyn.end());
    const ProgramRun dyn = run(kDyn, dyn_arguments, dir, {});
    ASSERT_EQ(0, dyn.status) << dyn.err;
    EXPECT_EQ("", dyn.err);

    // The situation's line stands above both tables.
    const std::size_t situation_at = made.out.find("\nbuilding situation: ");
    ASSERT_NE(std::string::npos, situation_at) << made.out;
    // The search hit is the newline before the line, so the text starts one further, and the
    // length, counted from that newline, takes in the one at the end. With newlines at 10 and 50
    // these are the 40 characters 11 to 50, and the table of heatcap-dyn begins right after them.
    const std::string situation =
        made.out.substr(situation_at + 1, made.out.find('\n', situation_at + 1) - situation_at);
    ASSERT_EQ(0U, dyn.out.find(situation)) << dyn.out;
    const std::size_t u_at = made.out.find("\nU = ");
    ASSERT_NE(std::string::npos, u_at) << made.out;
    const std::size_t table_at = made.out.find('\n', u_at + 1) + 1;
    // Skips the five characters of the hit, the newline and "U = ", and ends at the space before
    // the unit, so the number is compared as it was printed.
    const std::string u = made.out.substr(u_at + 5, made.out.find(' ', u_at + 5) - (u_at + 5));
    const std::vector<std::map<std::string, std::string>> shown = table_rows(made.out.substr(table_at));
    const std::vector<std::map<std::string, std::string>> wanted = table_rows(dyn.out.substr(situation.size()));
    ASSERT_EQ(wanted.size(), shown.size()) << made.out << dyn.out;
    ASSERT_FALSE(shown.empty());
    for (std::size_t k = 0; k < shown.size(); ++k) {
      // heatcap-dyn repeats U in each row, while heatcap-section prints it once above its table.
      // The cells are compared as text, so the two programs must agree in every printed digit.
      // heatcap-dyn may have further columns, as only the six of heatcap-section are looked up.
      EXPECT_EQ(wanted[k].at("U [W/(m2K)]"), u);
      EXPECT_EQ(6U, shown[k].size());
      for (const auto& [column, cell] : shown[k]) {
        ASSERT_EQ(1U, wanted[k].count(column)) << column;
        EXPECT_EQ(wanted[k].at(column), cell) << column << " of row " << k;
      }
    }
  }
}

TEST_F(SectionRun, ASteelStudIsEvaluatedOnlyInTheSituationItIsSolvedIn) {
  // The stud carries most of the heat through insulation, and the surface
  // resistances throttle it where it meets the surfaces: matrices solved
  // from surface to surface with resistances put in series afterwards give
  // U several times too high. heatcap-dyn refuses that unless told to
  // approximate, and says how to solve it.
  write("stud.section", section::testing::kSteelStud);
  ASSERT_EQ(
      0, section({"stud.section", "--rs1", "0.13", "--rs2", "0.04", "--out", "solved", "--periods", "0,86400"}).status);
  // The same stud as a second folder: `solved` was computed with 0.13 and 0.04 m²K/W at its
  // surfaces, `bare` with none.
  ASSERT_EQ(0, section({"stud.section", "--surface-to-surface", "--out", "bare", "--periods", "0,86400"}).status);
  // Takes the first row below the line of units, found by its [s], and from that row the third
  // word, after the period in seconds and in hours.
  auto u_of = [](const std::string& out) {
    const std::size_t at = out.find('\n', out.find("[s]"));
    std::istringstream row(out.substr(at + 1));
    std::string period_s, period_h, u;
    row >> period_s >> period_h >> u;
    return std::stod(u);
  };
  const ProgramRun solved = run(kDyn, {"solved"}, dir, {});
  ASSERT_EQ(0, solved.status) << solved.err;
  const double u_solved = u_of(solved.out);
  // Between the wool alone, 1/(0.17 + 0.1/0.04), and far below the stud's
  // share of the section without its surface resistances.
  EXPECT_GT(u_solved, 1 / (0.17 + 0.1 / 0.04));
  // The wool alone gives 1 / (0.17 + 2.5), about 0.375, so the solved U must lie between that and
  // 0.6.
  EXPECT_LT(u_solved, 0.6);

  const ProgramRun refused = run(kDyn, {"bare", "--rs1", "0.13", "--rs2", "0.04"}, dir, {});
  EXPECT_EQ(1, refused.status);
  EXPECT_EQ("", refused.out);
  EXPECT_EQ(
      "heatcap-dyn: bare/folder.json: the matrices of this two-dimensional section hold for the surface resistances "
      "it was solved with, 0 and 0 m²K/W (side 1, side 2); putting 0.13 and 0.04 m²K/W (side 1, side 2) in their "
      "place is an approximation, its surfaces are not isothermal: solve the section with them (heatcap-section "
      "stud.section --rs1 0.13 --rs2 0.04), or accept the approximation with --approximate-rs\n",
      refused.err);
  // The refusal must come before anything is written into the folder that was read.
  EXPECT_FALSE(fs::exists(dir / "bare/characteristics.csv"));
  // Taking the solved resistances out is refused as well.
  const ProgramRun out_again = run(kDyn, {"solved", "--rs1", "0", "--rs2", "0"}, dir, {});
  EXPECT_EQ(1, out_again.status);
  EXPECT_NE(std::string::npos, out_again.err.find("putting 0 and 0 m²K/W (side 1, side 2) in their place"));

  // With the option the same request is carried out: status 0, and the reason for the refusal
  // becomes a warning on standard error.
  const ProgramRun forced = run(kDyn, {"bare", "--rs1", "0.13", "--rs2", "0.04", "--approximate-rs"}, dir, {});
  ASSERT_EQ(0, forced.status) << forced.err;
  EXPECT_EQ(0U, forced.err.find("heatcap-dyn: warning: bare/folder.json: the matrices of this two-dimensional "
                                "section hold for the surface resistances it was solved with"));
  // Shows how far off the approximation is: more than two and a half times the U that was solved
  // with the resistances in place.
  EXPECT_GT(u_of(forced.out), 2.5 * u_solved);

  // heatcap-section's table of the bare matrices stays in their situation
  // and says how to solve for the building's; --situation cannot move it.
  const ProgramRun bare = section({"stud.section", "--surface-to-surface", "--out", "bare", "--periods", "0,86400"});
  EXPECT_NE(std::string::npos, bare.out.find("building situation: Rs1 = 0 m²K/W (side 1), Rs2 = 0 m²K/W (side 2)\n"));
  EXPECT_NE(std::string::npos, bare.out.find("solve it with --rs1 0.13 --rs2 0.04 (heatcap's κ then uses their mean)"));
  // heatcap-section keeps the same rule for its own table. Here an option asks for what the
  // section cannot give, so the run ends as a usage error with status 2, where heatcap-dyn,
  // refusing a folder, ends with 1.
  const ProgramRun moved =
      section({"stud.section", "--surface-to-surface", "--situation", "0.13,0.04", "--out", "moved", "--periods", "0"});
  EXPECT_EQ(2, moved.status);
  EXPECT_EQ(
      "heatcap-section: --situation 0.13,0.04: a two-dimensional section's matrices hold for the surface resistances "
      "it is solved with, 0 and 0 m²K/W; moving others in is an approximation (its surfaces are not isothermal): "
      "solve it with --rs1 0.13 --rs2 0.04\nRun heatcap-section --help for the options.\n",
      moved.err);
  EXPECT_FALSE(fs::exists(dir / "moved"));
}

TEST_F(SectionRun, SteadyStateAloneShowsU) {
  write("wall.section", kWall);
  const ProgramRun run = section({"wall.section", "--out", "out", "--periods", "0", "--declare", "0"});
  ASSERT_EQ(0, run.status) << run.err;
  // With the steady state alone there is no table: the line about the files follows U after one
  // empty line.
  EXPECT_NE(std::string::npos,
            run.out.find("\n\nbuilding situation: Rs1 = 0.13 m²K/W (side 1), Rs2 = 0.04 m²K/W (side 2)\nU = "
                         "1.044603 W/(m2K)\n\nwrote out/PERIODS, 1 matrix files"))
      << run.out;
  // U of the run's own resistances: 1/(0.13 + R + 0.13).
  const ProgramRun own =
      section({"wall.section", "--out", "own", "--periods", "0", "--declare", "0", "--situation", "0.13,0.13"});
  ASSERT_EQ(0, own.status) << own.err;
  // 1 / (0.13 + 0.7873016 + 0.13) = 0.9548348, the U that the steady matrix itself holds, as
  // --situation names the very resistances of the run.
  EXPECT_NE(std::string::npos, own.out.find("(side 2)\nU = 0.9548348 W/(m2K)\n")) << own.out;
}

TEST_F(SectionRun, BadInputEndsWithAMessageAndLeavesTheFolderAsItWas) {
  write("wall.section", kWall);
  write("bad.section", "width 0.25\nmaterial brick 0.45 1600\n");
  write("fine.section", std::string(kWall) + "cell 0.00001\n");
  write("P", "Perioden\n0\n3600\n3600\n");
  write("NOPE", "Perioden\n1\n");
  write("WORDS", "Perioden\n0\n\n3600\nzwei Stunden\n");
  write("NEGATIVE", "Perioden\n0\n3600, eine Stunde\n\n-86400\n");
  std::string many = "Perioden\n";
  for (int k = 0; k <= 20; ++k) many += std::to_string(k * 3600) + "\n";
  write("MANY", many);
  std::string materials = "width 0.25\n";
  for (int k = 0; k < 100000; ++k) materials += "material m" + std::to_string(k) + " 1 1000 1000\n";
  write("materials.section", materials + "layer brik 0.3\n");
  fs::create_directory(dir / "out");
  // A folder from before with a PERIODS of known content: whatever goes wrong in a case below,
  // these bytes and the two names must remain. answers.txt being a folder lets the last case get
  // as far as replacing files, and PERIODS must still be the earlier one.
  write("out/PERIODS", "earlier\n");
  fs::create_directory(dir / "out/answers.txt");  // a folder where a file must go
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"bad.section", "--out", "out"}, "bad.section:2:25: expected the specific heat capacity in J/(kg·K)\n"},
      {{"missing.section", "--out", "out"}, "cannot read missing.section: No such file or directory\n"},
      {{"materials.section", "--out", "out"},
       "materials.section:100002:7: unknown material 'brik' (defined: m0, m1, m2, m3, m4, m5, m6, m7 and 99992 "
       "more)\n"},
      {{"out", "--out", "out"}, "cannot read out: Is a directory\n"},
      {{"fine.section", "--out", "out", "--numeric"},
       "fine.section:7:6: a cell of 1e-05 m gives a grid of 912500000 cells, more than the limit of 1000000 cells\n"},
      {{"wall.section", "--out", "out", "--cell", "0.0002", "--convergence", "--numeric"},
       "--cell 0.0002 gives a grid of 2281250 cells, more than the limit of 1000000 cells\n"},
      {{"wall.section", "--out", "out", "--periods-file", "P"}, "P:4: 3600 s is given twice\n"},
      {{"wall.section", "--out", "out", "--periods-file", "NOPE"},
       "NOPE:2: the first period must be 0, the steady state\n"},
      {{"wall.section", "--out", "out", "--periods-file", "WORDS"},
       "WORDS:5: not a period list heatcap reads (invalid integer)\n"},
      {{"wall.section", "--out", "out", "--periods-file", "NEGATIVE"},
       "NEGATIVE:5: a period is a whole number of seconds from 1 to 99999999, got -86400\n"},
      {{"wall.section", "--out", "out", "--periods-file", "MANY"},
       "MANY:22: more than 20 periods, the steady state included\n"},
      {{"wall.section", "--out", "out", "--periods-file", "none"}, "cannot read none: No such file or directory\n"},
      {{"wall.section", "--out", "out"}, "cannot replace out/answers.txt: Is a directory\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = section(c.arguments);
    EXPECT_EQ(1, run.status) << c.message;
    EXPECT_EQ("heatcap-section: " + c.message, run.err);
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
  // These are mistakes of the command line, alone or held against the section and its periods, and
  // so end with status 2, not the 1 of unusable files. The probe at x = 0.3 m misses a wall 0.25 m
  // wide. Without --periods a default list applies, which has no 5 h. The steady state does not
  // count as a period to declare, hence "none" for --periods 0.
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
    // Without --out the working directory itself would receive the files, so its listing shows
    // that none was added.
    EXPECT_EQ((std::vector<std::string>{"wall.section"}), folder_listing(dir)) << c.message;
  }
}

TEST_F(SectionRun, HelpAndVersion) {
  const ProgramRun version = section({"--version"});
  EXPECT_EQ(0, version.status);
  // HEATCAP_VERSION must be a string literal, as it is joined to its neighbours while compiling.
  EXPECT_EQ("heatcap-section " HEATCAP_VERSION "\n", version.out);
  const ProgramRun help = section({"--help"});
  EXPECT_EQ(0, help.status);
  EXPECT_EQ(0U, help.out.find("heatcap-section: the conductance matrix files of a wall section for heatcap.\n"));
  EXPECT_EQ("", help.err);
}

TEST_F(SectionRun, PictureProbesAndConvergenceOfATwoDimensionalSection) {
  write("block.section", kBlock);
  // The picture's folder must be there beforehand: unlike the folder of --out, it is not made by
  // the run.
  fs::create_directory(dir / "pictures");
  const ProgramRun run = section({"block.section", "--periods", "0,86400", "--declare", "0", "--svg",
                                  "pictures/block.svg", "--probe", "0,0", "--probe", "0.03,0.04", "--temperatures",
                                  "-5,20", "--convergence", "--rs1", "0.13", "--rs2", "0.04"});
  ASSERT_EQ(0, run.status) << run.err;
  // Without --out the files lie beside the description itself, and the command that the console
  // gives for heatcap at the end therefore needs no cd.
  EXPECT_EQ((std::vector<std::string>{"0.ILW", "86400.ILW", "PERIODS", "answers.txt", "block.section", "folder.json",
                                      "pictures"}),
            folder_listing(dir));
  EXPECT_EQ(0U, read_file(dir / "pictures/block.svg").find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
  // answers.txt: all periods, the mean of the two surface resistances; the
  // density of clay over the block less its cavity (40 mm × 20 mm of air).
  EXPECT_EQ("block.section, matrices by heatcap-section (30 x 45 cells)\nblock\n2\n0.06\n0.09\n1363.1407\n0.085\n0.0\n",
            read_file(dir / "answers.txt"));
  const std::string out = run.out;
  EXPECT_NE(std::string::npos, out.find("grid of 30 x 45 cells\n"));
  // The description's cell: that grid, halved once for its error.
  EXPECT_NE(std::string::npos, out.find("\n       1350    30 x 45 ")) << out;
  // The finer grid, with four times the 1350 cells, serves only to estimate the error. The
  // matrices in the folder are those of the first grid, which is why the mark stands on its row
  // and answers.txt names 30 x 45 cells.
  EXPECT_NE(std::string::npos, out.find("   <- written\n       5400    60 x 90 ")) << out;
  EXPECT_NE(std::string::npos, out.find("\naccuracy: the grid of the given cell")) << out;
  EXPECT_NE(std::string::npos,
            out.find("estimated error of each element, relative to the largest element of its matrix:\n"
                     "  period        L11        L12        L22\n  steady   "))
      << out;
  EXPECT_NE(std::string::npos, out.find("steady state, environment 1 at -5 °C and environment 2 at 20 °C: heat flow "));
  EXPECT_NE(std::string::npos, out.find("\n  at x 0 m, y 0 m: "));
  EXPECT_NE(std::string::npos, out.find("\n  at x 0.03 m, y 0.04 m: "));
  // The mean is (0.13 + 0.04) / 2 = 0.085. Only answers.txt takes it; the section is solved with
  // the two values apart.
  EXPECT_NE(std::string::npos,
            out.find("note: heatcap takes one surface resistance for both sides; answers.txt gives it the mean, 0.085 "
                     "m²K/W"));
  EXPECT_NE(std::string::npos, out.find("run heatcap on them: " + fs::path(kHeatcap).string() + " < answers.txt\n"));
}

TEST_F(SectionRun, ARunOnAGridSaysWhatEndedItsRefinementOnTheConsoleAndInFolderJson) {
  write("block.section", kBlock);
  write("wall.section", kWall);
  struct Case {
    std::vector<std::string> options;
    std::string stopped_by;
    bool within_target;
    std::string statement;
  };
  // Three ways for a refinement to end. The cell limit can be checked by hand: each halving gives
  // four times the cells, from 1350 to 5400, 21600, 86400 and 345600; the next grid, 1382400, is
  // over 1000000, so the run stops there and says that the target was not reached. It still ends
  // with status 0.
  const Case cases[] = {
      // The description's cell: its grid, halved once for the estimate,
      // which is a little beyond the target.
      {{"block.section"},
       "given-grid",
       false,
       "accuracy: the grid of the given cell; the largest estimated error is 0.11 %, more than 0.1 % (--accuracy "
       "0.001 refines it)\n"},
      {{"block.section", "--accuracy", "0.0005"},
       "within-target",
       true,
       "accuracy: every matrix element within 0.05 % of the largest of its matrix by the estimate\n"},
      // A target no grid within the limit reaches.
      {{"block.section", "--accuracy", "1e-9"},
       "cell-limit",
       false,
       "accuracy: not reached: the cell limit of 1000000 cells stopped the refinement, the next grid would have "
       "1382400 cells; the largest estimated error is "},
      {{"wall.section", "--numeric"},
       "within-target",
       true,
       "accuracy: every matrix element within 0.1 % of the largest of its matrix by the estimate\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.back());
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--out", "out", "--periods", "0,86400"});
    const ProgramRun run = section(arguments);
    ASSERT_EQ(0, run.status) << run.err;
    EXPECT_NE(std::string::npos, run.out.find("\ngrids solved, each with every cell of the one before halved"))
        << run.out;
    EXPECT_NE(std::string::npos, run.out.find("\nestimated error of U: ± ")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("\n" + c.statement)) << run.out;
    const Result<FolderDescription> read = parse_folder_description(read_file(dir / "out/folder.json"), "folder.json");
    ASSERT_TRUE(read) << read.problem().message;
    // The entry is optional and absent for an exact solution, as the end of this test shows, so it
    // is checked before it is read.
    ASSERT_TRUE(read.value().accuracy.has_value());
    const FolderAccuracy& accuracy = *read.value().accuracy;
    EXPECT_EQ(c.stopped_by, accuracy.stopped_by);
    EXPECT_EQ(c.within_target, accuracy.within_target);
    // The flag must follow from the two numbers beside it: about 0.0011 against a target of 0.001
    // is not within it, although the run itself ended well.
    EXPECT_EQ(c.within_target, accuracy.largest_relative_error <= accuracy.target);
    ASSERT_FALSE(accuracy.grids.empty());
    // answers.txt names the grid whose matrices the folder holds.
    const FolderGrid& written = accuracy.grids.at(static_cast<std::size_t>(accuracy.written_grid));
    EXPECT_NE(
        std::string::npos,
        read_file(dir / "out/answers.txt").find(fmt::format("({} x {} cells)", written.cells_x, written.cells_y)));
  }
  // A layered wall's closed form has no grid: its folder.json says nothing
  // of one, and a target asked for is named as not used.
  const ProgramRun exact = section({"wall.section", "--out", "exact", "--periods", "0,86400", "--accuracy", "1e-4"});
  ASSERT_EQ(0, exact.status) << exact.err;
  // Searches the whole file for the word, so not even an empty or null entry may stand there.
  EXPECT_EQ(std::string::npos, read_file(dir / "exact/folder.json").find("accuracy"));
  EXPECT_EQ(std::string::npos, exact.out.find("grids solved")) << exact.out;
  EXPECT_NE(std::string::npos, exact.out.find("note: --accuracy 1e-4 is not used: a layered wall's matrices are "
                                              "exact; --numeric solves it on a grid refined to that accuracy\n"))
      << exact.out;
}

TEST_F(SectionRun, WithoutADayInTheListTheAnswersAskForAllPeriods) {
  write("wall.section", kWall);
  const ProgramRun run = section({"wall.section", "--periods", "0,3600"});
  ASSERT_EQ(0, run.status) << run.err;
  const std::string answers = read_file(dir / "answers.txt");
  // The last ten characters hold the last two answers, the surface resistance and the period in
  // hours. With 86400 in the list that period is 24.0, as for the layered wall above; without it,
  // 0.0 stands for all periods.
  EXPECT_EQ("\n0.13\n0.0\n", answers.substr(answers.size() - 10));
}

TEST_F(SectionRun, AFailedPictureWritesNoneOfTheFiles) {
  write("block.section", kBlock);
  // Nothing stands in the way of the matrix files here, but the missing folder of the picture must
  // keep them back too: a run leaves all of its files or none.
  const ProgramRun run = section({"block.section", "--periods", "0", "--svg", "no/such/folder/b.svg"});
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("heatcap-section: cannot write no/such/folder/b.svg: No such file or directory\n", run.err);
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
  // The picture takes a free name and so can meet another file of the run. The third case spells
  // its path with a ./ inside, so it is the files meant that are compared, not the text.
  // old/1800.ILW exists before the run and new/PERIODS does not, and both clashes must be found.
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
    // No folder may be left either: `new` is missing from the list, and `old` still has its one
    // file.
    EXPECT_EQ((std::vector<std::string>{"old", "wall.section"}), folder_listing(dir)) << c.message;
    EXPECT_EQ((std::vector<std::string>{"1800.ILW"}), folder_listing(dir / "old")) << c.message;
  }
}

TEST_F(SectionRun, AFolderOrFileThatCannotBeMadeSaysWhy) {
  // /proc makes no folders or files of a user's, whoever runs the test,
  // and answers "No such file or directory" for a folder that is there.
  write("wall.section", kWall);
  fs::create_directory(dir / "locked");
  // Reading and entering stay allowed and only writing is not, so the failure has no other reason
  // than the one the message gives.
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
    bool needs_permissions;  // root writes in any folder
  };
  const Case cases[] = {
      {{"--out", "/proc/heatcap-section-out"},
       "cannot make folder /proc/heatcap-section-out: the file system of /proc takes no new folders (No such file or "
       "directory)",
       false},
      {{"--out", "/proc/heatcap-section-out/wall"},
       "cannot make folder /proc/heatcap-section-out: the file system of /proc takes no new folders (No such file or "
       "directory)",
       false},
      {{"--out", "out", "--svg", "/proc/wall.svg"},
       "cannot write /proc/wall.svg: the file system of /proc takes no new files (No such file or directory)",
       false},
      {{"--out", "locked/out"}, "cannot make folder locked/out: no permission to write in locked", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Root is not held back by the mode of a folder, so for root this run would succeed and the
    // expected message would not come.
    if (c.needs_permissions && ::geteuid() == 0) continue;
    std::vector<std::string> arguments = {"wall.section", "--periods", "0"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramRun run = section(arguments);
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("heatcap-section: " + c.message + "\n", run.err);
    EXPECT_EQ("", run.out);
    // This holds for the case with --out out as well, where only the picture fails: no folder
    // `out` may be left.
    EXPECT_EQ((std::vector<std::string>{"locked", "wall.section"}), folder_listing(dir));
  }
  // The folder gets its write permission back once the cases are done, as they alone need it
  // locked.
  fs::permissions(dir / "locked", fs::perms::owner_all);
}

TEST_F(SectionRun, NamesOfTheLongestLegalLengthAreWritten) {
  // A name of 255 bytes once failed with "File name too long": that of its
  // temporary beside it was longer.
  write("block.section", kBlock);
  std::string umlauts;
  // 125 letters of two bytes and .svg make 254 bytes; a 126th letter would make 256, over the
  // limit of 255. The limit counts bytes, not letters.
  for (int k = 0; k < 125; ++k) umlauts += "\xC3\xA4";  // ä, two bytes each
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string written;
  };
  const std::vector<Case> cases = {
      {"a picture", {"--svg", std::string(251, 'p') + ".svg"}, std::string(251, 'p') + ".svg"},
      {"a picture of two-byte letters", {"--svg", umlauts + ".svg"}, umlauts + ".svg"},
      {"a new folder", {"--out", std::string(255, 'o')}, std::string(255, 'o') + "/PERIODS"},
      {"the same folder again, exchanged", {"--out", std::string(255, 'o')}, std::string(255, 'o') + "/PERIODS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes away what an earlier case left under this name, so that finding it afterwards proves
    // that this run wrote it: the last case uses the folder of the one before. Where there is no
    // such file, remove does nothing.
    fs::remove(dir / c.written);
    std::vector<std::string> arguments = {"block.section", "--periods", "0"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ProgramRun run = section(arguments);
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_TRUE(fs::is_regular_file(dir / c.written));
    // Looks into the folders below as well, so a leftover inside the exchanged folder is found
    // too.
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".heatcap-")) << entry.path();
    }
  }
}

TEST_F(SectionRun, AFailedRunRemovesEveryFolderItMade) {
  write("block.section", kBlock);
  // None of a, a/b and a/b/c was there before, so all three must be gone afterwards and not just
  // the innermost.
  const ProgramRun run = section({"block.section", "--periods", "0", "--out", "a/b/c", "--svg", "no/b.svg"});
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("heatcap-section: cannot write no/b.svg: No such file or directory\n", run.err);
  EXPECT_EQ((std::vector<std::string>{"block.section"}), folder_listing(dir));
}

TEST_F(SectionRun, ALinkPlantedInTheFolderIsNeverWrittenThrough) {
  write("wall.section", kWall);
  write("victim.txt", "mine\n");
  fs::create_directory(dir / "out");
  // A relative link counts from the folder it lies in, so ../victim.txt is the file beside `out`.
  // One link stands on the name of an output, the others on hidden names next to it; a plain open
  // for writing would follow such a link and change victim.txt.
  for (const char* name : {".answers.txt.new1", ".PERIODS.new1", "answers.txt"}) {
    fs::create_symlink("../victim.txt", dir / "out" / name);
  }
  const ProgramRun run = section({"wall.section", "--out", "out", "--periods", "0"});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ("mine\n", read_file(dir / "victim.txt"));
  // The link itself must have given way to a regular file with the new answers, and its being
  // there is no reason for the run to fail.
  EXPECT_FALSE(fs::is_symlink(dir / "out/answers.txt"));
  EXPECT_EQ(0U, read_file(dir / "out/answers.txt").find("wall.section, matrices by heatcap-section"));
  EXPECT_EQ((std::vector<std::string>{"out", "victim.txt", "wall.section"}), folder_listing(dir));
}

/// The eight numbers of a matrix file, real and imaginary parts of L11,
/// L21, L12, L22; none when it is not a matrix file.
std::vector<double> elements(const fs::path& file) {
  const std::string bytes = read_file(file);
  if (bytes.size() != kMatrixFileBytes) return {};
  const CondMatrix l = decode_matrix(std::span<const unsigned char, kMatrixFileBytes>(
      reinterpret_cast<const unsigned char*>(bytes.data()), kMatrixFileBytes));
  std::vector<double> values;
  // Each element gives two numbers, so the index in a failure message below tells which one
  // differs: 4 is the real part of L12, 5 its imaginary part.
  for (const Complex& z : {l.l11, l.l21, l.l12, l.l22}) {
    values.push_back(z.re.value());
    values.push_back(z.im.value());
  }
  return values;
}

TEST_F(SectionRun, EverySolverWritesTheLusMatricesToItsAccuracy) {
  write("stud.section", section::testing::kSteelStud);
  const std::vector<std::string> periods = {"0", "3600", "86400", "604800"};
  const std::vector<std::string> names = {"0.ILW",   "3600.ILW",    "604800.ILW", "86400.ILW",
                                          "PERIODS", "answers.txt", "folder.json"};
  // Each solver writes into a folder of its own name, where the comparison finds it. The cell is
  // the same in every run, so that what differs between the matrices comes from the solver and not
  // from the grid.
  const auto solved_by = [&](const std::string& solver) {
    const ProgramRun run = section(
        {"stud.section", "--cell", "0.002", "--periods", "0,3600,86400,604800", "--out", solver, "--solver", solver});
    EXPECT_EQ(0, run.status) << solver << ": " << run.err;
    EXPECT_EQ("", run.err) << solver;
    EXPECT_EQ(names, folder_listing(dir / solver)) << solver;
  };
  // The reference must come first, as each comparison below reads the folder `lu`.
  solved_by("lu");
  std::vector<std::string> solvers;
  // A build may lack either solver, and asking for a missing one would fail the test, so only
  // those at hand are compared.
  if (section::reduced_order_available()) solvers.push_back("rom");
  if (section::multigrid_available()) solvers.push_back("amg");
  for (const std::string& solver : solvers) {
    solved_by(solver);
    for (const std::string& period : periods) {
      const std::vector<double> x = elements(dir / solver / (period + ".ILW")),
                                y = elements(dir / "lu" / (period + ".ILW"));
      ASSERT_EQ(y.size(), x.size()) << solver << ", " << period;
      double scale = 0;
      // The tolerance is taken from the largest element of the matrix, not from the one compared:
      // at short periods L12 can be far smaller than L11, and 1e-8 of its own size would ask for
      // much more than 1e-8 of the matrix.
      for (const double v : y) scale = std::max(scale, std::abs(v));
      for (std::size_t k = 0; k < x.size(); ++k) {
        EXPECT_NEAR(y[k], x[k], 1e-8 * scale) << solver << ", " << period << " s, element " << k;
      }
    }
    EXPECT_EQ(read_file(dir / "lu/PERIODS"), read_file(dir / solver / "PERIODS")) << solver;
  }
}

}  // namespace
}  // namespace heatcap::testing
