#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace heatcap::testing {

/// What one run of a built program left.
struct RunResult {
  std::string out, err;
  int status = -1;
};

/// Runs `program` with `arguments` in `directory`, standard input from
/// `input` (/dev/null when empty), and collects its output; a run that
/// takes more than a minute is killed and fails the test.
RunResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& directory, const std::filesystem::path& input = {});

/// A fresh empty folder for one test, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, const std::string& bytes);

/// The names in a folder, sorted.
std::vector<std::string> folder_listing(const std::filesystem::path& folder);

}  // namespace heatcap::testing
