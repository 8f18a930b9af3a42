// End-to-end cases: each folder under cases/ is one run of the built program.
//
//   input/            files laid into an empty working directory (PERIODS,
//                     matrix files, result files that exist before the run)
//   input_from        optional: a folder, relative to the case, whose files
//                     are laid as well (the shipped example)
//   setup             optional directives that make binary or special files
//                     (see fixture_setup.h)
//   answers           the bytes typed on the console (absent: no input)
//   expected/stdout   console bytes; expected/stderr error-stream bytes
//                     (absent: empty); expected/status the exit status
//   expected/files/   every file the run leaves changed or new, byte for byte
//
// Every other file of the working directory must be left exactly as laid.
// HEATCAP_UPDATE_GOLDEN=1 writes what the program did into expected/, for a
// new case whose output is then checked by hand.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "support/fixture_setup.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

using heatcap::testing::read_file;
using heatcap::testing::visible;
using heatcap::testing::write_file;

/// The regular files of a folder, by relative name (links, folders and
/// FIFOs are named with a marker so that they count as laid files too).
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(entry.path(), dir).string();
    if (entry.is_symlink()) {
      files[name] = "<link>";
    } else if (entry.is_directory()) {
      files[name] = "<folder>";
    } else if (entry.is_fifo()) {
      files[name] = "<fifo>";
    } else if (entry.is_regular_file()) {
      files[name] = read_file(entry.path());
    }
  }
  return files;
}

std::vector<std::string> case_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(HEATCAP_CASES)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class FixtureRun : public ::testing::TestWithParam<std::string> {};

TEST_P(FixtureRun, MatchesExpectedBytes) {
  const fs::path case_dir = fs::path(HEATCAP_CASES) / GetParam();
  const heatcap::testing::ScratchFolder scratch_folder;
  const fs::path& scratch = scratch_folder.path();
  const fs::path run_dir = scratch / "run";
  fs::create_directories(run_dir);
  if (fs::exists(case_dir / "input")) fs::copy(case_dir / "input", run_dir, fs::copy_options::recursive);
  if (fs::exists(case_dir / "input_from")) {
    const std::string folder = read_file(case_dir / "input_from");
    fs::copy(case_dir / folder.substr(0, folder.find_last_not_of("\n") + 1), run_dir, fs::copy_options::recursive);
  }
  if (fs::exists(case_dir / "setup")) {
    const std::string problem = heatcap::testing::apply_setup(case_dir / "setup", run_dir);
    ASSERT_EQ("", problem);
  }
  const auto laid = snapshot(run_dir);

  const heatcap::testing::ProgramRun run = heatcap::testing::run_heatcap(run_dir, case_dir / "answers", scratch);
  ASSERT_FALSE(run.timed_out) << "the program did not end";
  const auto left = snapshot(run_dir);

  const fs::path expected = case_dir / "expected";
  if (std::getenv("HEATCAP_UPDATE_GOLDEN") != nullptr) {
    write_file(expected / "stdout", run.out);
    if (!run.err.empty()) write_file(expected / "stderr", run.err);
    write_file(expected / "status", std::to_string(run.status) + "\n");
    for (const auto& [name, bytes] : left) {
      const auto before = laid.find(name);
      if (before == laid.end() || before->second != bytes) write_file(expected / "files" / name, bytes);
    }
  }

  EXPECT_EQ(visible(read_file(expected / "stdout")), visible(run.out)) << "console output";
  EXPECT_EQ(visible(fs::exists(expected / "stderr") ? read_file(expected / "stderr") : ""), visible(run.err))
      << "error stream";
  EXPECT_EQ(std::stoi(read_file(expected / "status")), run.status) << "exit status";

  std::map<std::string, std::string> wanted = laid;
  if (fs::exists(expected / "files")) {
    for (const auto& [name, bytes] : snapshot(expected / "files")) wanted[name] = bytes;
  }
  for (const auto& [name, bytes] : wanted) {
    const auto found = left.find(name);
    if (found == left.end()) {
      ADD_FAILURE() << name << " is missing after the run";
    } else {
      EXPECT_EQ(visible(bytes), visible(found->second)) << "file " << name;
    }
  }
  for (const auto& [name, bytes] : left) {
    if (!wanted.count(name)) ADD_FAILURE() << name << " was written but is not expected";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FixtureRun, ::testing::ValuesIn(case_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
