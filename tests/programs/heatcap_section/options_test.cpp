/*
 * Checks how heatcap-section's command line is turned into options, without running the program.
 * Word lists go through one helper into parse_options, and the tests read the OptionsParse that
 * comes back: its outcome says whether to run, to stop after printing or to report a usage error,
 * its text holds what to print, and its options hold the values. Wrong input and solver names are
 * tables of cases compared with the exact message. The default period list is checked with the
 * same fault function that the period list format provides.
 */
#include "programs/heatcap_section/options.h"

#include "formats/period_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace heatcap::section_program {
namespace {

// Takes the words by value because it puts the program name in front. The pointers are collected
// only after that insertion, which may move the strings. They die with `words` on return, so
// whatever the tests read from the result must be its own copy.
OptionsParse parsed(std::vector<std::string> words) {
  words.insert(words.begin(), "heatcap-section");
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  return parse_options(static_cast<int>(argv.size()), argv.data());
}

TEST(SectionOptions, DefaultsAndEveryOptionTaken) {
  // Copies the options out of the temporary result, so they stay valid after this statement.
  const SectionOptions plain = parsed({"wall.section"}).options;
  EXPECT_EQ(".", plain.out_dir);
  EXPECT_EQ(0.13, plain.rs1_m2K_per_W);
  EXPECT_EQ(0.13, plain.rs2_m2K_per_W);
  EXPECT_TRUE(plain.periods_s.empty());
  // Absence is kept apart from zero, because --declare accepts a period of 0 as a real value; the
  // same holds for the situation, whose resistances may be 0.
  EXPECT_FALSE(plain.declare_hours.has_value());
  EXPECT_EQ(20, plain.theta1_C);
  EXPECT_EQ(0, plain.threads);
  EXPECT_FALSE(plain.situation.has_value());
  // The 0 on side 2 shows that the lower bound is included. The text is kept as typed beside the
  // two numbers.
  const SectionOptions situation = parsed({"wall.section", "--situation", "0.25,0"}).options;
  ASSERT_TRUE(situation.situation.has_value());
  EXPECT_EQ(0.25, situation.situation->side1_m2K_per_W);
  EXPECT_EQ(0, situation.situation->side2_m2K_per_W);
  EXPECT_EQ("0.25,0", situation.situation_text);

  // FILE stands between two --probe options on purpose: each --probe takes one word, so w.section
  // must not be swallowed as another point. Values come both as a separate word and after an
  // equals sign, and one starts with a minus.
  const OptionsParse all = parsed({"--out",
                                   "o",
                                   "--rs1",
                                   "0.13",
                                   "--rs2",
                                   "0",
                                   "--periods",
                                   "0,3600,86400",
                                   "--cell",
                                   "2e-3",
                                   "--numeric",
                                   "--surface-to-surface",
                                   "--declare",
                                   "1.5",
                                   "--svg",
                                   "s.svg",
                                   "--temperatures=-10,22.5",
                                   "--probe",
                                   "0,0.1",
                                   "w.section",
                                   "--probe",
                                   "0.2,0",
                                   "--probe",
                                   "0.3,0.02,-1e-2",
                                   "--convergence",
                                   "--accuracy",
                                   "5e-4",
                                   "--threads",
                                   "3"});
  ASSERT_EQ(OptionsParse::Outcome::run, all.outcome) << all.text;
  const SectionOptions& o = all.options;
  EXPECT_EQ("w.section", o.file);
  EXPECT_EQ("o", o.out_dir);
  EXPECT_EQ(0.13, o.rs1_m2K_per_W);
  EXPECT_EQ(0, o.rs2_m2K_per_W);
  EXPECT_EQ((std::vector<long>{0, 3600, 86400}), o.periods_s);
  // Exact comparison works because "2e-3" and 0.002 denote the same decimal and so give the same
  // nearest double.
  EXPECT_EQ(0.002, o.cell_m);
  EXPECT_TRUE(o.numeric && o.surface_to_surface && o.convergence);
  // Compares the optional with a number directly; an empty one is unequal to every number, so no
  // separate check for a value is needed.
  EXPECT_EQ(1.5, o.declare_hours);
  EXPECT_EQ("s.svg", o.svg_file);
  EXPECT_EQ(-10, o.theta1_C);
  EXPECT_EQ(22.5, o.theta2_C);
  // Two coordinates or three: the description's dimension decides which it needs.
  ASSERT_EQ(3U, o.probes.size());
  EXPECT_EQ(0.1, o.probes[0].y_m);
  EXPECT_EQ(2U, o.probes[0].coordinates);
  EXPECT_EQ(0.2, o.probes[1].x_m);
  EXPECT_EQ(3U, o.probes[2].coordinates);
  EXPECT_EQ(0.02, o.probes[2].y_m);
  EXPECT_EQ(-0.01, o.probes[2].z_m);
  // The text keeps the user's spelling, -1e-2, while the coordinate above is the number -0.01.
  EXPECT_EQ("0.3,0.02,-1e-2", o.probes[2].text);
  EXPECT_EQ(3U, o.threads);
  EXPECT_EQ(5e-4, o.accuracy);
  EXPECT_EQ("5e-4", o.accuracy_text);
}

TEST(SectionOptions, GivenOptionsByTheirLongNamesOnceInTheOrderFirstGiven) {
  const SectionOptions o =
      parsed({"--numeric", "j.section", "--probe", "0,0", "--rs", "0.1", "--probe", "1,1", "--out", "o"}).options;
  // The second --probe adds no entry, --rs stays --rs and is not split into --rs1 and --rs2, and
  // FILE is not listed.
  EXPECT_EQ((std::vector<std::string>{"--numeric", "--probe", "--rs", "--out"}), o.given);
  EXPECT_TRUE(parsed({"j.section"}).options.given.empty());
}

TEST(SectionOptions, HelpAndVersionAreDone) {
  const OptionsParse version = parsed({"--version"});
  EXPECT_EQ(OptionsParse::Outcome::done, version.outcome);
  // HEATCAP_VERSION has to be a string literal, since the expected line is joined from adjacent
  // literals.
  EXPECT_EQ("heatcap-section " HEATCAP_VERSION "\n", version.text);
  const OptionsParse help = parsed({"--help"});
  EXPECT_EQ(OptionsParse::Outcome::done, help.outcome);
  EXPECT_NE(std::string::npos, help.text.find("Usage: heatcap-section [OPTIONS] FILE"));
  // The help also describes the lines of a section file, not just the options.
  EXPECT_NE(std::string::npos, help.text.find("rect MATERIAL X0 X1 Y0 Y1"));
  EXPECT_NE(std::string::npos, help.text.find("boundary ENV RS [RS_T] X0 Y0 X1 Y1"));
}

TEST(SectionOptions, BadValuesAreUsageErrorsWithTheirMessage) {
  struct Case {
    std::vector<std::string> words;
    std::string message;
  };
  // Several rows sit at or just past a limit: 10.001 against the largest resistance of 10, -1000.5
  // against -1000, and 0 and 1 for --accuracy, which excludes both ends. The long period list runs
  // from 0 to 20, which makes 21 entries, one more than the 20 allowed. A decimal comma as in
  // "0,13" is refused rather than read as 0, and an empty item in "0,,3600" is reported as ''.
  const Case cases[] = {
      {{}, "FILE is required"},
      {{"w", "--bogus"}, "The following argument was not expected: --bogus"},
      {{"w", "x"}, "The following argument was not expected: x"},
      {{"w", "--rs", "0.1", "--rs1", "0.1", "--rs2", "0.1"}, "--rs excludes --rs1 and --rs2"},
      {{"w", "--rs1", "0.1"}, "--rs1 requires --rs2"},
      {{"w", "--rs"}, "--rs: 1 required R missing"},
      {{"w", "--rs", "-0.1"}, "--rs: expected a surface resistance of 0 or more in m²K/W, got '-0.1'"},
      {{"w", "--rs1", "0,13", "--rs2", "0"}, "--rs1: expected a surface resistance of 0 or more in m²K/W, got '0,13'"},
      {{"w", "--rs", "inf"}, "--rs: expected a surface resistance of 0 or more in m²K/W, got 'inf'"},
      {{"w", "--situation", "0.13"}, "--situation: expected two surface resistances R1,R2 in m²K/W, got '0.13'"},
      {{"w", "--situation", "0.13,-0.04"},
       "--situation: expected a surface resistance of 0 or more in m²K/W, got '-0.04'"},
      {{"w", "--rs", "1e30"}, "--rs: 1e30 m²K/W is more than the largest surface resistance, 10 m²K/W"},
      {{"w", "--rs", "10.001"}, "--rs: 10.001 m²K/W is more than the largest surface resistance, 10 m²K/W"},
      {{"w", "--rs1", "0.13", "--rs2", "1e308"},
       "--rs2: 1e308 m²K/W is more than the largest surface resistance, 10 m²K/W"},
      {{"w", "--periods", "0,3600", "--periods-file", "P"}, "--periods excludes --periods-file"},
      {{"w", "--periods", "3600,0"}, "--periods: the first period must be 0, the steady state"},
      {{"w", "--periods", "0,1h"}, "--periods: expected whole seconds separated by commas, got '1h'"},
      {{"w", "--periods", "0,,3600"}, "--periods: expected whole seconds separated by commas, got ''"},
      {{"w", "--periods", "0,3600,3600"}, "--periods: 3600 s is given twice"},
      {{"w", "--periods", "0,-5"}, "--periods: a period is a whole number of seconds from 1 to 99999999, got -5"},
      {{"w", "--periods", "0,123456789"},
       "--periods: a period is a whole number of seconds from 1 to 99999999, got 123456789"},
      {{"w", "--periods", "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20"},
       "--periods: at most 20 periods, the steady state included (heatcap's limit)"},
      {{"w", "--cell", "0"}, "--cell: expected a cell size greater than 0 in m, got '0'"},
      {{"w", "--declare", "-1"}, "--declare: expected a period of 0 or more in h, got '-1'"},
      {{"w", "--temperatures", "20"}, "--temperatures: expected two temperatures A,B in °C, got '20'"},
      {{"w", "--temperatures", "20,0,5"}, "--temperatures: expected two temperatures A,B in °C, got '20,0,5'"},
      {{"w", "--temperatures", "1e300,0"}, "--temperatures: 1e300,0 °C lies beyond -1000 to 1000 °C"},
      {{"w", "--temperatures", "20,-1000.5"}, "--temperatures: 20,-1000.5 °C lies beyond -1000 to 1000 °C"},
      {{"w", "--probe", "0.1"}, "--probe: expected a point X,Y (X,Y,Z with a length) in m, got '0.1'"},
      {{"w", "--probe", "0.1,nan"}, "--probe: expected a point X,Y (X,Y,Z with a length) in m, got '0.1,nan'"},
      {{"w", "--probe", "0.1,0.2,0.3,0.4"},
       "--probe: expected a point X,Y (X,Y,Z with a length) in m, got '0.1,0.2,0.3,0.4'"},
      {{"w", "--svg", "s.svg", "--slice-at", "0.1,0.2"}, "--slice-at: expected a point X,Y,Z in m, got '0.1,0.2'"},
      {{"w", "--svg", "s.svg", "--slice-at", "0.1,x,0"}, "--slice-at: expected a point X,Y,Z in m, got '0.1,x,0'"},
      {{"w", "--slice-at", "0.1,0.2,0.3"},
       "--slice-at places the slices of the picture: give --svg FILE or --report FILE for it"},
      {{"w", "--threads", "many"}, "--threads: expected a number of threads from 0 (automatic) to 256, got 'many'"},
      {{"w", "--accuracy", "0"}, "--accuracy: expected a relative error above 0 and below 1, got '0'"},
      {{"w", "--accuracy", "1"}, "--accuracy: expected a relative error above 0 and below 1, got '1'"},
      {{"w", "--accuracy", "0.1%"}, "--accuracy: expected a relative error above 0 and below 1, got '0.1%'"},
  };
  for (const Case& c : cases) {
    const OptionsParse parse = parsed(c.words);
    // The expected message labels a failure, since it tells the rows apart better than the list of
    // words would.
    EXPECT_EQ(OptionsParse::Outcome::usage_error, parse.outcome) << c.message;
    // Compares the whole text, so a change in wording, unit or quoted value needs a change in the
    // table too.
    EXPECT_EQ(c.message, parse.text);
  }
}

TEST(SectionOptions, EverySolverByItsNameWhereTheBuildHasIt) {
  struct Case {
    const char* name;
    section::SolverKind kind;
    // Asked of the library for the optional solvers, so the same table holds for every build: a
    // solver that is present must parse, and one that is absent must give its own message.
    bool built;
    const char* missing;  // the usage error of a build without it
  };
  const Case cases[] = {
      {"auto", section::SolverKind::automatic, true, ""},
      {"lu", section::SolverKind::supernodal_lu, true, ""},
      {"rom", section::SolverKind::reduced_order, section::reduced_order_available(),
       "--solver rom: this heatcap-section was built without CHOLMOD and has no reduced-order model"},
      {"amg", section::SolverKind::multigrid_cocg, section::multigrid_available(),
       "--solver amg: this heatcap-section was built without hypre and has no multigrid solver"},
      {"petsc", section::SolverKind::petsc_krylov, section::petsc_available(),
       "--solver petsc: this heatcap-section was built without PETSc and has no PETSc solver"},
  };
  // Leaving out --solver has to mean the same as --solver auto.
  EXPECT_EQ(section::SolverKind::automatic, parsed({"w"}).options.solver);
  for (const Case& c : cases) {
    const OptionsParse parse = parsed({"w", "--solver", c.name});
    if (c.built) {
      // Stops the test on a failed parse, because the options below mean something only when the
      // outcome is run.
      ASSERT_EQ(OptionsParse::Outcome::run, parse.outcome) << c.name << ": " << parse.text;
      EXPECT_EQ(c.kind, parse.options.solver) << c.name;
    } else {
      EXPECT_EQ(OptionsParse::Outcome::usage_error, parse.outcome) << c.name;
      EXPECT_EQ(c.missing, parse.text);
    }
  }
  // An unknown name gets a different message from a known solver that was not built in, and it
  // lists all five names whatever the build contains.
  const OptionsParse unknown = parsed({"w", "--solver", "mumps"});
  EXPECT_EQ(OptionsParse::Outcome::usage_error, unknown.outcome);
  EXPECT_EQ("--solver: expected lu, rom, amg, petsc or auto, got 'mumps'", unknown.text);
}

TEST(SectionOptions, DefaultPeriodsAreAValidListFromOneHourToOneWeek) {
  const std::vector<long> periods = default_periods();
  // An empty string means that no fault was found; otherwise the failure prints the fault itself.
  EXPECT_EQ("", heatcap::period_list_fault(periods));
  EXPECT_EQ(0, periods.front());
  // Entry 0 is the steady state, so the first real period is entry 1, one hour. The last, 604800
  // s, is 7 days of 86400 s.
  EXPECT_EQ(3600, periods[1]);
  EXPECT_EQ(604800, periods.back());
}

}  // namespace
}  // namespace heatcap::section_program
