// Runs of the built heatcap-section on junctions: the faults of a junction's
// geometry at their lines with nothing written, the files of a run, and
// heatcap and heatcap-dyn on the folder of a junction of two environments.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "formats/folder_description.h"
#include "solvers/solver_factory.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/section_program_runs.h"

namespace heatcap::testing {
namespace {

namespace fs = std::filesystem;

// Writes small section descriptions into a scratch folder, runs the built programs on them and
// compares exit status, messages, printed results and files. The tests of refusals expect the
// exact error text and no output folder: status 1 for a fault of the description or its grid,
// status 2 for an option that does not fit. The tests of good runs check numbers that can be
// worked out by hand from a plain brick. Where heatcap or heatcap-dyn takes part, heatcap-section
// has to run first, because they work on the folder it writes. Many descriptions start from kBrick
// or kBrickBox, so a change to those texts moves expected line numbers and results in several
// tests.
const std::string& kSection = kSectionProgram;
const std::string& kHeatcap = kHeatcapProgram;
const std::string kDyn = HEATCAP_DYN_BINARY;

/// One brick throughout, 0.25 m by 0.365 m, between two environments on
/// y = 0 and y = 0.365 m.
const std::string kBrick =
    "size 0.25 0.365\nmaterial brick 0.45 1600 1000\nfill brick\nenvironment one 20\nenvironment two 0\n"
    "boundary one 0.13 0 0 0.25 0\nboundary two 0.13 0 0.365 0.25 0.365\nflank one two 0.25 x 0.1\ncell 0.01\n";

/// kBrick made three-dimensional: 0.5 m long along z.
const std::string kBrickBox =
    "size 0.25 0.365 0.5\nmaterial brick 0.45 1600 1000\nbox brick 0 0.25 0 0.365 0 0.5\nenvironment one 20\n"
    "environment two 0\nboundary one 0.13 0 0 0 0.25 0 0.5\nboundary two 0.13 0 0.365 0 0.25 0.365 0.5\n"
    "flank one two 0.0625 x 0.1 z 0.2\ncell 0.05\n";

/// A description's last lines and the fault a run reports for them.
struct GeometryFault {
  std::string lines;
  // Without the leading program name and the closing newline, which expect_refused adds.
  std::string message;
};

struct JunctionRun : SectionProgramRuns {
  /// Every run of head + lines ends with its fault (exit 1) and writes nothing.
  void expect_refused(const std::string& head, const std::vector<GeometryFault>& faults) {
    // The cases share one scratch folder: j.section is overwritten each time, but an `out` written
    // by one case would stay and fail the check of the later ones too.
    for (const GeometryFault& c : faults) {
      write_file(dir / "j.section", head + c.lines);
      const ProgramRun done = run(kSection, {"j.section", "--out", "out", "--periods", "0"}, dir, {});
      EXPECT_EQ(1, done.status) << c.lines;
      // The whole error output is compared, so a second message after the expected one fails as
      // well.
      EXPECT_EQ("heatcap-section: " + c.message + "\n", done.err) << c.lines;
      EXPECT_FALSE(fs::exists(dir / "out")) << c.lines;
    }
  }
};

TEST_F(JunctionRun, FaultsOfTheGeometryAreReportedAtTheirLines) {
  const std::string head = "size 1 1\nmaterial m 1 1000 1000\nfill m\nenvironment a 20\nenvironment b 0\n";
  const std::vector<GeometryFault> cases = {
      {"boundary a 0 0 0 1 0\nboundary b 0 0 1 1 1\nboundary b 0.1 0.5 0 1 0\n",
       "j.section:8:1: the segment lies on faces that the boundary on line 6 already holds"},
      {"boundary a 0 0 0 1 0\nboundary b 0 0 1 1 1\nboundary b 0 0.5 0.2 0.5 0.8\n",
       "j.section:8:1: no exposed face of the body lies on the segment"},
      {"boundary a 0 0 0 1 0\n",
       "j.section:5:1: environment 'b' has no face: no boundary ties an exposed face of "
       "the body to it"},
      {"boundary a 0 0 0 1 0\nboundary b 0 0 1 1 1\nflank a b 1 y 0.5\n",
       "j.section:8:1: the flank line y = 0.5 does not cross the body from a face to 'a' to a face to 'b'"},
      {"boundary a 0 0 0 1 0.5\n",
       "j.section:6:14: the boundary segment is neither horizontal (y0 = y1) nor "
       "vertical (x0 = x1)"},
      {"boundary c 0 0 0 1 0\n", "j.section:6:10: unknown environment 'c' (defined: a, b)"},
      {"void 0 1 0.4 0.6\nboundary a 0 0 0 1 0\nboundary b 0 0 0.4 1 0.4\n",
       "j.section:3:1: the part of the body within x 0 to 1 m, y 0.6 to 1 m lies on no boundary: its temperatures "
       "are undetermined; tie one of its faces to an environment or take it out with a void"},
  };
  expect_refused(head, cases);
}

TEST_F(JunctionRun, AGridBeyondTheCellLimitIsRefusedByWhatMadeIt) {
  // 260 small squares give 522 lines each way: 271,441 band cells, whose
  // halving passes the limit whatever the cell.
  std::string without_cell = kBrick;
  // The count 10 is the length of the searched text with its newline. If kBrick changes so that
  // the text is not found, replace throws std::out_of_range instead of leaving the description as
  // it was.
  without_cell.replace(without_cell.find("cell 0.01\n"), 10, "");
  std::string edges = without_cell;
  // The body grows to 1 m by 1 m to make room for the squares, which reach 260 · 0.003 + 0.001 =
  // 0.781 m. The counts 15 here and 36 below are again the lengths of the searched texts.
  edges.replace(edges.find("size 0.25 0.365"), 15, "size 1 1");
  // The boundary has to follow the face that moved from y = 0.365 to y = 1 m; at its old place it
  // would lie inside the body.
  edges.replace(edges.find("boundary two 0.13 0 0.365 0.25 0.365"), 36, "boundary two 0.13 0 1 1 1");
  // The squares add 520 edges each way to the two outer ones at 0 and 1, hence 522 lines and 521 ·
  // 521 = 271441 cells. The end of boundary one at x = 0.25 and the flank at x = 0.1 add no line,
  // because square 83 ends at 0.250 and square 33 at 0.100. Another pitch or size of square could
  // break this and change the expected count.
  for (int k = 1; k <= 260; ++k) {
    // std::to_string gives six decimals, enough to write these multiples of a millimetre exactly.
    const std::string at = std::to_string(k * 0.003), end = std::to_string(k * 0.003 + 0.001);
    edges.append("rect brick ").append(at).append(" ").append(end).append(" ").append(at).append(" ").append(end);
    edges += "\n";
  }
  const std::string beyond = ", whose halving for the error estimate has ";
  struct Case {
    std::string text;
    std::vector<std::string> options;
    std::string message;
  };
  const Case cases[] = {
      {kBrick,
       {"--cell", "0.0002"},
       "--cell 0.0002 gives a grid of 2281250 cells" + beyond + "9125000, more than the limit of 1000000 cells"},
      {without_cell + "cell 0.0002\n",
       {},
       "j.section:9:6: a cell of 0.0002 m gives a grid of 2281250 cells" + beyond +
           "9125000, more than the limit of 1000000 cells"},
      {edges,
       {},
       "j.section: the drawing's edges alone give a grid of 271441 cells" + beyond +
           "1085764, more than the limit of 1000000 cells"},
  };
  for (const Case& c : cases) {
    write_file(dir / "j.section", c.text);
    std::vector<std::string> arguments = {"j.section", "--out", "out", "--periods", "0"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ProgramRun done = run(kSection, arguments, dir, {});
    EXPECT_EQ(1, done.status) << c.message;
    EXPECT_EQ("heatcap-section: " + c.message + "\n", done.err);
    EXPECT_FALSE(fs::exists(dir / "out")) << c.message;
  }
}

TEST_F(JunctionRun, WallOptionsThatAJunctionCannotHonourAreUsageErrors) {
  write_file(dir / "brick.section", kBrick);
  // Shared by the messages of the options that state a surface resistance.
  const std::string resistances = "a junction takes its surface resistances from its boundary statements";
  struct Case {
    std::vector<std::string> options;
    std::string message;
  };
  // The messages name the refused option first. Where two are given, as with --rs1 and --rs2, one
  // message for the first of them is expected, not one for both.
  std::vector<Case> cases = {
      {{"--rs", "0.1"}, "--rs: " + resistances},
      {{"--rs1", "0.13", "--rs2", "0.04"}, "--rs1: " + resistances},
      {{"--surface-to-surface"},
       "--surface-to-surface: " + resistances + " (RS 0 holds a face at its environment's temperature)"},
      {{"--situation", "0.13,0.04"},
       "--situation: a junction's matrices hold for the surface resistances of its boundary statements alone; give the "
       "building situation's resistances there"},
      {{"--temperatures", "20,-5"},
       "--temperatures: a junction takes its temperatures from its environment statements"},
      {{"--probe", "0.1,0.1"},
       "--probe: a junction gives its surface temperatures in surface.csv and its field in the --svg picture; "
       "--probe reads a wall's field"},
      {{"--report", "r.html"},
       "--report: a junction has no HTML report; its results are in coupling.csv, psi.csv (chi.csv in three "
       "dimensions) and surface.csv"},
      {{"--svg", "j.svg", "--preview"},
       "--preview: a junction is not previewed; a run with --svg draws it with its results"},
      // The first refused option as given, past the ones only noted.
      {{"--numeric", "--temperatures", "20,0", "--rs", "0.1"},
       "--temperatures: a junction takes its temperatures from its environment statements"},
  };
  // This case is added where the build has PETSc, since the expected text is about junctions and
  // not about a missing solver.
  if (section::petsc_available()) {
    cases.push_back(
        {{"--solver", "petsc"}, "--solver petsc: a junction is solved within one process; give lu, rom, amg or auto"});
  }
  // A drawing and a model alike: a three-dimensional junction refuses what a plane one does.
  write_file(dir / "box.section", kBrickBox);
  // Both files are valid descriptions, so a refusal can come from the options alone.
  for (const char* file : {"brick.section", "box.section"}) {
    for (const Case& c : cases) {
      std::vector<std::string> arguments = {file, "--out", "out", "--periods", "0"};
      arguments.insert(arguments.end(), c.options.begin(), c.options.end());
      const ProgramRun done = run(kSection, arguments, dir, {});
      // Status 2 marks a wrong use of the options, where a fault in the description gives 1. The
      // message is then followed by the pointer to --help.
      EXPECT_EQ(2, done.status) << file << " " << c.options[0];
      EXPECT_EQ("heatcap-section: " + c.message + "\nRun heatcap-section --help for the options.\n", done.err);
      EXPECT_EQ("", done.out) << c.options[0];
      EXPECT_FALSE(fs::exists(dir / "out")) << c.options[0];
      // j.svg and r.html are the names that the --svg and --report cases ask for; a refused run
      // must not leave them behind either.
      EXPECT_FALSE(fs::exists(dir / "j.svg")) << c.options[0];
      EXPECT_FALSE(fs::exists(dir / "r.html")) << c.options[0];
    }
  }
}

TEST_F(JunctionRun, WallOptionsWhoseResultAJunctionGivesAnywayAreNoted) {
  write_file(dir / "brick.section", kBrick);
  // --convergence is given twice on purpose, to check that its note is printed once.
  const ProgramRun done =
      run(kSection, {"brick.section", "--out", "out", "--periods", "0", "--convergence", "--numeric", "--convergence"},
          dir, {});
  ASSERT_EQ(0, done.status) << done.err;
  // The notes belong to the normal output: the run succeeds and its error output stays empty.
  EXPECT_EQ("", done.err);
  // The searched text runs without a gap from the first note to the first written file, so it
  // fixes the order of the notes as well and leaves no room for a repeated one.
  EXPECT_NE(std::string::npos,
            done.out.find("\nnote: --convergence is not used: a junction's grid is always halved until its estimated "
                          "error is within the target, and the grids are printed\n"
                          "note: --numeric is not used: a junction is always solved on its grid\n"
                          "wrote out/coupling.csv"))
      << done.out;
  EXPECT_TRUE(fs::exists(dir / "out" / "answers.txt"));
}

TEST_F(JunctionRun, TheAccuracyTargetOfTheCommandLineHoldsForTheCouplingCoefficients) {
  write_file(dir / "brick.section", kBrick);
  // Cuts out the line of the solved grids, whose length stands in for their number: a run that
  // refines further lists more grids. If the line is missing, substr throws std::out_of_range, so
  // two outputs without it cannot pass as equal.
  const auto grids = [](const std::string& out) {
    const std::size_t start = out.find("grids solved:");
    return out.substr(start, out.find('\n', start) - start);
  };
  const ProgramRun loose =
      run(kSection, {"brick.section", "--out", "loose", "--periods", "0", "--accuracy", "0.2"}, dir, {});
  ASSERT_EQ(0, loose.status) << loose.err;
  // --accuracy 0.2 appears as 20 %. It loosens the coupling coefficients alone; the target for psi
  // stays at 0.001 W/(m·K), as in the run without the option.
  EXPECT_NE(std::string::npos,
            loose.out.find("\naccuracy: every coupling coefficient within 20 % and every psi within 0.001 W/(m·K)"))
      << loose.out;
  const ProgramRun tight = run(kSection, {"brick.section", "--out", "tight", "--periods", "0"}, dir, {});
  ASSERT_EQ(0, tight.status) << tight.err;
  EXPECT_NE(std::string::npos, tight.out.find("every coupling coefficient within 0.1 % and every psi within 0.001"))
      << tight.out;
  // A looser target stops the refinement no later than the default one.
  EXPECT_LE(grids(loose.out).size(), grids(tight.out).size()) << grids(loose.out) << "\n" << grids(tight.out);
}

TEST_F(JunctionRun, DeclaringAPeriodForAJunctionWithoutHeatcapsFolderIsAUsageError) {
  // The third environment takes the side x = 0, which kBrick leaves without a boundary, so it does
  // not clash with the faces of the other two.
  write_file(dir / "three.section", kBrick + "environment three 5\nboundary three 0 0 0 0 0.365\n");
  const ProgramRun done =
      run(kSection, {"three.section", "--out", "out", "--periods", "0,86400", "--declare", "24"}, dir, {});
  EXPECT_EQ(2, done.status);
  EXPECT_EQ(
      "heatcap-section: --declare 24: a junction of 3 environments has no answers.txt; heatcap's folder is written "
      "for a junction of two\nRun heatcap-section --help for the options.\n",
      done.err);
  // Has to be checked before the next run, which writes to the same folder.
  EXPECT_FALSE(fs::exists(dir / "out"));
  // Without --declare the same junction runs, without heatcap's folder.
  const ProgramRun plain = run(kSection, {"three.section", "--out", "out", "--periods", "0,86400"}, dir, {});
  ASSERT_EQ(0, plain.status) << plain.err;
  EXPECT_TRUE(fs::exists(dir / "out" / "coupling.csv"));
  EXPECT_FALSE(fs::exists(dir / "out" / "answers.txt"));
}

TEST_F(JunctionRun, HeatcapAndHeatcapDynRunOnTheFolderOfATwoEnvironmentJunction) {
  write_file(dir / "brick.section", kBrick);
  // Period 0 is the steady state; the others are in seconds, 86400 being one day.
  const ProgramRun made = run(kSection, {"brick.section", "--out", "out", "--periods", "0,3600,86400"}, dir, {});
  ASSERT_EQ(0, made.status) << made.err;
  for (const char* name : {"coupling.csv", "psi.csv", "surface.csv", "PERIODS", "0.ILW", "86400.ILW", "answers.txt"}) {
    EXPECT_TRUE(fs::exists(dir / "out" / name)) << name;
  }
  // Finding the text at position 0 fixes the header as the first line and the steady coefficient
  // of one with itself as the first row.
  EXPECT_EQ(0U, read_file(dir / "out" / "coupling.csv")
                    .find("period_s,environment_i,environment_j,L_re_W_per_mK,L_im_W_per_mK,estimated_error_W_per_mK\n"
                          "0,one,one,"));
  const ProgramRun heatcap = run(kHeatcap, {}, dir / "out", dir / "out" / "answers.txt");
  ASSERT_EQ(0, heatcap.status) << heatcap.err;
  // The wall is one brick throughout, so the equivalent values must be those of its material: 0.45
  // W/(m·K) and, with 1000 J/(kg·K) printed as 1.0, its specific heat. Both tolerances are 0.1 %.
  EXPECT_NEAR(0.45, number_after(heatcap.out, "aequivalente Waermeleitfaehigkeit:"), 0.00045);
  EXPECT_NEAR(1.0, number_after(heatcap.out, "aequivalente Waermekapazitaet:"), 0.001);
  fs::create_directories(dir / "dyn");
  // The width and the resistances repeat kBrick: 0.25 m of wall and 0.13 on both faces. --rs1 and
  // --rs2 equal the included ones, so the situation asked for is the one that was solved.
  const ProgramRun dyn = run(
      kDyn, {"out", "--out", "dyn", "--width", "0.25", "--included-rs", "0.13,0.13", "--rs1", "0.13", "--rs2", "0.13"},
      dir, {});
  ASSERT_EQ(0, dyn.status) << dyn.err;
  // U of the layers in its table: 1 / (0.13 + 0.365 / 0.45 + 0.13).
  EXPECT_NE(std::string::npos, dyn.out.find("0.9336100")) << dyn.out;
}

TEST_F(JunctionRun, TheFolderOfACornerDescribesItselfPerMetreOfTheFirstEnvironmentsFaces) {
  // A corner of brick round a room (0.3 to 1 m both ways): the room's
  // faces are 1.4 m long, the body's area 1 − 0.7² = 0.51 m²; the inside
  // resistance is 0.13 on the floor's 0.7 m and 0.25 on the wall's.
  write_file(dir / "corner.section",
             "size 1 1\nmaterial brick 0.45 1600 1000\nfill brick\nvoid 0.3 1 0.3 1\nenvironment room 20\n"
             "environment outside 0\nboundary room 0.13 0.3 0.3 1 0.3\nboundary room 0.25 0.3 0.3 0.3 1\n"
             "boundary outside 0.04 0 0 1 0\nboundary outside 0.04 0 0 0 1\ncell 0.05\n");
  const ProgramRun made = run(kSection, {"corner.section", "--out", "out", "--periods", "0,86400"}, dir, {});
  ASSERT_EQ(0, made.status) << made.err;
  const Result<FolderDescription> json =
      parse_folder_description(read_file(dir / "out" / "folder.json"), "folder.json");
  ASSERT_TRUE(json) << json.problem().message;
  const FolderDescription& folder = json.value();
  EXPECT_EQ(SectionKind::junction_grid, folder.kind);
  EXPECT_EQ("corner.section", folder.description_file);
  // The corner is described as a flat wall as wide as the room's faces, 0.7 + 0.7 = 1.4 m. Its
  // thickness is the area of the body divided by that width, 0.51 / 1.4 = 0.364 m, so the wall
  // holds as much brick as the corner.
  EXPECT_DOUBLE_EQ(1.4, folder.width_m);
  EXPECT_DOUBLE_EQ(0.51 / 1.4, folder.thickness_m);
  EXPECT_DOUBLE_EQ(1600, folder.mean_density_kg_per_m3);
  EXPECT_EQ((std::vector<long>{0, 86400}), folder.periods_s);
  ASSERT_EQ(2U, folder.environments.size());
  EXPECT_EQ("room", folder.environments[0].name);
  // The face text lists the pieces in the order of the boundary statements, separated by
  // semicolons.
  EXPECT_EQ("y = 0.3 m, x 0.3 to 1 m; x = 0.3 m, y 0.3 to 1 m", folder.environments[0].face);
  // The mean is weighted by the length of the faces: (0.091 + 0.175) / 1.4 = 0.19 m²K/W.
  EXPECT_DOUBLE_EQ((0.7 * 0.13 + 0.7 * 0.25) / 1.4, folder.environments[0].included_rs_m2K_per_W);
  EXPECT_EQ("outside", folder.environments[1].name);
  EXPECT_DOUBLE_EQ(0.04, folder.environments[1].included_rs_m2K_per_W);
  // answers.txt: the width, the thickness, the density, the mean of the two resistances.
  const std::string answers = read_file(dir / "out" / "answers.txt");
  // The resistance is (0.19 + 0.04) / 2 = 0.115, from the room's mean and the outside value. The
  // thickness is rounded to seven decimals here, while folder.json is compared with the full
  // quotient.
  EXPECT_EQ("corner.section, junction per m of the faces to room\ncorner\n2\n1.4\n0.3642857\n1600.0\n0.115\n24.0\n",
            answers);

  // heatcap and heatcap-dyn on the folder, neither told its size.
  const ProgramRun heatcap = run(kHeatcap, {}, dir / "out", dir / "out" / "answers.txt");
  ASSERT_EQ(0, heatcap.status) << heatcap.err;
  fs::create_directories(dir / "dyn");
  // Unlike the run on the plain brick, this one gets neither --width nor --included-rs.
  const ProgramRun dyn = run(kDyn, {"out", "--out", "dyn"}, dir, {});
  ASSERT_EQ(0, dyn.status) << dyn.err;
  // The building situation is the one the junction was solved with; another is refused with how to get it.
  const ProgramRun other = run(kDyn, {"out", "--out", "dyn", "--rs1", "0.13", "--rs2", "0.04"}, dir, {});
  // The outer 0.04 agrees with the junction, but the room was solved with a mean of 0.19 and not
  // 0.13, which is enough for the refusal.
  EXPECT_EQ(1, other.status);
  EXPECT_NE(std::string::npos,
            other.err.find("state them in the boundary statements of corner.section and solve it again, or accept "
                           "the approximation with --approximate-rs"))
      << other.err;
}

TEST_F(JunctionRun, PictureDrawsTheEnvironmentsAndTheLowestSurfacePoints) {
  write_file(dir / "brick.section", kBrick);
  const ProgramRun made = run(kSection, {"brick.section", "--out", "out", "--periods", "0", "--svg", "j.svg"}, dir, {});
  ASSERT_EQ(0, made.status) << made.err;
  const std::string svg = read_file(dir / "j.svg");
  // 17.57 °C follows by hand: with U = 0.93361 and 20 K between the environments, the inner
  // surface lies 0.13 · 0.93361 · 20 = 2.43 K below the 20 °C of environment one.
  for (const char* part : {"class=\"environments\"", "data-environment=\"one\"", "data-environment=\"two\"",
                           "class=\"lowest-surface-points\"", "<circle", "17.57 °C", "class=\"isotherms\""}) {
    EXPECT_NE(std::string::npos, svg.find(part)) << part;
  }
  // The closing tag and its newline are seven characters; the check shows that the picture was
  // written to its end.
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST_F(JunctionRun, TheFolderOfAThreeDimensionalJunctionHoldsTheWholeModel) {
  write_file(dir / "box.section", kBrickBox);
  const ProgramRun made =
      run(kSection, {"box.section", "--out", "out", "--periods", "0,86400", "--accuracy", "0.01", "--svg", "j.svg"},
          dir, {});
  ASSERT_EQ(0, made.status) << made.err;
  // The picture: three slices through the room's lowest surface point, marked.
  const std::string svg = read_file(dir / "j.svg");
  // One slice is expected for each direction of the normal.
  for (const char* part : {"data-normal=\"z\"", "data-normal=\"x\"", "data-normal=\"y\"", "class=\"isotherms\"",
                           "data-environment=\"one\"", "Φ one "}) {
    EXPECT_NE(std::string::npos, svg.find(part)) << part;
  }
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  EXPECT_NE(std::string::npos, made.out.find("; picture j.svg")) << made.out;
  // χ of the plain box against a flank of half its area: U A / 2, W/K.
  const double u = 1 / (0.13 + 0.365 / 0.45 + 0.13);
  // The box has a face of 0.25 · 0.5 = 0.125 m² and the flank in kBrickBox counts 0.0625 m² of it,
  // so chi is 0.93361 · (0.125 − 0.0625) = 0.0584 W/K.
  EXPECT_NE(std::string::npos, made.out.find(fmt::format("chi one - two: {:.4f} ± ", u * 0.0625))) << made.out;
  EXPECT_NE(std::string::npos, made.out.find("flank of 1 layer: U 0.93361 W/(m²K) over 0.0625 m²")) << made.out;
  for (const char* name : {"coupling.csv", "chi.csv", "surface.csv", "PERIODS", "0.ILW", "86400.ILW", "answers.txt"}) {
    EXPECT_TRUE(fs::exists(dir / "out" / name)) << name;
  }
  // A three-dimensional junction gives chi in W/K in place of psi per metre, and the headers of
  // coupling.csv change from W_per_mK to W_per_K with it.
  EXPECT_FALSE(fs::exists(dir / "out" / "psi.csv"));
  EXPECT_EQ(0U, read_file(dir / "out" / "coupling.csv")
                    .find("period_s,environment_i,environment_j,L_re_W_per_K,L_im_W_per_K,estimated_error_W_per_K\n"));
  const std::string chi = read_file(dir / "out" / "chi.csv");
  EXPECT_EQ(0U, chi.find("period_s,environment_a,environment_b,chi_re_W_per_K,chi_im_W_per_K,"
                         "estimated_error_W_per_K\n0,one,two,"))
      << chi;
  // The run also solved 86400 s, so a row for that period would show up here if chi were written
  // for more than the steady state.
  EXPECT_EQ(std::string::npos, chi.find("\n86400,")) << "χ is a steady value";
  EXPECT_EQ(0U,
            read_file(dir / "out" / "surface.csv").find("environment,point,theta_C,x_m,y_m,z_m,g_one,g_two,f_Rsi\n"));

  const Result<FolderDescription> json =
      parse_folder_description(read_file(dir / "out" / "folder.json"), "folder.json");
  ASSERT_TRUE(json) << json.problem().message;
  const FolderDescription& folder = json.value();
  EXPECT_EQ(3, folder.dimension);
  // The length is the extent along z; width and thickness keep their meaning from the plane case,
  // along the faces to one and through the brick.
  EXPECT_DOUBLE_EQ(0.5, folder.length_m);
  EXPECT_DOUBLE_EQ(0.25, folder.width_m);
  EXPECT_DOUBLE_EQ(0.365, folder.thickness_m);
  ASSERT_EQ(2U, folder.environments.size());
  EXPECT_EQ("y = 0 m, x 0 to 0.25 m, z 0 to 0.5 m", folder.environments[0].face);
  // After the 3 for the dimensions comes the length, a line that the plane junction's answers do
  // not have. The title holds the grid, so a change in the refinement shows here: 20 and 40 cells
  // are four times the 0.25 / 0.05 = 5 and 0.5 / 0.05 = 10 of the description's cell.
  EXPECT_EQ(
      "box.section, 3D junction, faces to one (20 x 32 x 40 cells)\nbox\n3\n0.5\n0.25\n0.365\n1600.0\n0.13\n24.0\n",
      read_file(dir / "out" / "answers.txt"));

  // heatcap takes the whole model's matrices with the length: the brick's
  // conductivity and specific heat come back.
  const ProgramRun heatcap = run(kHeatcap, {}, dir / "out", dir / "out" / "answers.txt");
  ASSERT_EQ(0, heatcap.status) << heatcap.err;
  EXPECT_NEAR(0.45, number_after(heatcap.out, "aequivalente Waermeleitfaehigkeit:"), 0.00045);
  EXPECT_NEAR(1.0, number_after(heatcap.out, "aequivalente Waermekapazitaet:"), 0.001);
}

TEST_F(JunctionRun, FaultsOfAThreeDimensionalGeometryAreReportedAtTheirLines) {
  const std::string head =
      "size 1 1 1\nmaterial m 1 1000 1000\nbox m 0 1 0 1 0 1\nenvironment a 20\nenvironment b 0\n"
      "boundary a 0 0 0 0 1 0 1\n";
  // A boundary gives its resistance and then two opposite corners as x y z. The first case puts b
  // on x = 0.5 inside the block, and the second lays it over half of the face that a holds. In the
  // last case the flank line runs along z and leaves the body at z = 0 and z = 1, where no
  // boundary lies.
  const std::vector<GeometryFault> cases = {
      {"boundary b 0 0 1 0 1 1 1\nboundary b 0 0.5 0.2 0.2 0.5 0.8 0.6\n",
       "j.section:8:1: no exposed face of the body lies on the segment"},
      {"boundary b 0 0 1 0 1 1 1\nboundary b 0.1 0 0 0 0.5 0 1\n",
       "j.section:8:1: the segment lies on faces that the boundary on line 6 already holds"},
      {"void 0 1 0.4 0.6 0 1\nboundary b 0 0 0.4 0 1 0.4 1\n",
       "j.section:3:1: the part of the body within x 0 to 1 m, y 0.6 to 1 m, z 0 to 1 m lies on no boundary: its "
       "temperatures are undetermined; tie one of its faces to an environment or take it out with a void"},
      {"boundary b 0 0 1 0 1 1 1\nflank a b 1 x 0.5 y 0.5\n",
       "j.section:8:1: the flank line x = 0.5, y = 0.5 does not cross the body from a face to 'a' to a face to 'b'"},
  };
  expect_refused(head, cases);
}

}  // namespace
}  // namespace heatcap::testing
