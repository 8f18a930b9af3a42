// The command line of heatcap-dyn, run in-process on a good folder: the
// defaults, help and version, and a table of option values that cannot be
// read (exit 2, CLI11's message) or are not fit for the physics (exit 1,
// nothing written).

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "programs/heatcap_dyn/heatcap_dyn.h"
#include "programs/heatcap_dyn/options.h"
#include "support/scratch_folder.h"
#include "support/wall_matrices.h"

namespace heatcap::dyn {
namespace {

namespace fs = std::filesystem;

// What a caller of the program would see: the exit status and the full text of both streams.
struct InProcessRun {
  int status;
  std::string out, err;
};

InProcessRun run(std::vector<std::string> arguments) {
  // The program name takes position 0, as in a real argv. It is inserted before the pointers are
  // collected, because inserting may move the strings and leave earlier pointers dangling. The
  // parameter is a copy, so the caller's list stays as it was.
  arguments.insert(arguments.begin(), "heatcap-dyn");
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::ostringstream out, err;
  // The pointers in argv refer to the strings in arguments, which live until the call has
  // returned. The array has no closing null pointer; the count alone marks its end.
  const int status = run_heatcap_dyn(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

// Only reads the command line and does not evaluate the folder. The text written to the two
// streams is dropped, so tests that use this look at the outcome and the options.
CommandLine read(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "heatcap-dyn");
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::ostringstream out, err;
  return read_command_line(static_cast<int>(argv.size()), argv.data(), out, err);
}

TEST(DynCommandLine, DefaultsAndWhatTheOptionsSet) {
  const CommandLine plain = read({"--width", "0.25"});
  ASSERT_EQ(CommandLine::Outcome::run, plain.outcome);
  const Options& defaults = plain.options;
  EXPECT_EQ(".", defaults.folder);
  EXPECT_TRUE(defaults.out.empty());
  EXPECT_EQ(2, defaults.dimension);
  // Exact comparison is right here: no arithmetic is involved, and equal decimal literals give
  // equal doubles.
  EXPECT_EQ(1.0, defaults.length_m);
  EXPECT_EQ(0.13, defaults.included.side1_m2K_per_W);  // environment to environment, as heatcap-section writes
  EXPECT_EQ(0.13, defaults.included.side2_m2K_per_W);
  EXPECT_EQ(0.13, defaults.building.side1_m2K_per_W);  // inside of an external wall
  EXPECT_EQ(0.04, defaults.building.side2_m2K_per_W);  // outside
  EXPECT_FALSE(defaults.decimal_comma);
  EXPECT_FALSE(defaults.approximate_rs);
  // What the folder's folder.json may give is marked as not given.
  EXPECT_TRUE(defaults.given.width);
  EXPECT_FALSE(defaults.given.dimension || defaults.given.length || defaults.given.included || defaults.given.rs1 ||
               defaults.given.rs2);
  // Without --width the flag stays false, which leaves room for the width from folder.json. Only
  // when that does not give it either is the run refused, as the first case of BadOptionValues
  // shows.
  EXPECT_FALSE(read({}).options.given.width);

  // Every value differs from its default, so an option that was read but not stored would be
  // noticed. --included-rs takes both sides in one argument, side 1 first.
  const Options set = read({"wall", "--out", "results", "--dim", "3", "--width", "0.25", "--length", "0.5",
                            "--included-rs", "0.17,0.1", "--rs1", "0.25", "--rs2", "0.1", "--decimal-comma"})
                          .options;
  EXPECT_EQ("wall", set.folder);
  EXPECT_EQ("results", set.out);
  EXPECT_EQ(3, set.dimension);
  EXPECT_EQ(0.25, set.width_m);
  EXPECT_EQ(0.5, set.length_m);
  EXPECT_EQ(0.17, set.included.side1_m2K_per_W);
  EXPECT_EQ(0.1, set.included.side2_m2K_per_W);
  EXPECT_EQ(0.25, set.building.side1_m2K_per_W);
  EXPECT_EQ(0.1, set.building.side2_m2K_per_W);
  EXPECT_TRUE(set.decimal_comma);
  EXPECT_TRUE(set.given.width && set.given.dimension && set.given.length && set.given.included && set.given.rs1 &&
              set.given.rs2);
  EXPECT_TRUE(read({"--rs2", "0.1", "--approximate-rs"}).options.approximate_rs);
  // The two sides are marked separately: giving --rs2 does not mark --rs1 as given, although rs1
  // has a default value.
  EXPECT_FALSE(read({"--rs2", "0.1"}).options.given.rs1);

  // The option acts like an included resistance of 0 on both sides and counts as given. That is
  // why the table below refuses it together with --included-rs.
  const Options none = read({"--width", "1", "--surface-to-surface"}).options;
  EXPECT_EQ(0, none.included.side1_m2K_per_W);
  EXPECT_EQ(0, none.included.side2_m2K_per_W);
  EXPECT_TRUE(none.given.included);
}

TEST(DynCommandLine, DecimalNumbersInEveryWrittenForm) {
  // All forms stand for 0.25 or 5, which a double holds exactly, so the values are compared
  // without a tolerance. A missing digit before or after the point, a plus sign and either case of
  // the exponent letter are accepted.
  for (const auto& [text, value] : {std::pair{".25", 0.25}, std::pair{"5.", 5.0}, std::pair{"+0.25", 0.25},
                                    std::pair{"25E-2", 0.25}, std::pair{"2.5e-1", 0.25}, std::pair{"0.025e+1", 0.25}}) {
    const CommandLine line = read({"--width", text});
    ASSERT_EQ(CommandLine::Outcome::run, line.outcome) << text;
    EXPECT_EQ(value, line.options.width_m) << text;
  }
}

TEST(DynCommandLine, HelpAndVersion) {
  // No folder and no width are given, so the help must be answered before either is asked for.
  const InProcessRun help = run({"--help"});
  EXPECT_EQ(0, help.status);
  EXPECT_EQ("", help.err);
  for (const char* option :
       {"--width", "--length", "--dim", "--included-rs", "--surface-to-surface", "--rs1", "--rs2", "--out",
        "--decimal-comma", "--approximate-rs", "--version", "Usage: heatcap-dyn [OPTIONS] [FOLDER]"}) {
    // Only the presence of each option is checked, which leaves the wording and the layout of the
    // help free to change.
    EXPECT_NE(std::string::npos, help.out.find(option)) << option;
  }
  const InProcessRun version = run({"--version"});
  EXPECT_EQ(0, version.status);
  // HEATCAP_VERSION has to be a string literal, since the compiler joins it with its neighbours
  // into one string.
  EXPECT_EQ("heatcap-dyn " HEATCAP_VERSION "\n", version.out);
}

struct BadOptions {
  // Without the folder, which the loop puts in front.
  std::vector<std::string> arguments;
  int status;
  // Every byte of the error stream, including the final line end.
  std::string err;
};

TEST(DynCommandLine, BadOptionValues) {
  const testing::ScratchFolder scratch;
  const fs::path folder = scratch.path() / "wall";
  // The folder can be evaluated but gives no width, so a refusal comes from the options alone, and
  // the case without options fails for the missing width.
  walls::lay_wall_folder(folder, walls::published_external_wall(), {0, 3600, 86400}, {0.13, 0.13, 1.0});
  // Follows each message of exit 2, where the command line could not be read; the messages of exit
  // 1 end without it.
  const std::string more = "\nRun heatcap-dyn --help for the options.\n";
  const std::string dyn = "heatcap-dyn: ";
  // The syntax is checked before the range. nan and 1e400 pass as numbers and are refused
  // afterwards with exit 1, the second one shown as inf because it overflows a double. In a pair
  // the message names only the part that failed: 0.13,0x1p-3 reports 0x1p-3, while 0.13;0.13 is
  // not split and is reported whole. The limit of 20 m catches lengths typed in millimetres, such
  // as 250.
  const std::vector<BadOptions> cases = {
      // The command line cannot be read: exit 2.
      {{},
       2,
       dyn + "--width is required: the folder holds no folder.json that gives the width of the calculated section" +
           more},
      {{"--width", "breit"}, 2, dyn + "--width: expected a decimal number such as 0.25 or 1e-3, got 'breit'" + more},
      {{"--width", "0,25"},
       2,
       dyn + "--width: expected a decimal number such as 0.25 or 1e-3, got '0,25' (the decimal separator is a point)" +
           more},
      {{"--width", "1", "--rs1", "0,13"},
       2,
       dyn + "--rs1: expected a decimal number such as 0.25 or 1e-3, got '0,13' (the decimal separator is a point)" +
           more},
      // Empty values, blanks and number syntaxes the options do not take,
      // which the conversion alone would read (an empty one as 0).
      {{"--width", ""}, 2, dyn + "--width: expected a decimal number such as 0.25 or 1e-3, got ''" + more},
      {{"--width", "0x1p-2"}, 2, dyn + "--width: expected a decimal number such as 0.25 or 1e-3, got '0x1p-2'" + more},
      {{"--width", "0x10"}, 2, dyn + "--width: expected a decimal number such as 0.25 or 1e-3, got '0x10'" + more},
      {{"--width", " 0.25"}, 2, dyn + "--width: expected a decimal number such as 0.25 or 1e-3, got ' 0.25'" + more},
      {{"--width", "1e"}, 2, dyn + "--width: expected a decimal number such as 0.25 or 1e-3, got '1e'" + more},
      {{"--width", "1", "--dim", "3", "--length", "0x1"},
       2,
       dyn + "--length: expected a decimal number such as 0.25 or 1e-3, got '0x1'" + more},
      {{"--width", "1", "--rs2", ""}, 2, dyn + "--rs2: expected a decimal number such as 0.25 or 1e-3, got ''" + more},
      {{"--width", "1", "--included-rs", "0.13,0x1p-3"},
       2,
       dyn + "--included-rs: expected a decimal number such as 0.25 or 1e-3, got '0x1p-3'" + more},
      {{"--width", "1", "--width", "2"}, 2, dyn + "--width: At Most 1 required but received 2" + more},
      {{"--width", "1", "--dim", "4"}, 2, dyn + "--dim: 2 or 3, not 4" + more},
      {{"--width", "1", "--dim", "2.5"}, 2, dyn + "--dim: 2 or 3, not 2.5" + more},
      {{"--width", "1", "--dim", "3"}, 2, dyn + "--length (with --dim 3) is required" + more},
      {{"--width", "1", "--length", "2"},
       2,
       dyn + "--length: a two-dimensional section has no length; use it with --dim 3" + more},
      {{"--width", "1", "--included-rs", "0.13,0.13,0.1"},
       2,
       dyn + "--included-rs: At Most 2 required but received 3" + more},
      {{"--width", "1", "--included-rs", "0.13;0.13"},
       2,
       dyn + "--included-rs: expected a decimal number such as 0.25 or 1e-3, got '0.13;0.13'" + more},
      {{"--width", "1", "--included-rs", "0.1,0.1", "--surface-to-surface"},
       2,
       dyn + "--included-rs excludes --surface-to-surface" + more},
      {{"--width", "1", "--rs", "0.13"}, 2, dyn + "The following arguments were not expected: 0.13 --rs" + more},
      {{"--width", "1", "--rs1"}, 2, dyn + "--rs1: 1 required FLOAT missing" + more},
      {{"--width", "1", "elsewhere"}, 2, dyn + "The following argument was not expected: elsewhere" + more},
      // Read, but not fit for the physics: exit 1.
      {{"--width", "0"},
       1,
       "heatcap-dyn: --width 0: the width of the calculated section must be a number of metres greater than 0\n"},
      {{"--width", "-0.25"},
       1,
       "heatcap-dyn: --width -0.25: the width of the calculated section must be a number of metres greater than 0\n"},
      {{"--width", "nan"},
       1,
       "heatcap-dyn: --width nan: the width of the calculated section must be a number of metres greater than 0\n"},
      {{"--width", "1e400"},
       1,
       "heatcap-dyn: --width inf: the width of the calculated section must be a number of metres greater than 0\n"},
      {{"--width", "25"},
       1,
       "heatcap-dyn: --width 25: more than 20 m; the dimensions are in m (a section 250 mm wide is --width 0.25)\n"},
      {{"--width", "1", "--dim", "3", "--length", "250"},
       1,
       "heatcap-dyn: --length 250: more than 20 m; the dimensions are in m (a section 250 mm wide is --width 0.25)\n"},
      {{"--width", "1", "--dim", "3", "--length", "0"},
       1,
       "heatcap-dyn: --length 0: the length of the calculated section must be a number of metres greater than 0\n"},
      {{"--width", "1", "--rs1", "-0.13"},
       1,
       "heatcap-dyn: --rs1 -0.13: a surface resistance must be a number of m2K/W, 0 or more\n"},
      {{"--width", "1", "--rs2", "inf"},
       1,
       "heatcap-dyn: --rs2 inf: a surface resistance must be a number of m2K/W, 0 or more\n"},
      {{"--width", "1", "--included-rs", "0.13,-0.04"},
       1,
       "heatcap-dyn: --included-rs -0.04: a surface resistance must be a number of m2K/W, 0 or more\n"},
  };
  for (const BadOptions& bad : cases) {
    // The folder takes the place of the one positional argument, so the case with a further one,
    // elsewhere, is refused as unexpected.
    std::vector<std::string> arguments = {folder.string()};
    arguments.insert(arguments.end(), bad.arguments.begin(), bad.arguments.end());
    std::string shown;
    // The trace shows the options without the folder, whose path is the same for all cases.
    for (const std::string& argument : bad.arguments) shown += argument + " ";
    SCOPED_TRACE(shown);
    const InProcessRun result = run(arguments);
    EXPECT_EQ(bad.status, result.status);
    EXPECT_EQ(bad.err, result.err);
    // Messages belong on the error stream; a refused run leaves the standard output empty.
    EXPECT_EQ("", result.out);
    // No case names --out, so the folder of the matrices is checked. All cases share it: a file
    // written by one of them would make the later ones fail too, and the first failing trace is
    // the one to follow.
    EXPECT_FALSE(fs::exists(folder / "characteristics.csv"));
    EXPECT_FALSE(fs::exists(folder / "characteristics.svg"));
  }
}

}  // namespace
}  // namespace heatcap::dyn
