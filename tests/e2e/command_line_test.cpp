// The command line of the built program: --help and --version as the first
// argument answer and end without a run; every other argument is ignored.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "programs/heatcap/command_line.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

using heatcap::testing::ProgramRun;
using heatcap::testing::read_file;
using heatcap::testing::run_heatcap;
using heatcap::testing::visible;

/// A fresh scratch folder with an empty run folder inside, removed after.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = scratch_folder_.path();
    fs::create_directories(run_dir());
  }
  heatcap::testing::ScratchFolder scratch_folder_;

  fs::path run_dir() const { return scratch_ / "run"; }

  /// Runs the shipped example with its answers in the run folder.
  ProgramRun run_example(const std::vector<std::string>& arguments) {
    fs::remove_all(run_dir());
    fs::copy(HEATCAP_EXAMPLE, run_dir(), fs::copy_options::recursive);
    return run_heatcap(run_dir(), run_dir() / "answers.txt", scratch_, arguments);
  }

  fs::path scratch_;
};

TEST_F(CommandLine, HelpAndVersionAnswerWithoutARun) {
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  };
  const Case cases[] = {
      {{"--help"}, heatcap::usage_text()},
      {{"--version"}, std::string("heatcap ") + HEATCAP_VERSION + "\n"},
      {{"--version", "--help"}, std::string("heatcap ") + HEATCAP_VERSION + "\n"},
      {{"--help", "more"}, heatcap::usage_text()},
  };
  for (const Case& c : cases) {
    const ProgramRun run = run_heatcap(run_dir(), "", scratch_, c.arguments);
    const std::string what = c.arguments.front() + (c.arguments.size() > 1 ? " " + c.arguments[1] : "");
    EXPECT_EQ(visible(c.out), visible(run.out)) << what;
    EXPECT_EQ("", run.err) << what;
    EXPECT_EQ(0, run.status) << what;
    EXPECT_TRUE(fs::is_empty(run_dir())) << what << ": the run folder was written";
  }
}

// Any other first argument, an option-like word after it included, gives
// the run without arguments, byte for byte.
TEST_F(CommandLine, OtherArgumentsAreIgnored) {
  const ProgramRun plain = run_example({});
  ASSERT_EQ(0, plain.status) << plain.err;
  const std::string report = read_file(run_dir() / "wall.ERG");
  ASSERT_FALSE(report.empty());
  const std::vector<std::string> ignored[] = {{"-h"}, {"--Version"}, {"wall", "--help"}, {""}};
  for (const std::vector<std::string>& arguments : ignored) {
    const ProgramRun run = run_example(arguments);
    EXPECT_EQ(visible(plain.out), visible(run.out)) << arguments.front();
    EXPECT_EQ(plain.err, run.err) << arguments.front();
    EXPECT_EQ(plain.status, run.status) << arguments.front();
    EXPECT_EQ(report, read_file(run_dir() / "wall.ERG")) << arguments.front();
  }
}

}  // namespace
