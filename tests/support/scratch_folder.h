#pragma once

#include <filesystem>

namespace heatcap::testing {

/// A fresh empty folder of its own for one test (mkdtemp under the system's
/// temporary folder), removed with the object, unless the test has failed:
/// then it is kept for a look and its path is printed.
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

}  // namespace heatcap::testing
