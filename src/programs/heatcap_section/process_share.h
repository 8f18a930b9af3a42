#pragma once

#include <string>

#include "files/file_system.h"
#include "solvers/launcher_place.h"

namespace heatcap::section_program {

using section::launcher_place;
using section::LauncherPlace;

/// The files of a process that solves beside the one that writes (a rank
/// other than 0 under an MPI launcher): it reads the inputs as every
/// process does and writes nothing, every file set "written" without a
/// trace, so that the folder is written once.
class ReadOnlyFiles : public FileSystem {
 public:
  explicit ReadOnlyFiles(FileSystem& files) : files_(files) {}
  Status write_set(const FileSet& set) override;

 protected:
  std::unique_ptr<InputFile> open_existing(const std::string& name) override;
  std::unique_ptr<OutputFile> open_or_create(const std::string& name) override;

 private:
  FileSystem& files_;
};

}  // namespace heatcap::section_program
