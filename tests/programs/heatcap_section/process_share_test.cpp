// The files of a process that solves beside the writing one: it reads
// every input a run needs and leaves no file behind. The scale of a run
// under a launcher: who speaks, and the cells it may have.

#include "programs/heatcap_section/process_share.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "files/memory_file_system.h"
#include "programs/heatcap_section/section_program.h"
#include "solvers/solver_factory.h"

namespace heatcap::section_program {
namespace {

/// A whole run on `files`: its exit status and console.
int run_on(FileSystem& files, const std::vector<std::string>& arguments, std::string& out) {
  std::vector<const char*> argv{"heatcap-section"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::ostringstream console, errors;
  const int status = run_section_program(static_cast<int>(argv.size()), argv.data(), files, console, errors, "heatcap");
  out = console.str() + errors.str();
  return status;
}

/// The same on a scale of the test's own.
int run_on(FileSystem& files, const std::vector<std::string>& arguments, const RunScale& scale, std::string& out) {
  std::vector<const char*> argv{"heatcap-section"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::ostringstream console, errors;
  const int status =
      run_section_program(static_cast<int>(argv.size()), argv.data(), files, console, errors, "heatcap", scale);
  out = console.str() + errors.str();
  return status;
}

TEST(ReadOnlyFiles, AWholeRunReadsItsInputsThroughThemAndWritesNothing) {
  fakes::MemoryFileSystem files;
  files.add_folder("lib");
  files.add_file("lib/brick.section", "units mm\nmaterial brick 450e-3 1600 1000\n");
  files.add_file("wall.section", "include lib/brick.section\nwidth 0.25\nlayer brick 0.365\n");
  files.add_file("hours", "Perioden\n0\n3600\n86400\n");
  const std::vector<std::string> arguments = {"wall.section", "--periods-file", "hours",   "--out",
                                              "out",          "--svg",          "wall.svg"};
  const std::vector<std::string> before = files.names();

  ReadOnlyFiles read_only(files);
  std::string quiet;
  ASSERT_EQ(0, run_on(read_only, arguments, quiet)) << quiet;
  EXPECT_EQ(before, files.names());
  EXPECT_EQ(std::vector<std::string>{"lib"}, files.folder_names());
  // The same run on the files themselves writes the folder: the inputs
  // were read in full, not just found.
  std::string written;
  ASSERT_EQ(0, run_on(files, arguments, written)) << written;
  EXPECT_EQ(written, quiet);
  EXPECT_TRUE(files.exists("out/3600.ILW"));
  EXPECT_TRUE(files.exists("wall.svg"));

  // A missing input is missing through them too, with the reason.
  std::string missing;
  EXPECT_EQ(1, run_on(read_only, {"absent.section", "--out", "elsewhere"}, missing));
  EXPECT_NE(std::string::npos, missing.find("absent.section")) << missing;
  EXPECT_FALSE(files.exists("elsewhere/PERIODS"));
}

// A grid of 200 cells, 10 x 20, against a limit of 150 cells a process: one
// process refuses it, two sharing its rows (the PETSc solver) solve it,
// their limit of 300 stopping the refinement; a solver that does not share
// the section is refused under the launcher; and a process other than the
// first says nothing and writes nothing, whatever ends its run.
TEST(RunScale, TheCellLimitOfASharedSectionIsPerProcessAndOnlyTheFirstProcessSpeaks) {
  if (!section::petsc_available()) GTEST_SKIP() << "this build has no PETSc solver";
  const std::vector<std::string> run = {"block.section", "--cell", "0.01", "--periods", "0,86400", "--out", "out"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = run;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  };
  const std::string refused =
      "heatcap-section: --cell 0.01 gives a grid of 200 cells, more than the limit of 150 cells\n";
  const std::string not_shared =
      "heatcap-section: under a launcher of 2 processes only --solver petsc shares the section among them; every "
      "other solver would solve all of it in each process\nRun heatcap-section --help for the options.\n";
  struct Case {
    LauncherPlace place;
    std::vector<std::string> arguments;
    int status;
    std::string console;  // the whole console where it ends with a newline, else the start of a line of it
    bool written;
  };
  const std::vector<Case> cases = {
      {{0, 1}, with({"--solver", "petsc"}), 1, refused, false},
      {{0, 1}, with({"--solver", "lu"}), 1, refused, false},
      {{0, 2},
       with({"--solver", "petsc"}),
       0,
       "accuracy: not reached: the cell limit of 300 cells stopped the refinement, the next grid would have 800 "
       "cells;",
       true},
      {{0, 2}, with({"--solver", "lu"}), 2, not_shared, false},
      {{1, 2}, with({"--solver", "petsc"}), 0, "", false},
      {{1, 2}, with({"--solver", "lu"}), 2, "", false},
      {{1, 2}, {"--bogus"}, 2, "", false},
  };
  for (std::size_t c = 0; c < cases.size(); ++c) {
    fakes::MemoryFileSystem files;
    files.add_file(
        "block.section",
        "width 0.1\nmaterial m 2 2000 1000\nmaterial s 50 7800 450\nlayer m 0.2\nrect s 0.02 0.05 0.05 0.15\n");
    std::string console;
    const int status = run_on(files, cases[c].arguments, RunScale{cases[c].place, 150}, console);
    EXPECT_EQ(cases[c].status, status) << "case " << c << ": " << console;
    if (cases[c].console.empty() || cases[c].console.ends_with('\n')) {
      EXPECT_EQ(cases[c].console, console) << "case " << c;
    } else {
      EXPECT_NE(std::string::npos, console.find("\n" + cases[c].console)) << "case " << c << ": " << console;
    }
    EXPECT_EQ(cases[c].written, files.exists("out/86400.ILW")) << "case " << c;
  }
}

}  // namespace
}  // namespace heatcap::section_program
