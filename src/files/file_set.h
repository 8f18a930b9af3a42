#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/result.h"

namespace heatcap {

/// Files of one run that appear together or not at all. Each file is first
/// written in full under a temporary name in its target folder; only when
/// every one has been written are they renamed to their own names, and a
/// failure on the way puts back what was there before.
class FileSet {
 public:
  /// Adds a file of the set; `path` names the file itself, its folder must exist.
  void add(std::filesystem::path path, std::string bytes);

  /// Writes the set. On failure the problem says why ("cannot write
  /// DIR/NAME: No space left on device"), and every file of the set is as
  /// it was before the call.
  Status commit();

 private:
  struct Entry {
    std::filesystem::path path;
    std::string bytes;
  };
  std::vector<Entry> entries_;
};

}  // namespace heatcap
