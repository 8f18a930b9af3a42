#pragma once

// Runs of the built heatcap-section (and heatcap on what it wrote) in a
// scratch folder of the test's own, for the section program's tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/scratch_folder.h"

namespace heatcap::testing {

inline const std::string kSectionProgram = HEATCAP_SECTION_BINARY;
inline const std::string kHeatcapProgram = HEATCAP_BINARY;

/// A fresh folder per test, `dir`, where the runs take place; their
/// standard output and error are kept outside it.
struct SectionProgramRuns : ::testing::Test {
  ScratchFolder scratch;
  ScratchFolder console;
  std::filesystem::path dir = scratch.path();

  /// heatcap-section in `dir`, without standard input.
  ProgramRun section(const std::vector<std::string>& arguments) { return run(kSectionProgram, arguments, dir, {}); }
  /// heatcap in a folder heatcap-section wrote, answered by its answers.txt.
  ProgramRun heatcap_on(const std::filesystem::path& folder) {
    return run(kHeatcapProgram, {}, folder, folder / "answers.txt");
  }
  ProgramRun run(const std::string& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& folder, const std::filesystem::path& input) {
    ProgramRun done = run_program(program, arguments, folder, input, console.path());
    EXPECT_FALSE(done.timed_out) << program;
    return done;
  }
  void write(const std::string& name, const std::string& text) { write_file(dir / name, text); }
};

/// The number that follows `label` in a program's output (heatcap's
/// declaration, a summary line); a failure and 0 when the label is missing.
inline double number_after(const std::string& out, const std::string& label) {
  const std::size_t at = out.find(label);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no '" << label << "' in\n" << out;
    return 0;
  }
  return std::strtod(out.c_str() + at + label.size(), nullptr);
}

}  // namespace heatcap::testing
