#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace heatcap::testing {

/// What one run of the built program left.
struct ProgramRun {
  std::string out, err;
  int status = -1;
  bool timed_out = false;
};

/// Runs heatcap in `run_dir` with `input` on standard input (a file path;
/// /dev/null when it does not exist) and `arguments` on its command line.
/// Console and error stream go to files in `scratch`, outside the working
/// directory.
ProgramRun run_heatcap(const std::filesystem::path& run_dir, const std::filesystem::path& input,
                       const std::filesystem::path& scratch, const std::vector<std::string>& arguments = {});

/// Runs `binary` with `arguments` in the same way.
ProgramRun run_program(const std::filesystem::path& binary, const std::vector<std::string>& arguments,
                       const std::filesystem::path& run_dir, const std::filesystem::path& input,
                       const std::filesystem::path& scratch);

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

/// The names in a folder, sorted.
std::vector<std::string> folder_listing(const std::filesystem::path& folder);

/// Control bytes shown as \r, \n and \xNN so that a failing comparison reads well.
std::string visible(const std::string& bytes);

}  // namespace heatcap::testing
